#pragma once

#include "results/history_recorder.h"
#include "results/history_store.h"

#include <QTest>

// Attempts made up for the history tests, written straight into the history
// file of the test's working folder.
namespace quizdesk::test {

inline history::AnswerRecord answer(int position, int id, int category, bool right, bool showAnswer = false)
{
    return {position, id, category, right ? QList<int>{1} : QList<int>{2}, right, showAnswer};
}

// A question left without a mark.
inline history::AnswerRecord unanswered(int position, int id, int category)
{
    return {position, id, category, {}, false, false};
}

// `right` answers right, then `wrong` answered wrongly, all of `category`,
// numbered on from `first`.
inline QList<history::AnswerRecord> answersOf(int category, int right, int wrong, int first = 1)
{
    QList<history::AnswerRecord> answers;
    for (int i = 0; i < right + wrong; ++i)
        answers << answer(first + i, 100 * (category + 1) + first + i, category, i < right);
    return answers;
}

inline QDateTime utcTime(const char *iso) { return QDateTime::fromString(QString::fromUtf8(iso), Qt::ISODate); }

inline history::AttemptRecord attempt(int exam, const char *endedUtc, int score, QList<history::AnswerRecord> answers = {},
                                      bool retake = false, const QString &candidate = QStringLiteral("Alice"))
{
    history::AttemptRecord a;
    a.edition = history::editionName();
    a.exam = exam;
    a.candidate = candidate;
    a.ended = utcTime(endedUtc);
    a.started = a.ended.addSecs(-3723);
    a.secondsUsed = 3723;
    a.score = score;
    a.passed = score >= 760;
    a.questionCount = answers.isEmpty() ? 65 : int(answers.size());
    a.retake = retake;
    a.answers = std::move(answers);
    return a;
}

// Adds the attempts to the history file of the working folder.
inline void addToHistory(QList<history::AttemptRecord> attempts)
{
    history::HistoryStore store(history::historyFilePath());
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    for (history::AttemptRecord &a : attempts)
        QVERIFY2(store.addAttempt(a, &error), qPrintable(error));
}

inline QList<history::AttemptRecord> recordedAttempts()
{
    history::HistoryStore store(history::historyFilePath());
    QString error;
    if (!store.open(&error))
        qFatal("history: %s", qPrintable(error));
    return store.attempts(history::editionName(), &error);
}

} // namespace quizdesk::test
