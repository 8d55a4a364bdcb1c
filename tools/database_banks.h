#pragma once

#include "tools/bank_content.h"

#include <QString>
#include <QStringList>

#include <vector>

// Reads the banks back out of a question database (the reverse of the bank
// builder), so that a bank kept only as a database file can be edited as YAML.
namespace quizdesk::bank {

struct DatabaseContent {
    std::vector<Category> categories;
    bool hasTestInformation = false;
    TestInformation testInformation;
    std::vector<Bank> banks;   // one per exam whose tables were found, by exam number
    QStringList skipped;       // what was left out and why, one line each
};

// A category key made from its description ("Hardware, Printers" -> "hardware_printers").
QString categoryKeyFor(const QString &description);

// Reads categories (`cat`), the test information and exams 1 to 3 (answer key
// joined with answer sheet) from an SQLite question database. Keys come from
// `knownCategories` where a description matches, else from categoryKeyFor().
// Missing tables and fields, and questions the bank builder would refuse (no
// correct choice, an unknown question_type, ...), are listed in `skipped`.
// Returns false and sets `error` only when the file cannot be read at all.
bool readDatabaseContent(const QString &file, const std::vector<Category> &knownCategories, DatabaseContent *content,
                         QString *error);

} // namespace quizdesk::bank
