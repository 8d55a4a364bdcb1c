#pragma once

#include <QString>
#include <QStringList>

// Copies an Access (Jet 3 or Jet 4) file into an SQLite file through mdbtools'
// libmdb: every user table with its columns and rows, so that the question
// tables can then be read with the same SQL as any question database.
namespace quizdesk::bank {

// Writes a new SQLite file at `sqliteFile` holding every user table of
// `jetFile`: Yes/No as 1/0, whole numbers as INTEGER, single, double, currency
// and decimal as REAL, dates as ISO text ("YYYY-MM-DD HH:MM:SS"), text and memo
// as UTF-8 TEXT, binary and OLE objects as BLOB; nulls stay NULL. Columns keep
// their names and order; the Jet type is the declared type of each column.
// A database password on the Jet file is neither needed nor kept.
// The file is written under a temporary name and renamed when complete.
// Returns false and sets `error` ("<file>: <reason>").
bool copyJetToSqlite(const QString &jetFile, const QString &sqliteFile, QString *error);

// True when `file` starts like an SQLite database (a question database built by
// the bank builder) rather than a Jet file.
bool isSqliteFile(const QString &file);

// A Jet date (days since 1899-12-30, the fraction being the time of day) as
// "YYYY-MM-DD HH:MM:SS".
QString jetDateText(double days);

} // namespace quizdesk::bank
