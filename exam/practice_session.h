#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a practice session is drawn from and how it reaches the exam window:
// the syllabus in the question database, the chosen questions copied into a
// sheet and key of their own, and study mode's judgement of one answer.
namespace quizdesk::platform {
class RandomSource;
}

namespace quizdesk::practice {

struct SyllabusObjective {
    QString key;
    int category = 0; // index into cat, from 0
    QString title;
};

struct PoolQuestion {
    int id = 0;
    int exam = 0;
    QString objective;
};

// The objectives and every question's objective in `databaseFile`. A
// database without a syllabus (an imported Access bank) is refused with a
// sentence for the candidate.
bool readSyllabus(const QString &databaseFile, QList<SyllabusObjective> *objectives, QList<PoolQuestion> *questions,
                  QString *error);

// The session's `count` questions of `pool`, in the order asked: by the pick
// rule over `candidate`'s boxes in the progress history `historyFile` when
// `focus` is on, plainly random otherwise. A history that does not exist yet
// holds no boxes; one that cannot be read leaves every question new, with
// `error` set so that the candidate can be told.
QList<PoolQuestion> chooseSession(const QList<PoolQuestion> &pool, int count, bool focus, const QString &historyFile,
                                  const QString &edition, const QString &candidate, const QDateTime &now,
                                  platform::RandomSource &random, QString *error);

// Copies the questions `ids` (of any exams, in that order) into the practice
// sheet and key, marks cleared, in one transaction.
bool preparePracticeSheet(const QString &databaseFile, const QList<PoolQuestion> &chosen, QString *error);

// How the history remembers a session: "mode=study;exams=1,2;objectives=a,b;focus=on".
QString describeSession(bool study, const QList<int> &exams, const QStringList &objectives, bool focus);

struct StudyFeedback {
    bool right = false;
    QList<int> key;       // choices 1-4
    QString explanation;
    QString verdict() const { return right ? QStringLiteral("Correct") : QStringLiteral("Incorrect"); }
    // "Correct\nThe answer: B, D\n\n<explanation>"
    QString text() const;
};

// Judges the stored marks of question `id` of `exam`'s sheet against its key.
std::optional<StudyFeedback> judgeAnswer(const QString &databaseFile, int exam, int id, QString *error);

} // namespace quizdesk::practice
