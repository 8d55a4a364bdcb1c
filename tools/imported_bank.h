#pragma once

#include "tools/bank_content.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the quiz-format readers (GIFT, Aiken, Moodle XML) share: the bank they
// fill, the limits on their input and the way they number questions.
namespace quizdesk::bank {

struct ImportedBank {
    std::vector<Category> categories;
    Bank bank;               // category indices point into `categories`
    QStringList skipped;     // "<file>:<line>: <reason>"
};

// Larger files are refused before they are read.
inline constexpr qint64 kMaxImportBytes = 16 * 1024 * 1024;

// Reads `file` whole as UTF-8 (a byte-order mark is dropped). Refuses a file
// above kMaxImportBytes and bytes that are not UTF-8, naming the line.
// Returns false and sets `error` ("<file>:<line>: <reason>").
bool readImportText(const QString &file, QString *text, QString *error);

// The last part of a category path ("$course$/top/Networking" -> "Networking");
// "//" stands for a slash inside a name.
QString categoryNameFromPath(const QString &path);

// Collects questions in file order: gives each its category's index and an ID
// (the one the file carries when it ascends, else one above the last).
class BankCollector {
public:
    BankCollector(const QString &file, int exam);

    // Questions added from now on belong to this category (`key` may be empty:
    // it is then made from the description).
    void setCategory(const QString &description, const QString &key = {});
    void add(Question q, int wantedId);
    void skip(int line, const QString &reason);
    // The bank, keeping only categories that hold a question.
    ImportedBank take();

private:
    QString m_file;
    ImportedBank m_result;
    int m_category = -1;
};

} // namespace quizdesk::bank
