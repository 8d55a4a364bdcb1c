#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Reads the question banks of content/ (YAML) and writes them into a question
// database file. Every reader checks what the program relies on, so that a
// content error stops the build with the file, the question and the reason
// instead of reaching a candidate.
namespace quizdesk::bank {

struct Category {
    QString key;          // what a question names in its `category:` field
    QString description;  // shown on the score sheet and in the wrong-answer review
};

struct Question {
    int id = 0;
    int category = 0;     // index into the category list
    QString objective;    // key of content/objectives.yaml
    QString type;         // "single_answer" or "multiple_answer"
    QString question;
    std::array<QString, 4> answers;
    std::array<bool, 4> correct{};
    QString explanation;
    QString exhibit;      // file name in the exhibits folder, empty for none
};

struct Bank {
    QString file;
    int exam = 0;         // 1 to 3: which answer sheet and key it fills
    std::vector<Question> questions;   // ascending by id
};

struct TestInformation {
    QString testName;
    QString authorName;
    QString copyrightDate;
    QString testDescription;
    QString testDisclaimer;
    QString numberOfQuestions;
};

// Each reader returns false and sets `error` to "<file>: <reason>" (or
// "<file>: question <id>: <reason>", "<file>:<line>: ..." for YAML syntax)
// when the file cannot be read or breaks a rule.
bool readCategories(const QString &file, std::vector<Category> *categories, QString *error);
bool readTestInformation(const QString &file, TestInformation *info, QString *error);
// Checks category keys against `categories` and exhibits against the pictures
// in `exhibitDir` (present and readable by Qt's image reader).
bool readBank(const QString &file, const std::vector<Category> &categories, const QString &exhibitDir,
              Bank *bank, QString *error);

// Writes a fresh database file at `output` holding the given content, all
// marks No. The file is written under a temporary name and renamed at the end,
// so a failure leaves no file at `output`. Returns false and sets `error`.
bool writeDatabase(const QString &output, const std::vector<Category> &categories,
                   const TestInformation &info, const std::vector<Bank> &banks, QString *error);

struct BuildRequest {
    QString output;
    QString categories;
    QString testInformation;
    QString exhibitDir;
    QStringList banks;
};

// Removes any old `output`, reads and checks every file, then writes the
// database. Stops at the first error; the output then does not exist.
bool buildDatabase(const BuildRequest &request, QString *error);

} // namespace quizdesk::bank
