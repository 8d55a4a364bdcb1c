#pragma once

#include "tools/bank_content.h"

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

// Writes banks, categories and test information as the YAML files of content/
// (the layout content/FORMAT.md shows), which the bank builder reads back.
namespace quizdesk::bank {

QString categoriesYaml(const std::vector<Category> &categories);
QString testInformationYaml(const TestInformation &info);
// Questions name their category by the key of `categories`; `objective` and
// `exhibit` are written when they are not empty.
QString bankYaml(const Bank &bank, const std::vector<Category> &categories, const QString &comment = {});

// A file to write: its name inside the folder and its text.
using OutputFile = QPair<QString, QString>;

// Writes `files` into the folder `dir`, which must not exist or be empty. They
// are written into a temporary folder beside it that is renamed to `dir` only
// when every file is complete. Returns false and sets `error`.
bool writeFolder(const QString &dir, const QList<OutputFile> &files, QString *error);

// Writes `text` to `file` through a temporary file renamed when complete.
bool writeTextFile(const QString &file, const QString &text, QString *error);

} // namespace quizdesk::bank
