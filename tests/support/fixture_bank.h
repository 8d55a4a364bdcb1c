#pragma once

#include "platform/data_location.h"

#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <vector>

// A temporary folder holding a small question database made for one test.
// While the object lives it is the program's data folder and picture folder,
// and the working folder too, so that tests may name its files bare.
namespace quizdesk::test {

struct FixtureQuestion {
    int id;
    int category = 0;
    QString type = QStringLiteral("single_answer");
    std::vector<int> correct = {1};   // choices 1-4 marked Yes in the key
    QString diagram;                  // exhibit file name, empty for none
};

class FixtureBank {
public:
    // Creates the database file named `fileName` (the edition's by default)
    // with `categories` rows in cat.
    explicit FixtureBank(int categories = 3, const QString &fileName = {});
    ~FixtureBank();

    QString path() const { return m_dir.path(); }
    QString databasePath() const;

    // Adds questions to exam n's answer sheet and key, in the order given.
    void addQuestions(int exam, const std::vector<FixtureQuestion> &questions);
    // Adds `count` single-answer questions with IDs first, first+1, ...,
    // categories cycling through 0..categories-1, key choice (id % 4) + 1.
    void addSimpleQuestions(int exam, int count, int first = 1);

    // Gives the database a syllabus: `perCategory` objectives in each category
    // ("c<category>.o<n>"), and every question so far the objective
    // c<its category>.o<ID modulo perCategory>.
    void addSyllabus(int perCategory = 2) const;

    // Runs SQL straight on the file (bypassing the program's dialect).
    void exec(const QString &sql) const;
    // First column of the first row of a query, or an invalid value.
    QVariant scalar(const QString &sql) const;
    QList<QList<QVariant>> rows(const QString &sql) const;

    // Writes a small PNG picture of the given size into the folder.
    void addPicture(const QString &fileName, int width = 200, int height = 100) const;

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    platform::DataLocation m_previousLocation;
    QString m_fileName;
    int m_categories;
};

} // namespace quizdesk::test
