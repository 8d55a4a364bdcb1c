#pragma once

#include "data/sqlite_connection.h"

#include <QString>

#include <memory>

namespace quizdesk::data {

// Opens the program's question database. Returns null and sets `error` when
// the file is missing, empty, not a database, or lacks a table or field the
// program reads; the message names the file, and the file is left exactly as
// it was (nothing is written to it and nothing is created beside it).
std::shared_ptr<Connection> openQuestionDatabase(const QString &fileName, QString *error);

} // namespace quizdesk::data
