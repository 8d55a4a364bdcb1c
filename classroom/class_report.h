#pragma once

#include "classroom/pg_client.h"
#include "results/history_store.h"

#include <QDateTime>
#include <QList>
#include <QMap>

// The instructor's view of the class: per candidate and edition, how much
// was practised, the last and best score of each exam, readiness per category
// and how long ago the candidate last practised.
namespace quizdesk::classroom {

struct ExamScores {
    int exam = 0;
    int last = 0;
    int best = 0;
};

struct CandidateRow {
    QString login;
    QString name; // the name typed in the candidate's latest attempt
    QString edition;
    int attempts = 0;
    QList<ExamScores> exams; // finished exams that were not retakes, by exam
    QList<history::Readiness> readiness;
    int readyCount = 0;
    int meanPercent = 0; // over the categories with answers
    QDateTime lastActivity;
    qint64 idleDays = 0;
};

struct ClassReport {
    QList<CandidateRow> rows; // most ready first
    QMap<int, QString> categories; // those with an answer that counts, by number
    QList<int> exams;
};

// Reads every attempt the connection may see and builds the report as of `now`.
bool buildReport(PgConnection &db, const QDateTime &now, ClassReport *report, QString *error);
// A plain table for a terminal, with a legend of the category columns.
QString reportTable(const ClassReport &report);
// One line per row, with a header; UTF-8 with a byte-order mark.
bool writeReportCsv(const ClassReport &report, const QString &path, QString *error);

} // namespace quizdesk::classroom
