#pragma once

#include "results/history_store.h"

#include <QString>
#include <QStringList>

// The progress history as three CSV files a spreadsheet opens: one line per
// attempt, one per category of each scored attempt, and one per question
// asked in those attempts. UTF-8 with a byte-order mark, so that names keep
// their accents in a spreadsheet.
namespace quizdesk::history {

// One CSV field: quoted when it holds a comma, a semicolon, a quote or a line
// break; a text a spreadsheet would take for a formula made plain text.
QString csvField(const QString &text);

// The files written for `attemptsPath`: progress.csv gives progress.csv,
// progress-categories.csv and progress-questions.csv.
QStringList exportPaths(const QString &attemptsPath);

// Writes the files of `edition`'s history, reading it row by row. Each file is
// replaced whole or not at all; false with `error` naming the file that could
// not be written or what could not be read.
bool exportHistory(HistoryStore &store, const QString &edition, const QString &attemptsPath, QString *error);

} // namespace quizdesk::history
