/*
 * Exercises exam answers that cannot be stored, using helpers that cause each condition. WriteLock
 * holds the database's write lock, SmallDisk mounts a tiny disk to fill, and ReadOnly makes the
 * file or its folder read-only. DialogRecorder captures every message, so tests check its text,
 * buttons and default and count how often the candidate is told. The busy timeout is set to 200
 * once for all tests, and each test starts from a reset program with the main window shown.
 * storedMark reads the file through its own read-only sqlite3 connection, apart from the
 * program's.
 */
#include "exam_test_support.h"

#include "data/sqlite_connection.h"
#include "platform/data_location.h"
#include "support/faults.h"
#include "support/recorders.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>

#include <sqlite3.h>

using namespace quizdesk;
using namespace quizdesk::test;

// An exam whose answers cannot be stored: another program holds the
// database's write lock, or the file or its folder is read-only. The
// candidate is told at once which answer, why and what to do; the answer
// stays on screen and is stored as soon as the database takes it.
class ExamFaultsTest : public QObject {
    Q_OBJECT

private:
    // Opens exam 1 on a question with check boxes and ticks its second box.
    static ui::FormBase *tickSecondBox(FixtureBank &bank, int *id, QString *number)
    {
        addExamQuestions(bank, 1, 65);
        ui::FormBase *exam = openExam();
        // Moves to a multiple-answer question so Check2 is a check box. The tick comes before any
        // condition is set up, so the failure strikes when the answer is stored on leaving the
        // question.
        moveTo(exam, [](int candidate) { return !isSingle(candidate); });
        *id = currentId(exam);
        *number = questionNumber(exam);
        clickChoice(exam, QStringLiteral("Check2"));
        return exam;
    }
    static bool secondBoxTicked(QWidget *exam) { return control<QCheckBox>(exam, "Check2")->isChecked(); }
    // Opens its own read-only connection and returns the chosen correctanswer column for the ID,
    // or -1 when no row comes back.
    static int storedMark(const QString &file, int id, int choice)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT correctanswer%1 FROM IIS_Exam1 WHERE ID = %2").arg(choice).arg(id).toUtf8(),
                           -1, &read, nullptr);
        const int mark = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : -1;
        sqlite3_finalize(read);
        sqlite3_close(db);
        return mark;
    }

private slots:
    void initTestCase()
    {
        registerExamTestWindows();
        // Keeps the wait on a held lock short, so a locked write reports failure instead of
        // stalling the test.
        data::setBusyTimeout(200);
    }
    void init()
    {
        resetProgram();
        ui::windows().show(QStringLiteral("Form1"));
    }
    void cleanup() { resetProgram(); }

    void lockedAnswerIsToldKeptAndStoredLater()
    {
        FixtureBank bank;
        DialogRecorder dialogs;
        int id = 0;
        QString number;
        ui::FormBase *exam = tickSecondBox(bank, &id, &number);
        // Locked after the tick, so the store on leaving the question is what fails.
        WriteLock lock(bank.databasePath());

        next(exam);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text,
                 QStringLiteral("Your answer to question %1 could not be saved: another program is using the question "
                                "database. Close the other program, then move to another question to try again.")
                     .arg(number));
        // Nothing reached the database.
        QCOMPARE(marks(bank, id), (QList<int>{0, 0, 0, 0}));
        previous(exam); // tried again, told again; the tick stays on screen
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(currentId(exam), id);
        QVERIFY(secondBoxTicked(exam));

        // With the lock gone, leaving the question again stores the tick without a further
        // message.
        lock.release();
        next(exam);
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(marks(bank, id), (QList<int>{0, 1, 0, 0}));
    }

    // The disk fills up during the exam: the answer is kept and stored once
    // there is space again.
    void fullDiskIsToldAndTheAnswerStoredLater()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        // Sized 4 << 20, which is 4194304.
        SmallDisk disk(bank.path() + QStringLiteral("/disk"), 4 << 20);
        if (!disk.isMounted())
            QSKIP("A small disk cannot be mounted here");
        const QString folder = bank.path() + QStringLiteral("/disk");
        // A copy of the bank's database on the small disk becomes the one the program opens.
        QVERIFY(QFile::copy(bank.databasePath(), folder + QStringLiteral("/crv09.mdb")));
        platform::setDataLocation({folder, folder, {}}); // the bank puts the old place back
        QDir::setCurrent(folder);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        moveTo(exam, [](int candidate) { return !isSingle(candidate); });
        const int id = currentId(exam);
        const QString number = questionNumber(exam);
        clickChoice(exam, QStringLiteral("Check2"));

        // The disk is filled only after the tick, so the failure comes with the store on leaving
        // the question.
        disk.fill();
        next(exam);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text,
                 QStringLiteral("Your answer to question %1 could not be saved: the disk is full. Free some space, then "
                                "move to another question to try again.")
                     .arg(number));
        disk.empty();
        // With space back, leaving the question stores the tick and shows no message.
        previous(exam);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(secondBoxTicked(exam));
        // Checked through a separate connection on the copy the program uses.
        QCOMPARE(storedMark(platform::databasePath(), id, 2), 1);
        resetProgram(); // closes the database before the disk goes
    }

    // End Exam lets the candidate go back and free the database; the answer
    // then counts.
    void endExamWithAnUnsavedAnswerOffersToGoBack()
    {
        FixtureBank bank;
        DialogRecorder dialogs;
        int id = 0;
        QString number;
        ui::FormBase *exam = tickSecondBox(bank, &id, &number);
        WriteLock lock(bank.databasePath());

        // Queued before the click, so No answers the Yes/No question that End Exam asks.
        dialogs.answers << platform::Answer::No;
        click(exam, "cmdEndExam");
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().buttons, platform::Buttons::YesNo);
        QCOMPARE(dialogs.messages.first().defaultAnswer, platform::Answer::No);
        QCOMPARE(dialogs.messages.first().text,
                 QStringLiteral("Your answer to question %1 could not be saved: another program is using the question "
                                "database, so it would not count in your score.\n\nEnd the exam anyway? Choose No to go "
                                "back to the exam, close the other program, then end it again.")
                     .arg(number));
        // Choosing No keeps the exam open on the same question with the tick on screen.
        QVERIFY(exam->isVisible() && exam->isLoaded());
        QVERIFY(!isShown(QStringLiteral("Form3")));
        QCOMPARE(currentId(exam), id); // back on the question, tick and all
        QCOMPARE(questionNumber(exam), number);
        QVERIFY(secondBoxTicked(exam));

        lock.release();
        // With the lock released, ending asks nothing more and the answer counts.
        click(exam, "cmdEndExam");
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(isShown(QStringLiteral("Form3")));
        QCOMPARE(marks(bank, id), (QList<int>{0, 1, 0, 0}));
    }

    void timeUpWithAnUnsavedAnswerTellsBeforeScoring()
    {
        FixtureBank bank;
        DialogRecorder dialogs;
        int id = 0;
        QString number;
        ui::FormBase *exam = tickSecondBox(bank, &id, &number);
        WriteLock lock(bank.databasePath());

        // The whole 90 minutes run out while the lock is held. The candidate gets one message with
        // no choice, and then the score sheet.
        tick(exam, 90 * 60);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text,
                 QStringLiteral("The time is up. Your answer to question %1 could not be saved: another program is using "
                                "the question database, so it does not count in your score.")
                     .arg(number));
        QVERIFY(isShown(QStringLiteral("Form3")));
        QVERIFY(!exam->isLoaded());
    }

    void readOnlyDatabaseRefusesAnExamButShowsTheTest_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }

    void readOnlyDatabaseRefusesAnExamButShowsTheTest()
    {
        QFETCH(bool, folder);
        FixtureBank bank;
        // The message names the folder in the folder case and the file otherwise, both with native
        // separators.
        const QString reason =
            folder ? QStringLiteral("the folder %1 of the question database is read-only").arg(QDir::toNativeSeparators(bank.path()))
                   : QStringLiteral("the question database %1 is read-only").arg(QDir::toNativeSeparators(bank.databasePath()));
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ReadOnly readOnly(folder ? bank.path() : bank.databasePath());

        ui::windows().find(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuExamsub1"))->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text,
                 QStringLiteral("The exam cannot be started: %1, so your answers could not be saved. Make the file and "
                                "its folder writable, then start the exam again.")
                     .arg(reason));
        // The refusal comes before the name prompt is ever shown.
        QVERIFY(dialogs.prompts.isEmpty());
        QVERIFY(!ui::windows().find(QStringLiteral("Form211")));
        QVERIFY(isShown(QStringLiteral("Form1")));

        // Reading still works: the test information screen shows the test.
        ui::FormBase *splash = ui::windows().show(QStringLiteral("frmSplash"));
        // The splash fills its text from the bank and adds no message.
        QCOMPARE(control<QPlainTextEdit>(splash, "Text1")->toPlainText(), QStringLiteral("Fixture Exam"));
        QCOMPARE(dialogs.messages.size(), 1);
    }
};

QTEST_MAIN(ExamFaultsTest)
#include "test_exam_faults.moc"
