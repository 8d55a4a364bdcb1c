#pragma once

#include "results/history_store.h"

#include <QHash>
#include <QString>

// The progress history as two CSV files a spreadsheet opens: one line per
// attempt, and one line per question asked in those attempts.
namespace quizdesk::history {

QString attemptsCsv(const QList<AttemptRecord> &attempts);
// `answers` by attempt ID; attempts without an entry have no lines.
QString questionsCsv(const QList<AttemptRecord> &attempts, const QHash<qint64, QList<AnswerRecord>> &answers);

// The second file beside `attemptsPath`: progress.csv gives progress-questions.csv.
QString questionsPathFor(const QString &attemptsPath);

// Writes both files of `edition`'s history. Each file is replaced whole or
// not at all; false with `error` naming the file that could not be written.
bool exportHistory(HistoryStore &store, const QString &edition, const QString &attemptsPath, QString *error);

} // namespace quizdesk::history
