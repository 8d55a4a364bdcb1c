#include "history_fixture.h"
#include "results_fixture.h"

#include "exam/attempt_log.h"
#include "support/faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyleOptionButton>
#include <QTimer>

#include <set>

using namespace quizdesk;
using namespace quizdesk::test;

// The progress history: what one scored exam leaves in it, what leaves
// nothing, how a failed write is told, the readiness window per category and
// the schema's migration.
class HistoryStoreTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before the first slot and cleanup after every slot, so each
    // case starts from what resetProgram leaves rather than from the previous case's windows.
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void oneRecordPerScoredExam();
    void refusedDrawRecordsNothing();
    void failedWriteIsToldAndTheSheetGoesOn();
    void lockedFileStoresNothingOfTheAttempt();
    // QtTest runs readinessOverLastFiftyAnswers once for each row that this _data function adds,
    // and QFETCH and QTEST read that row's columns.
    void readinessOverLastFiftyAnswers_data();
    void readinessOverLastFiftyAnswers();
    void trendKeepsAFewHundredPoints();
    void migratesFromVersion1();
    void refusesNewerSchema();
};

namespace {

// Sends a raw left click to a child found by object name; the pause control LblPause is reached
// this way.
void press(ui::FormBase *form, const char *name)
{
    QTest::mouseClick(form->findChild<QWidget *>(QString::fromUtf8(name)), Qt::LeftButton);
}

// Emits Timer1's timeout signal `times` times with a direct connection, so the exam's connected
// handlers run synchronously before the call returns. Each call stands for that many timer periods
// without any real waiting.
void tick(ui::FormBase *exam, int times)
{
    auto *timer = exam->findChild<QTimer *>(QStringLiteral("Timer1"));
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// The shared exam state is set before the window is shown, so Form211 finds exam 1 and the
// candidate's name already in place when it opens.
ui::FormBase *openExam(const QString &candidate)
{
    examState().SelectedExam = 1;
    examState().CandidateName = candidate;
    return ui::windows().show(QStringLiteral("Form211"));
}

// Answers the first `count` questions shown as the key does (fixture key of
// question n: choice n % 4 + 1); returns their IDs.
std::set<int> answerRight(ui::FormBase *exam, int count)
{
    std::set<int> ids;
    for (int i = 0; i < count; ++i) {
        const int id = questionOnScreen(exam);
        // Applies the fixture key: question 10 gives choice 10 % 4 + 1 = 3.
        choose(exam, id % 4 + 1);
        ids.insert(id);
        // Moving on is needed so that the next iteration reads a different question ID.
        click(exam, "CmdNextQ");
    }
    return ids;
}

// Counts every attempt the history holds, for cases that only need to know whether a record was
// added.
int attemptCount() { return int(recordedAttempts().size()); }

} // namespace

void HistoryStoreTest::oneRecordPerScoredExam()
{
    // 70 questions are loaded for exam 1, and the attempt below draws 65 of them, which is the
    // questionCount checked later.
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 70);
    DialogRecorder dialogs;
    // The clock is fixed at the attempt's start and is moved by hand, so started, ended and the
    // pause length come out exact.
    FixedClock clock(utcTime("2026-05-01T09:00:00Z"));

    ui::FormBase *exam = openExam(QStringLiteral("Alice"));
    QVERIFY(exam);
    const std::set<int> right = answerRight(exam, 10);
    // Looks at the answer of the question on screen, then pauses for 90 seconds.
    const int peeked = questionOnScreen(exam);
    // Opens the show-answer window for the question on screen, which later makes showAnswerCount 1
    // and marks that answer's showAnswer.
    click(exam, "Command1");
    click(visibleWindow("Form5"), "cmdEnd");
    // 100 ticks before the pause and 20 after give secondsUsed 120. The clock moves 90 s between
    // the two pause clicks and another 30 s afterwards, so ended falls two minutes after started
    // and pausedSeconds is 90.
    tick(exam, 100);
    press(exam, "LblPause");
    clock.time = clock.time.addSecs(90);
    press(exam, "LblPause");
    tick(exam, 20);
    clock.time = clock.time.addSecs(30);
    click(exam, "cmdEndExam");

    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QList<history::AttemptRecord> attempts = recordedAttempts();
    QCOMPARE(attempts.size(), 1);
    const history::AttemptRecord &a = attempts.first();
    QCOMPARE(a.edition, QStringLiteral("full"));
    QCOMPARE(a.exam, 1);
    QCOMPARE(a.candidate, QStringLiteral("Alice"));
    QCOMPARE(a.started, utcTime("2026-05-01T09:00:00Z"));
    QCOMPARE(a.ended, utcTime("2026-05-01T09:02:00Z"));
    QCOMPARE(a.secondsUsed, 120);
    QCOMPARE(a.pausedSeconds, 90);
    QCOMPARE(a.pauses, 1);
    QCOMPARE(a.showAnswerCount, 1);
    // The pause and the peek both count as help here; the second candidate's attempt below, with
    // neither, is not assisted.
    QVERIFY(a.assisted());
    QCOMPARE(QStringLiteral("%1/1000").arg(a.score), labelText(sheet, "lblScoreObtained"));
    // 10 × 1000 / 65 = 153.8, recorded as 153, the same figure the sheet shows.
    QCOMPARE(a.score, 153); // 10 of 65
    QVERIFY(!a.passed);
    QCOMPARE(a.questionCount, 65);
    QVERIFY(!a.retake);

    // Every drawn question, right exactly where it was answered as the key.
    history::HistoryStore store(history::historyFilePath());
    QString error;
    QVERIFY(store.open(&error));
    const QList<history::AnswerRecord> answers = store.answers(a.id, &error);
    QCOMPARE(answers.size(), 65);
    std::set<int> rightIds, allIds;
    for (const history::AnswerRecord &answer : answers) {
        allIds.insert(answer.questionId);
        if (answer.right) {
            rightIds.insert(answer.questionId);
            // A right answer is stored with exactly one marked choice, the one the key gives.
            QCOMPARE(answer.marked, QList<int>{answer.questionId % 4 + 1});
        }
        // Only the question that was peeked at carries showAnswer.
        QCOMPARE(answer.showAnswer, answer.questionId == peeked);
    }
    QCOMPARE(rightIds, right);
    QCOMPARE(allIds.size(), size_t(65));
    // The categories as the sheet counted them.
    QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
    probe.setDatabaseName(history::historyFilePath());
    QVERIFY(probe.open());
    {
        QSqlQuery rows(QStringLiteral("SELECT category, description, right_count, total FROM category_results ORDER BY category"),
                       probe);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt(), i);
            QCOMPARE(rows.value(1).toString(), QStringLiteral("Category %1").arg(i));
            QCOMPARE(rows.value(2).toString(), labelText(sheet, qPrintable(QStringLiteral("Lbl_score_correct_%1").arg(i))));
            QCOMPARE(rows.value(3).toString(), labelText(sheet, qPrintable(QStringLiteral("Lbl_sc_totals_%1").arg(i))));
        }
        // Exactly three rows exist because the file holds only this one attempt.
        QVERIFY(!rows.next());
    }
    // Close the connection, drop the last handle, then remove the name; Qt warns that the
    // connection is still in use if removeDatabase runs while a handle lives.
    probe.close();
    probe = {};
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));

    // To the wrong answers and back: nothing is recorded twice.
    click(sheet, "CmdAnswers");
    click(visibleWindow("Form41"), "cmdScoreRep");
    QVERIFY(visibleWindow("Form3"));
    QCOMPARE(attemptCount(), 1);

    // The next exam after Exit is a record of its own, without help.
    click(visibleWindow("Form3"), "CmdExit");
    settle();
    exam = openExam(QStringLiteral("Bob"));
    // Five ticks and an immediate end give an attempt with no pause and no peek, so it is stored
    // as not assisted.
    tick(exam, 5);
    click(exam, "cmdEndExam");
    QVERIFY(visibleWindow("Form3"));
    attempts = recordedAttempts();
    QCOMPARE(attempts.size(), 2);
    QCOMPARE(attempts.last().candidate, QStringLiteral("Bob"));
    QVERIFY(!attempts.last().assisted());
    // No dialog came up across both attempts, so neither write was reported as failed.
    QVERIFY(dialogs.messages.isEmpty());
}

void HistoryStoreTest::refusedDrawRecordsNothing()
{
    FixtureBank fixture(3);
    // With only ten questions, exam 1 cannot supply a full draw, so opening the exam brings up the
    // refusal message.
    fixture.addSimpleQuestions(1, 10);
    DialogRecorder dialogs;
    ui::FormBase *exam = openExam(QStringLiteral("Alice"));
    QCOMPARE(dialogs.messages.size(), 1); // the draw's refusal
    click(exam, "cmdEndExam");
    QVERIFY(visibleWindow("Form3"));
    // Ending after a refused draw still shows the sheet but adds no attempt, and no second message
    // is raised.
    QCOMPARE(attemptCount(), 0);
    QCOMPARE(dialogs.messages.size(), 1);
}

// The history file cannot be made (a folder stands in its place): the
// candidate is told and may try again, and the score sheet and its Exit work
// as ever.
void HistoryStoreTest::failedWriteIsToldAndTheSheetGoesOn()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    // A directory with the history file's name makes creating the database fail.
    QVERIFY(QDir(fixture.path()).mkdir(QStringLiteral("history.sqlite")));
    DialogRecorder dialogs;
    // The first failure message is answered Yes, which retries the write; the second is answered
    // No, which gives up. That gives exactly two messages.
    dialogs.answers << platform::Answer::Yes << platform::Answer::No;
    ui::FormBase *exam = openExam(QStringLiteral("Alice"));
    answerRight(exam, 3);
    click(exam, "cmdEndExam");

    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    // 3 × 1000 / 65 = 46.2, shown as 46.
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("46/1000"));
    QCOMPARE(dialogs.messages.size(), 2); // told, tried again, told again
    for (const RecordedMessage &message : dialogs.messages) {
        QVERIFY2(message.text.startsWith(QStringLiteral("Your score is shown, but it could not be added to your progress "
                                                        "history.")),
                 qPrintable(message.text));
        QVERIFY(message.text.contains(QDir::toNativeSeparators(history::historyFilePath())));
        QCOMPARE(message.buttons, platform::Buttons::YesNo);
    }
    // Three marks are still stored for exam 1 while the sheet is up; after Exit there are none, so
    // the failed write does not stop Exit's own work.
    QCOMPARE(markedCount(fixture, 1), 3);
    click(sheet, "CmdExit");
    settle();
    QVERIFY(visibleWindow("Form1"));
    QCOMPARE(markedCount(fixture, 1), 0);
}

// Another program holds the history's write lock: the attempt is refused as
// a whole, and goes in once the lock is gone.
void HistoryStoreTest::lockedFileStoresNothingOfTheAttempt()
{
    FixtureBank fixture;
    QString error;
    {
        // The first store is opened and destroyed inside this scope so that the file and its
        // schema exist before another connection locks it.
        history::HistoryStore first(history::historyFilePath());
        QVERIFY(first.open(&error));
    }
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(history::historyFilePath());
    QVERIFY(other.open());
    QSqlQuery lock(other);
    // BEGIN IMMEDIATE takes SQLite's reserved lock, so the store's write transaction cannot start
    // while other readers stay allowed.
    QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

    history::HistoryStore store(history::historyFilePath(), 50);
    QVERIFY(store.open(&error));
    history::AttemptRecord record = attempt(1, "2026-05-01T10:00:00Z", 800, {answer(1, 7, 0, true), answer(2, 8, 1, false)});
    // The record's attempt row, its answers and its category results must all fail together; the
    // error names the attempt and says "locked".
    QVERIFY(!store.addAttempt(record, &error));
    QVERIFY2(error.startsWith(QStringLiteral("The attempt could not be saved to the progress history")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("locked")), qPrintable(error));

    // Rolling back releases the lock, after which the tables are checked for anything left over
    // from the refused write.
    QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(store.attempts(history::editionName(), &error).size(), 0);
    // One query sums both child tables; zero proves the refused write left no partial rows.
    QSqlQuery count(QStringLiteral("SELECT (SELECT count(*) FROM answers) + (SELECT count(*) FROM category_results)"), other);
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 0);
    count.finish(); // a reading statement left open would hold the lock too
    // The same record now goes in, and its two answers are found under record.id afterwards.
    QVERIFY2(store.addAttempt(record, &error), qPrintable(error));
    QCOMPARE(store.answers(record.id, &error).size(), 2);
    // Both queries are reset before the connection closes, then the connection name is removed, in
    // the same order as the probe connection above.
    lock = QSqlQuery();
    count = QSqlQuery();
    other.close();
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// Worked rows: 10 wrong, 12 wrong and then 38 right make 60 answers, and the last 50 are 12 wrong
// plus 38 right, which is 76 % and ready. With 20 right, 13 wrong and 37 right, the last 50 are 13
// + 37, which is 74 % and not ready. With 30 right after Show Answer left out, 25 of 50 is 50 %.
// With 40 unanswered, 20 of 20 is 100 %. With 20 right only in a retake, 14 of 20 is 70 %.
void HistoryStoreTest::readinessOverLastFiftyAnswers_data()
{
    // Answers of category 0, oldest first: runs of (count, right, Show
    // Answer used, left unanswered, in a retake). Ten answers make an attempt.
    QTest::addColumn<QList<QList<int>>>("runs");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("judged");
    QTest::addColumn<bool>("ready");
    QTest::newRow("fewer than twenty: too early to judge")
        << QList<QList<int>>{{8, 1, 0, 0, 0}, {2, 0, 0, 0, 0}} << 8 << 10 << 80 << false << false;
    QTest::newRow("twenty are enough for a verdict")
        << QList<QList<int>>{{16, 1, 0, 0, 0}, {4, 0, 0, 0, 0}} << 16 << 20 << 80 << true << true;
    QTest::newRow("only the last fifty count, 76 % is ready")
        << QList<QList<int>>{{10, 0, 0, 0, 0}, {12, 0, 0, 0, 0}, {38, 1, 0, 0, 0}} << 38 << 50 << 76 << true << true;
    QTest::newRow("older right answers fall out: not yet")
        << QList<QList<int>>{{20, 1, 0, 0, 0}, {13, 0, 0, 0, 0}, {37, 1, 0, 0, 0}} << 37 << 50 << 74 << true << false;
    QTest::newRow("answers after Show Answer are left out")
        << QList<QList<int>>{{25, 1, 0, 0, 0}, {25, 0, 0, 0, 0}, {30, 1, 1, 0, 0}} << 25 << 50 << 50 << true << false;
    QTest::newRow("unanswered questions are not counted as wrong")
        << QList<QList<int>>{{20, 1, 0, 0, 0}, {40, 0, 0, 1, 0}} << 20 << 20 << 100 << true << true;
    QTest::newRow("a retake of wrong answers does not count")
        << QList<QList<int>>{{14, 1, 0, 0, 0}, {6, 0, 0, 0, 0}, {20, 1, 0, 0, 1}} << 14 << 20 << 70 << true << false;
}

void HistoryStoreTest::readinessOverLastFiftyAnswers()
{
    QFETCH(QList<QList<int>>, runs);
    FixtureBank fixture;
    // Ten answers per attempt, one attempt a day; category 1 rides along
    // with every answer right, so that categories are kept apart.
    QList<history::AnswerRecord> answers;
    QList<bool> inRetake;
    for (const QList<int> &run : runs) {
        for (int i = 0; i < run[0]; ++i) {
            // Question IDs start at 1000 and go up by one per answer, so no two answers of
            // category 0 share an ID.
            const int id = 1000 + int(answers.size());
            // The helpers take position, question ID, category, right and Show Answer. The
            // position is 0 here because it is set per attempt below.
            answers << (run[3] != 0 ? unanswered(0, id, 0) : answer(0, id, 0, run[1] != 0, run[2] != 0));
            // The retake flag is kept per answer and read back from each attempt's first answer.
            inRetake << (run[4] != 0);
        }
    }
    QList<history::AttemptRecord> attempts;
    QDateTime day = utcTime("2026-01-01T12:00:00Z");
    // The answers are cut into attempts of ten, oldest first. Every row's retake run starts on a
    // multiple of ten, so no attempt mixes retake and ordinary answers.
    for (qsizetype first = 0; first < answers.size(); first += 10) {
        QList<history::AnswerRecord> part = answers.mid(first, 10);
        for (int i = 0; i < part.size(); ++i)
            part[i].position = i + 1;
        // Each attempt gets an eleventh answer, question 1 of category 1 and always right, which
        // is why readiness[1] ends up at 100 %.
        part << answer(int(part.size()) + 1, 1, 1, true);
        history::AttemptRecord a = attempt(1, "2026-01-01T12:00:00Z", 500, part, inRetake[first]);
        // Each attempt ends one day after the one before, so the store's ordering by end time
        // matches the order of the runs.
        a.ended = day = day.addDays(1);
        attempts << a;
    }
    // Another candidate's answers in the same file are none of hers.
    attempts << attempt(1, "2027-01-01T12:00:00Z", 0, answersOf(0, 0, 30), false, QStringLiteral("Bob"));
    addToHistory(attempts);

    history::HistoryStore store(history::historyFilePath());
    QString error;
    QVERIFY(store.open(&error));
    // Readiness is asked for one candidate and one edition and comes back one entry per category,
    // here 0 and 1.
    const QList<history::Readiness> readiness = store.readiness(history::editionName(), QStringLiteral("Alice"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readiness.size(), 2);
    QCOMPARE(readiness[0].category, 0);
    QTEST(readiness[0].right, "right");
    QTEST(readiness[0].answered, "answered");
    QTEST(readiness[0].percent, "percent");
    QTEST(readiness[0].judged, "judged");
    QTEST(readiness[0].ready, "ready");
    QCOMPARE(readiness[1].percent, 100);
}

// What the window reads comes from what addAttempt keeps beside the
// attempts: the trend takes means once there are more attempts than points,
// and a moved-aside file keeps its bytes under a dated name.
void HistoryStoreTest::trendKeepsAFewHundredPoints()
{
    FixtureBank fixture;
    QList<history::AttemptRecord> attempts;
    // Exams end ten minutes apart, 30 to a day over 14 days. The exam number alternates between 1
    // and 2, the score runs from 600 to 629, and every third attempt has one pause, which counts
    // as help.
    QDateTime ended = utcTime("2025-01-06T09:00:00Z"); // a Monday
    for (int n = 0; n < 420; ++n) { // 14 days of 30 exams, one exam in three assisted
        history::AttemptRecord a = attempt(n % 2 + 1, "2025-01-01T00:00:00Z", 600 + n % 30);
        a.ended = ended.addSecs(qint64(n / 30) * 86400 + (n % 30) * 600);
        a.pauses = n % 3 == 0 ? 1 : 0;
        attempts << a;
    }
    // The retake scores 1000, outside 600..629, so any trend point or unaided score that took it
    // in would fail the range checks.
    attempts << attempt(1, "2025-01-07T09:00:00Z", 1000, {}, true); // a retake: not in the trend
    addToHistory(attempts);
    history::HistoryStore store(history::historyFilePath());
    QString error;
    QVERIFY(store.open(&error));
    const history::Trend trend = store.trend(history::editionName(), QStringLiteral("Alice"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(trend.period, history::TrendPeriod::Day);
    // 420 attempts fall into 14 days × 2 exams × 2 help states = 56 points, and the attempts
    // behind them add back up to 420, without the retake.
    QCOMPARE(trend.points.size(), 14 * 2 * 2); // per day, exam, and help
    int attemptsBehind = 0;
    for (const history::TrendPoint &point : trend.points) {
        attemptsBehind += point.attempts;
        QVERIFY(point.score >= 600 && point.score < 630);
        QVERIFY(point.time >= attempts.first().ended && point.time <= attempts[419].ended);
    }
    QCOMPARE(attemptsBehind, 420);
    // Newest first, without assisted ones: n = 419 scores 629 and n = 418 scores 628, n = 417 is
    // skipped because 417 % 3 == 0, and n = 416 scores 626.
    QCOMPARE(store.lastUnaidedScores(history::editionName(), QStringLiteral("Alice"), 3, &error), (QList<int>{629, 628, 626}));

    // moveAside renames the file with the given date in its name and returns the new path, leaving
    // nothing at the history path.
    const QString kept = history::HistoryStore::moveAside(history::historyFilePath(), QDate(2026, 5, 1), &error);
    QCOMPARE(QFileInfo(kept).fileName(), QStringLiteral("history-damaged-2026-05-01.sqlite"));
    QVERIFY(!QFileInfo::exists(history::historyFilePath()));
    QVERIFY(QFile::copy(kept, history::historyFilePath()));
    // A second move on the same date gets the "-2" suffix instead of overwriting the first, and
    // the byte comparison shows both hold the same content.
    const QString second = history::HistoryStore::moveAside(history::historyFilePath(), QDate(2026, 5, 1), &error);
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("history-damaged-2026-05-01-2.sqlite"));
    QCOMPARE(fileBytes(second), fileBytes(kept));
}

// A file of schema version 1 (before retakes and the facts of help) keeps
// its attempts and takes the new ones.
void HistoryStoreTest::migratesFromVersion1()
{
    FixtureBank fixture;
    {
        QSqlDatabase v1 = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        v1.setDatabaseName(history::historyFilePath());
        QVERIFY(v1.open());
        // The tables here have none of the retake, help, flagged or finished columns, and
        // user_version 1 marks the layout.
        for (const char *statement : {
                 "CREATE TABLE attempts (id INTEGER PRIMARY KEY, edition TEXT NOT NULL, exam INTEGER NOT NULL, "
                 "candidate TEXT NOT NULL, started TEXT NOT NULL, ended TEXT NOT NULL, seconds_used INTEGER NOT NULL, "
                 "score INTEGER NOT NULL, passed INTEGER NOT NULL, question_count INTEGER NOT NULL)",
                 "CREATE TABLE category_results (attempt_id INTEGER NOT NULL, category INTEGER NOT NULL, "
                 "description TEXT NOT NULL, right_count INTEGER NOT NULL, total INTEGER NOT NULL, "
                 "PRIMARY KEY (attempt_id, category))",
                 "CREATE TABLE answers (attempt_id INTEGER NOT NULL, position INTEGER NOT NULL, question_id INTEGER NOT "
                 "NULL, category INTEGER NOT NULL, marked TEXT NOT NULL, is_right INTEGER NOT NULL, "
                 "PRIMARY KEY (attempt_id, position))",
                 "INSERT INTO attempts VALUES (1, 'full', 2, 'Old Timer', '2025-03-01T08:00:00Z', '2025-03-01T09:00:00Z', "
                 "3600, 800, 1, 65)",
                 "INSERT INTO answers VALUES (1, 1, 17, 0, '1 3', 1)",
                 "PRAGMA user_version = 1",
             })
            QVERIFY2(QSqlQuery(v1).exec(QString::fromUtf8(statement)), statement);
        v1.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    history::HistoryStore store(history::historyFilePath());
    QString error;
    // Opening the file is where the migration runs; a failure would show the store's message.
    QVERIFY2(store.open(&error), qPrintable(error));
    QList<history::AttemptRecord> attempts = store.attempts(QStringLiteral("full"), &error);
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(attempts[0].candidate, QStringLiteral("Old Timer"));
    QCOMPARE(attempts[0].score, 800);
    QVERIFY(!attempts[0].retake);
    QVERIFY(!attempts[0].assisted());
    const QList<history::AnswerRecord> old = store.answers(1, &error);
    QCOMPARE(old.size(), 1);
    // The version 1 text "1 3" is read back as the choice list {1, 3}.
    QCOMPARE(old[0].marked, (QList<int>{1, 3}));
    QVERIFY(!old[0].showAnswer);
    QVERIFY(!old[0].flagged);
    // Rows without a finished column come back as finished.
    QVERIFY(attempts[0].finished); // attempts before "not finished" existed were all scored
    const QList<history::Readiness> readiness = store.readiness(QStringLiteral("full"), QStringLiteral("Old Timer"), &error);
    QCOMPARE(readiness.size(), 1);
    // The one old answer counts toward readiness after migration.
    QCOMPARE(readiness[0].answered, 1);

    // The added attempt uses the columns the migration added: retake, a pause count, Show Answer
    // on its answer and a flag.
    history::AttemptRecord retake = attempt(2, "2026-05-01T10:00:00Z", 500, {answer(1, 17, 0, true, true)}, true);
    retake.pauses = 2;
    retake.answers[0].flagged = true;
    QVERIFY2(store.addAttempt(retake, &error), qPrintable(error));
    attempts = store.attempts(QStringLiteral("full"), &error);
    QCOMPARE(attempts.size(), 2);
    QVERIFY(attempts[1].retake);
    QCOMPARE(attempts[1].pauses, 2);
    QCOMPARE(attempts[1].showAnswerCount, 1);
    QVERIFY(store.answers(attempts[1].id, &error)[0].flagged);

    QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    check.setDatabaseName(history::historyFilePath());
    QVERIFY(check.open());
    {
        QSqlQuery version(QStringLiteral("PRAGMA user_version"), check);
        QVERIFY(version.next());
        // After migration the file's user_version is the store's current schema version.
        QCOMPARE(version.value(0).toInt(), history::HistoryStore::kSchemaVersion);
    }
    check.close();
    check = {};
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void HistoryStoreTest::refusesNewerSchema()
{
    FixtureBank fixture;
    {
        QSqlDatabase newer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        newer.setDatabaseName(history::historyFilePath());
        QVERIFY(newer.open());
        // The store reads this user_version as newer than its own.
        QVERIFY(QSqlQuery(newer).exec(QStringLiteral("PRAGMA user_version = 9")));
        newer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    history::HistoryStore store(history::historyFilePath());
    QString error;
    // open refuses the file and reports it as written by a newer version.
    QVERIFY(!store.open(&error));
    QVERIFY2(error.startsWith(QStringLiteral("The progress history was written by a newer version of the program")),
             qPrintable(error));
}

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(HistoryStoreTest)
#include "test_history_store.moc"
