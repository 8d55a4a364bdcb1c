#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quizdesk::data {
class Connection;
}

// What a running exam keeps in the question database besides its marks, so
// that an exam cut short (a power cut, a crash, a kill) can be taken up again
// at the next start: one row of the table exam_session, written with every
// move in the same transaction as the marks, and at every tick of the clock.
// The question order is the draw in tblRandom.
namespace quizdesk {

struct SessionCheckpoint {
    int exam = 0;                // 1-3
    QString candidate;
    bool retake = false;
    QString practice;            // a practice session's description; empty otherwise
    bool study = false;
    int examMinutes = 0;         // the time limit the exam runs on
    int position = 0;            // row of the draw on screen, from 0
    qint64 secondsUsed = 0;      // what the clock has counted
    QDateTime started;
    qint64 pausedSeconds = 0;
    int pauses = 0;
    QList<int> shownAnswers;     // questions whose answer was looked at
    QList<int> flagged;          // questions flagged for review
    QList<int> checked;          // study mode: questions whose answer was checked, and is locked
    // Filled when read back: the drawn IDs in order, and how many carry a mark.
    QList<int> questionIds;
    int answered = 0;

    qint64 secondsLeft() const { return qMax<qint64>(0, qint64(examMinutes) * 60 - secondsUsed); }
    bool hasTimeLimit() const { return practice.isEmpty() || examMinutes > 0; }
};

// Writes `checkpoint` as the one row of exam_session, creating the table in a
// database made before it existed, and the columns an earlier version's
// table lacks. False with the engine's code and text.
bool writeCheckpoint(const std::shared_ptr<data::Connection> &connection, const SessionCheckpoint &checkpoint,
                     int *engineCode, QString *error);

// The exam left running in `databaseFile`, if any. Nothing (and `error`
// empty) when none was left; nothing with `error` set when it cannot be read.
std::optional<SessionCheckpoint> readCheckpoint(const QString &databaseFile, QString *error);

// Forgets the exam left running: nothing will be offered for a resume.
bool clearCheckpoint(const QString &databaseFile, QString *error);

} // namespace quizdesk
