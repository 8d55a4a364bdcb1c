#pragma once

#include "tools/bank_content.h"

#include <QList>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <vector>

// Writes banks, categories and test information as the YAML files of content/
// (the layout content/FORMAT.md shows), which the bank builder reads back.
namespace quizdesk::bank {

QString categoriesYaml(const std::vector<Category> &categories);
QString testInformationYaml(const TestInformation &info);
// Questions name their category by the key of `categories`; `objective` and
// `exhibit` are written when they are not empty.
QString bankYaml(const Bank &bank, const std::vector<Category> &categories, const QString &comment = {});
// The same as UTF-8, built without holding the whole text twice.
QByteArray bankYamlUtf8(const Bank &bank, const std::vector<Category> &categories, const QString &comment = {});

// A file to write: its name inside the folder ("exhibits/net.png" makes the
// subfolder) and its bytes (a text is written as UTF-8).
struct OutputFile {
    OutputFile(const QString &name, const QString &text) : first(name), second(text.toUtf8()) {}
    OutputFile(const QString &name, const QByteArray &bytes) : first(name), second(bytes) {}
    QString first;
    QByteArray second;
};

// Refuses `dir` when it exists and is not an empty folder; true when it may be written.
bool folderMayBeWritten(const QString &dir, QString *error);

// Writes `files` into the folder `dir`, which must not exist or be empty. They
// are written into a hidden staging folder beside it (".NAME.partial-PID-XXXXXX")
// that is renamed to `dir` only when every file is complete. Interrupting
// signals wait until the staging folder is renamed or removed, and a staging
// folder left by a process that no longer runs (one killed outright) is
// removed by the next write beside it. Returns false and sets `error`.
bool writeFolder(const QString &dir, const QList<OutputFile> &files, QString *error);

// Writes `text` to `file` through a temporary file renamed when complete.
bool writeTextFile(const QString &file, const QString &text, QString *error);
// The same with the bytes `write` puts into the device it is given (false: it failed).
bool writeFileWith(const QString &file, const std::function<bool(QIODevice *)> &write, QString *error);

} // namespace quizdesk::bank
