/*
 * Drives the full edition's 90-minute exam window through the shared helpers. openExam shows it
 * for exam 1, tick steps its one-second timer, and verifyEnded checks the state an ended exam must
 * leave. Data rows pair a tick count with the clock text expected. Other tests pause and resume,
 * end early, tick late, or run out of time behind a study window. resetProgram runs before and
 * after each test.
 */
#include "exam_test_support.h"

#include "support/recorders.h"

#include <QScopeGuard>
#include <QThread>

using namespace quizdesk;
using namespace quizdesk::test;

// The exam's countdown, its pause control and the end of the exam, by button
// and by time. Ticks are driven, never waited for.
class ExamClockTest : public QObject {
    Q_OBJECT

private:
    static bool timerRunning(QWidget *exam) { return control<QTimer>(exam, "Timer1")->isActive(); }
    static QString pauseCaption(QWidget *exam) { return control<QLabel>(exam, "LblPause")->text(); }

    // An ended exam shows the score sheet, is hidden and unloaded, and has its timer stopped.
    static void verifyEnded(ui::FormBase *exam)
    {
        QVERIFY(isShown(QStringLiteral("Form3")));
        QVERIFY(!exam->isVisible());
        QVERIFY(!exam->isLoaded());
        QVERIFY(!timerRunning(exam));
    }

private slots:
    void initTestCase() { registerExamTestWindows(); }
    void init() { resetProgram(); }
    void cleanup() { resetProgram(); }

    void countdownShowsTimeLeft_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("shown");
        // Until the first tick, the label keeps its initial text.
        QTest::newRow("before the first tick") << 0 << QStringLiteral("ClockDisplay");
        QTest::newRow("first tick") << 1 << QStringLiteral("01:29:59");
        // 5400 - 1799 = 3601 seconds left, shown as 01:00:01.
        QTest::newRow("just over an hour left") << 1799 << QStringLiteral("01:00:01");
        QTest::newRow("an hour left") << 1800 << QStringLiteral("01:00:00");
        QTest::newRow("last second") << 5399 << QStringLiteral("00:00:01");
    }

    void countdownShowsTimeLeft()
    {
        QFETCH(int, ticks);
        QFETCH(QString, shown);
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        // The 1000 ms interval makes each timeout one second.
        QCOMPARE(control<QTimer>(exam, "Timer1")->interval(), 1000);
        QVERIFY(timerRunning(exam));
        tick(exam, ticks);
        QCOMPARE(clock(exam), shown);
        QVERIFY(exam->isVisible());
        // Until time runs out, the score sheet is not even created.
        QVERIFY(!ui::windows().find(QStringLiteral("Form3")));
    }

    void lastTickEndsTheExamAndStoresTheMarkOnScreen()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        // A single-answer question, so Option4 is an option button.
        QVERIFY(moveTo(exam, isSingle));
        const int id = currentId(exam);
        // One second is left. The choice is made, and the last tick must then store it as the exam
        // ends.
        tick(exam, 5399);
        clickChoice(exam, QStringLiteral("Option4"));
        tick(exam);
        QCOMPARE(clock(exam), QStringLiteral("00:00:00"));
        verifyEnded(exam);
        QCOMPARE(marks(bank, id), (QList<int>{0, 0, 0, 1}));
        tick(exam); // a stray tick after the end changes nothing
        QCOMPARE(clock(exam), QStringLiteral("00:00:00"));
        // The stray tick must not load the score sheet a second time.
        QCOMPARE(static_cast<StubWindow *>(ui::windows().find(QStringLiteral("Form3")))->loads, 1);
    }

    void pauseStopsAndRestartContinues()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QCOMPARE(pauseCaption(exam), QStringLiteral("Pause Timer"));
        // 1200 seconds gone leaves 4200, shown as 01:10:00.
        tick(exam, 1200);
        QCOMPARE(clock(exam), QStringLiteral("01:10:00"));

        click(exam, "LblPause");
        QCOMPARE(pauseCaption(exam), QStringLiteral("Restart Timer"));
        QVERIFY(!timerRunning(exam));
        next(exam); // the rest of the window goes on working
        QCOMPARE(questionNumber(exam), QStringLiteral("2"));
        // The clock holds while the timer is paused.
        QCOMPARE(clock(exam), QStringLiteral("01:10:00"));

        click(exam, "LblPause");
        QCOMPARE(pauseCaption(exam), QStringLiteral("Pause Timer"));
        QVERIFY(timerRunning(exam));
        tick(exam);
        QCOMPARE(clock(exam), QStringLiteral("01:09:59"));
    }

    // A tick that comes late, as after a wait on a busy database, counts the
    // seconds that passed, so the candidate gets no time for free.
    void lateTickCountsTheTimeThatPassed()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        tick(exam);
        QCOMPARE(clock(exam), QStringLiteral("01:29:59"));
        // 2.3 s pass before the next tick, which counts two whole seconds; the tick after it still
        // counts one.
        QThread::msleep(2300);
        tick(exam);
        QCOMPARE(clock(exam), QStringLiteral("01:29:57"));
        tick(exam);
        QCOMPARE(clock(exam), QStringLiteral("01:29:56"));
    }

    // The pause control is reached with Tab and pressed with Space or Return.
    void pauseAnswersTheKeyboard()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QWidget *pause = control(exam, "LblPause");
        // Reachable with Tab: the focus policy includes the TabFocus bit.
        QVERIFY(pause->focusPolicy() & Qt::TabFocus);
        pause->setFocus();
        QTest::keyClick(pause, Qt::Key_Space);
        QCOMPARE(pauseCaption(exam), QStringLiteral("Restart Timer"));
        QVERIFY(!timerRunning(exam));
        QTest::keyClick(pause, Qt::Key_Return);
        QCOMPARE(pauseCaption(exam), QStringLiteral("Pause Timer"));
        QVERIFY(timerRunning(exam));
        QTest::keyClick(pause, Qt::Key_A); // a choice key, not a press of the pause control
        QCOMPARE(pauseCaption(exam), QStringLiteral("Pause Timer"));
    }

    void endExamWhilePausedStoresTheLastMark()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        // A multiple-answer question, so Check2 and Check3 are check boxes.
        QVERIFY(moveTo(exam, [](int id) { return !isSingle(id); }));
        const int id = currentId(exam);
        // Paused before ticking, to show the ended exam still stores boxes ticked while the clock
        // was stopped.
        click(exam, "LblPause");
        clickChoice(exam, QStringLiteral("Check2"));
        clickChoice(exam, QStringLiteral("Check3"));
        click(exam, "cmdEndExam");
        verifyEnded(exam);
        QCOMPARE(marks(bank, id), (QList<int>{0, 1, 1, 0}));
        // The shared exam state records the question number that was on screen.
        QCOMPARE(examState().QuestionNumber, questionNumber(exam).toInt());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void timeRunningOutBehindAStudyWindowLeavesNoWayBack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("show answer") << QStringLiteral("Command1") << QStringLiteral("Form5");
        QTest::newRow("exhibit") << QStringLiteral("Picture1") << QStringLiteral("Form2C");
    }

    void timeRunningOutBehindAStudyWindowLeavesNoWayBack()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::registerStudyWindows(ui::windows()); // the real windows close themselves with the exam
        // Puts the stubs back when the test returns, even after a failed check, so later tests get
        // stubs again.
        const auto restoreStubs = qScopeGuard([] {
            registerStub(QStringLiteral("Form5"));
            registerStub(QStringLiteral("Form2C"));
        });
        ui::FormBase *exam = openExam();
        // A question with an exhibit, so Picture1 has something to open.
        QVERIFY(moveTo(exam, hasExhibit));
        QTest::mouseClick(exam->findChild<QWidget *>(button), Qt::LeftButton);
        QVERIFY(isShown(window));
        QVERIFY(!exam->isVisible());

        // All 5400 seconds run out while the exam is hidden behind the study window.
        tick(exam, 5400);
        verifyEnded(exam);
        ui::FormBase *study = ui::windows().find(window);
        // The study window may be gone entirely, or only hidden and unloaded.
        QVERIFY(!study || (!study->isVisible() && !study->isLoaded()));
    }
};

QTEST_MAIN(ExamClockTest)
#include "test_exam_clock.moc"
