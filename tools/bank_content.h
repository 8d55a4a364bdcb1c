#pragma once

#include <QHash>
#include <QSize>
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

// One syllabus objective of content/objectives.yaml.
struct Objective {
    QString key;          // what a question names in its `objective:` field
    int category = 0;     // index into the category list
    QString title;
};

struct Question {
    int id = 0;
    int category = 0;     // index into the category list
    QString objective;    // key of content/objectives.yaml
    int objectiveIndex = -1;   // index into the objective list; -1 when read without one
    QString type;         // "single_answer" or "multiple_answer"
    QString question;
    std::array<QString, 4> answers;
    std::array<bool, 4> correct{};
    QString explanation;
    QString exhibit;      // file name in the exhibits folder, empty for none
    QString exhibitText;  // what the exhibit shows, in words for a listener; empty without an exhibit
};

struct Bank {
    QString file;
    int exam = 0;         // 1 to 3: which answer sheet and key it fills
    std::vector<Question> questions;   // ascending by id
    QHash<QString, QSize> exhibitSizes;   // every exhibit the bank names, by file name
    QString exhibitDir;   // where its pictures were found; empty for a bank made in memory
};

// Which program a bank is built for. An edition brings its own rules (the
// exhibit box, and for the full edition the size of each bank); Unchecked
// builds without them.
enum class Edition { Unchecked, Full, Demo };

// The exhibit window draws a picture unscaled from its top left and clips it
// to this box; empty for Unchecked.
QSize exhibitBox(Edition edition);

// What readBank checks beyond the format. With objectives, every question must
// name one of them that belongs to its own category; without, a question's
// `objective:` is taken as written.
struct BankRules {
    Edition edition = Edition::Unchecked;
    const std::vector<Objective> *objectives = nullptr;   // not owned; may be null
    // A bank on its way out to another format may still lack explanations.
    bool explanationMayBeEmpty = false;
    // ... and exhibits without a description for a listener.
    bool exhibitTextMayBeMissing = false;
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
// Refuses an objective whose category is not in `categories` and a key given twice.
bool readObjectives(const QString &file, const std::vector<Category> &categories, std::vector<Objective> *objectives,
                    QString *error);
// Checks category keys against `categories`, objectives against `rules`, and
// exhibits against the pictures in `exhibitDir` (present, readable by Qt's
// image reader, and within the edition's exhibit box).
bool readBank(const QString &file, const std::vector<Category> &categories, const BankRules &rules,
              const QString &exhibitDir, Bank *bank, QString *error);

// Writes a fresh database file at `output` holding the given content, all
// marks No. The file is written under a temporary name and renamed at the end,
// so a failure leaves no file at `output`. Returns false and sets `error`.
// With a syllabus, its objectives and each question's objective go into
// tables of their own.
bool writeDatabase(const QString &output, const std::vector<Category> &categories,
                   const TestInformation &info, const std::vector<Bank> &banks, QString *error,
                   const std::vector<Objective> &objectives = {});

struct BuildRequest {
    QString output;
    QString categories;
    QString testInformation;   // empty: not read (checkContent only)
    QString exhibitDir;
    QStringList banks;
    QString objectives;   // empty: objectives are not checked
    Edition edition = Edition::Unchecked;
};

// Removes any old `output`, reads and checks every file, then writes the
// database. Stops at the first error; the output then does not exist.
// `report` (may be null) receives the figures of every bank read so far,
// also when a bank breaks a rule.
bool buildDatabase(const BuildRequest &request, QString *report, QString *error);

// Reads and checks every file of `request` as buildDatabase does, with the
// same report and the same refusals, and writes nothing; `output` is not used.
bool checkContent(const BuildRequest &request, QString *report, QString *error);

} // namespace quizdesk::bank
