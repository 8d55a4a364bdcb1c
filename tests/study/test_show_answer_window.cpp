/*
 * Opens the show-answer window, Form5, over a hidden exam window and checks that it shows the key
 * of the question named in the showans table for the selected exam, and where control goes when it
 * closes. openOverExam sets the exam code, writes the single showans row and hides the exam window
 * before showing Form5. Each test then drives that window and calls settle before checking that
 * Form5 is gone, which lets its discarding finish. Question 7 exists in all three exams with a
 * different key in each, so the exam code alone decides which key appears.
 */
#include "exam/exam_state.h"
#include "shell/window_catalog.h"
#include "study_drivers.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QPlainTextEdit>

using namespace quizdesk;
using namespace quizdesk::test;

// The show-answer window in place of an exam window. The exam window and
// the score sheet are stand-ins here, so that only this window's own steps
// decide what comes back.
class TestShowAnswerWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheKeyOfTheRunningExam_data();
    void showsTheKeyOfTheRunningExam();
    void clockStartsAfreshAtEveryOpening();
    void keyCannotBeChanged();
    void unknownQuestionShowsNothing();
    void closeBoxReturns();
    void endedExamIsNotBroughtBack();
    void withoutAnExamReturnShowsTheMainWindow();

private:
    // The exam window hidden behind a freshly opened show-answer window.
    ui::FormBase *openOverExam(int exam, int questionId);

    std::unique_ptr<FixtureBank> m_bank;
};

void TestShowAnswerWindow::initTestCase()
{
    ui::registerShellWindows(ui::windows());
    ui::registerStudyWindows(ui::windows());
    registerStandIns({"Form211", "Form3"});
}

void TestShowAnswerWindow::init()
{
    resetProgram();
    m_bank = std::make_unique<FixtureBank>();
    // Question 7 stands in every exam, with a different key in each.
    m_bank->addQuestions(1, {{6, 0, "single_answer", {1}, ""}, {7, 0, "single_answer", {2}, ""}});
    // Exam 2's question 7 is multiple-answer, so two boxes should be ticked.
    m_bank->addQuestions(2, {{7, 0, "multiple_answer", {1, 4}, ""}});
    m_bank->addQuestions(3, {{7, 0, "single_answer", {3}, ""}});
}

void TestShowAnswerWindow::cleanup()
{
    resetProgram();
    m_bank.reset();
}

ui::FormBase *TestShowAnswerWindow::openOverExam(int exam, int questionId)
{
    // The window picks its exam from this code when it loads, so the code is set before Form5 is
    // shown; for exam 2 the key comes from IIS_Exam22, as keyCannotBeChanged reads it.
    examState().SelectedExam = exam;
    // showans is emptied first so it holds only this question ID; a second opening in one test
    // would otherwise find two rows.
    m_bank->exec(QStringLiteral("DELETE FROM showans; INSERT INTO showans (id) VALUES (%1)").arg(questionId));
    // The exam window is shown and then hidden, so it is loaded but invisible when Form5 returns
    // to it.
    ui::windows().show("Form211")->hide();
    return ui::windows().show("Form5");
}

void TestShowAnswerWindow::showsTheKeyOfTheRunningExam_data()
{
    QTest::addColumn<int>("exam");
    QTest::addColumn<QList<int>>("correct");
    QTest::newRow("exam 1") << 1 << QList<int>{2};
    QTest::newRow("exam 2, two correct choices") << 2 << QList<int>{1, 4};
    QTest::newRow("exam 3") << 3 << QList<int>{3};
}

void TestShowAnswerWindow::showsTheKeyOfTheRunningExam()
{
    QFETCH(int, exam);
    QFETCH(QList<int>, correct);
    DialogRecorder dialogs;
    ui::FormBase *answer = openOverExam(exam, 7);
    QVERIFY(answer && answer->isVisible());
    QCOMPARE(answer->windowTitle(), QString("Show Answer"));
    // text2_1 carries the question ID and text2_0 its wording.
    QCOMPARE(text(answer, "text2_1"), QString("7"));
    QCOMPARE(text(answer, "text2_0"), QString("Question 7?"));
    QCOMPARE(text(answer, "text2_5"), QString("Answer 7.4"));
    QCOMPARE(text(answer, "Text3"), QString("Explanation 7."));
    // The key is shown through check boxes even for the single-answer questions of exams 1 and 3.
    QCOMPARE(tickedChoices(answer, "Check"), correct);
    QVERIFY(dialogs.messages.isEmpty());
}

void TestShowAnswerWindow::clockStartsAfreshAtEveryOpening()
{
    ui::FormBase *answer = openOverExam(1, 7);
    QCOMPARE(text(answer, "lblClock"), QString("ClockDisplay"));
    const struct {
        int ticks;
        const char *shown;
    } steps[] = {{1, "00:00:01"}, {58, "00:00:59"}, {1, "00:01:00"}, {3539, "00:59:59"}, {1, "01:00:00"}};
    for (const auto &step : steps) {
        tick(answer, step.ticks);
        QCOMPARE(text(answer, "lblClock"), QString(step.shown));
    }

    click(answer, "cmdEnd");
    // settle lets pending work run, after which Form5 must no longer be in the catalog.
    settle();
    QVERIFY(!ui::windows().find("Form5"));
    QVERIFY(shownNow("Form211"));

    // A second opening over question 6 is a new window whose clock starts again from the design
    // text, not from 01:00:00.
    answer = openOverExam(1, 6);
    QCOMPARE(text(answer, "lblClock"), QString("ClockDisplay"));
    tick(answer, 1);
    QCOMPARE(text(answer, "lblClock"), QString("00:00:01"));
    QCOMPARE(text(answer, "text2_1"), QString("6"));
}

void TestShowAnswerWindow::keyCannotBeChanged()
{
    ui::FormBase *answer = openOverExam(2, 7);
    click(answer, "Check1");
    click(answer, "Check2");
    // The space key is tried as well as mouse clicks.
    QTest::keyClick(answer->findChild<QWidget *>("Check4"), Qt::Key_Space);
    QCOMPARE(tickedChoices(answer, "Check"), (QList<int>{1, 4}));
    auto *explanation = answer->findChild<QPlainTextEdit *>("Text3");
    // Typing into the explanation must not change its text.
    QTest::keyClicks(explanation, "changed");
    QCOMPARE(explanation->toPlainText(), QString("Explanation 7."));
    click(answer, "cmdEnd");
    settle();
    // Reading exam 2's table after the window is gone shows the stored key and explanation
    // untouched.
    const auto key = m_bank->rows("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4, explanation "
                                  "FROM IIS_Exam22 WHERE ID = 7");
    QCOMPARE(key.first(), (QList<QVariant>{1, 0, 0, 1, "Explanation 7."}));
}

void TestShowAnswerWindow::unknownQuestionShowsNothing()
{
    DialogRecorder dialogs;
    // ID 99 is in no exam: the fields stay empty and no message box appears.
    ui::FormBase *answer = openOverExam(1, 99);
    QVERIFY(answer && answer->isVisible());
    QCOMPARE(text(answer, "text2_1"), QString());
    QCOMPARE(text(answer, "text2_0"), QString());
    QCOMPARE(tickedChoices(answer, "Check"), QList<int>{});
    QVERIFY(dialogs.messages.isEmpty());
    click(answer, "cmdEnd");
    QVERIFY(shownNow("Form211"));
}

void TestShowAnswerWindow::closeBoxReturns()
{
    ui::FormBase *answer = openOverExam(1, 7);
    // Closing from the title bar ends the window as cmdEnd does.
    answer->close();
    settle();
    QVERIFY(!ui::windows().find("Form5"));
    QVERIFY(shownNow("Form211"));
}

void TestShowAnswerWindow::endedExamIsNotBroughtBack()
{
    openOverExam(1, 7);
    // The exam ends by time: the score sheet comes first, then the exam
    // window closes.
    ui::windows().show("Form3");
    // Unloading the exam window while Form5 is open must take Form5 with it, leave the score sheet
    // in front and keep Form211 unloaded.
    ui::windows().unload("Form211");
    settle();
    QVERIFY(!ui::windows().find("Form5"));
    QVERIFY(shownNow("Form3"));
    QVERIFY(!ui::windows().find("Form211")->isLoaded());
}

void TestShowAnswerWindow::withoutAnExamReturnShowsTheMainWindow()
{
    // No exam window is opened in this test, so returning must show the main window instead of
    // creating Form211.
    examState().SelectedExam = 1;
    m_bank->exec("INSERT INTO showans (id) VALUES (7)");
    ui::FormBase *answer = ui::windows().show("Form5");
    click(answer, "cmdEnd");
    settle();
    QVERIFY(!ui::windows().find("Form5"));
    QVERIFY(!ui::windows().find("Form211")); // never opened anew
    QVERIFY(shownNow("Form1"));
}

QTEST_MAIN(TestShowAnswerWindow)
#include "test_show_answer_window.moc"
