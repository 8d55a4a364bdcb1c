/*
 * Checks the demo's variants of the study windows: only exam 1 has a review window, the
 * show-answer window keeps its object and its clock between openings and ignores the selected
 * exam, and the exhibit window reads ExhibitName from the exam state when it is shown. Each test
 * starts from resetProgram with three exam 1 questions, two of them carrying exhibit pictures of
 * different known sizes.
 */
#include "exam/exam_state.h"
#include "shell/control_table.h"
#include "shell/window_catalog.h"
#include "study_drivers.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QAction>

using namespace quizdesk;
using namespace quizdesk::test;

// The demo's study windows: one review window, a show-answer window kept
// between openings, and an exhibit window that opens over its caller.
class TestStudyDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reviewWindowOfExamOneOnly();
    void showAnswerClockGoesOnAtTheNextOpening();
    void exhibitReturnClosesOnlyTheExhibit();

private:
    std::unique_ptr<FixtureBank> m_bank;
};

void TestStudyDemo::initTestCase()
{
    ui::registerShellWindows(ui::windows());
    ui::registerStudyWindows(ui::windows());
    registerStandIns({"Form211"});
}

void TestStudyDemo::init()
{
    resetProgram();
    m_bank = std::make_unique<FixtureBank>();
    m_bank->addQuestions(1, {{1, 0, "single_answer", {1}, ""}, {2, 0, "multiple_answer", {2, 3}, "first.png"},
                             {3, 0, "single_answer", {4}, "second.png"}});
    // The two picture sizes differ, so the exhibit window's pixmap size tells which file it
    // loaded.
    m_bank->addPicture("first.png", 30, 20);
    m_bank->addPicture("second.png", 50, 40);
}

void TestStudyDemo::cleanup()
{
    resetProgram();
    m_bank.reset();
}

void TestStudyDemo::reviewWindowOfExamOneOnly()
{
    // No review window for exams 2 or 3 is registered in the demo.
    QVERIFY(!ui::windows().has("Form12"));
    QVERIFY(!ui::windows().has("Form13"));
    ui::windows().show("Form1")->findChild<QAction *>("menuFileSubExam1")->trigger();
    ui::FormBase *review = ui::windows().find("Form11");
    // The demo caption ends in a space and carries no exam number.
    QCOMPARE(review->windowTitle(), QString("Review - Demo Exam "));
    QWidget *exhibit = review->findChild<QWidget *>("Picture1");
    QVERIFY(!exhibit->isVisible()); // hidden until a move
    click(review, "CmdNextQ");
    // Question 2 carries first.png, so the button shows after one move.
    QVERIFY(exhibit->isVisible());

    // The exhibit opens over the review window, which stays visible.
    click(review, "Picture1");
    QVERIFY(shownNow("Form2C"));
    QVERIFY(review->isVisible());

    // The picture button answers the keyboard as well.
    ui::windows().hide("Form2C");
    // The button must accept tab focus for the space key to reach it.
    QVERIFY(exhibit->focusPolicy() & Qt::TabFocus);
    exhibit->setFocus();
    QTest::keyClick(exhibit, Qt::Key_Space);
    QVERIFY(shownNow("Form2C"));
}

void TestStudyDemo::showAnswerClockGoesOnAtTheNextOpening()
{
    examState().SelectedExam = 3; // the demo shows exam 1 whatever this holds
    m_bank->exec("INSERT INTO showans (id) VALUES (2)");
    ui::windows().show("Form211")->hide();
    ui::FormBase *answer = ui::windows().show("Form5");
    QCOMPARE(answer->windowTitle(), QString("Show Answer!"));
    // Question 2 of exam 1 is keyed 2 and 3.
    QCOMPARE(tickedChoices(answer, "Check"), (QList<int>{2, 3}));
    tick(answer, 75);
    QCOMPARE(text(answer, "lblClock"), QString("00:01:15"));

    click(answer, "cmdEnd");
    settle();
    QVERIFY(shownNow("Form211"));
    // After End and settle the window is still in the catalog as the same object, hidden, with
    // Timer1 stopped.
    QCOMPARE(ui::windows().find("Form5"), answer); // unloaded, kept
    QVERIFY(!answer->isVisible());
    QVERIFY(!answer->findChild<QTimer *>("Timer1")->isActive());

    ui::windows().hide("Form211");
    // The second showing reuses the window and its clock resumes from 75 seconds, so one tick
    // reads 00:01:16.
    QCOMPARE(ui::windows().show("Form5"), answer);
    tick(answer, 1);
    QCOMPARE(text(answer, "lblClock"), QString("00:01:16"));
}

void TestStudyDemo::exhibitReturnClosesOnlyTheExhibit()
{
    examState().SelectedExam = 1;
    ui::FormBase *exam = ui::windows().show("Form211");
    // The exhibit window takes the file name from the exam state, so the name is set before the
    // window is shown.
    examState().ExhibitName = QString("first.png");
    ui::FormBase *exhibit = ui::windows().show("Form2C");
    QCOMPARE(exhibit->windowTitle(), QString("Image"));
    auto *box = exhibit->findChild<QLabel *>("Picture1");
    // Positions are written in twips and compared after twipsToPixels.
    QCOMPARE(box->geometry(), ui::twipsToPixels(ui::Place{480, 480, 8175, 6015}));
    QCOMPARE(box->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(exhibit->findChild<QWidget *>("Command1")->geometry().topLeft(),
             ui::twipsToPixels(ui::Place{6720, 6840, 0, 0}).topLeft());
    // The pixmap has the 30 by 20 size of first.png as added in init.
    QCOMPARE(box->pixmap().size(), QSize(30, 20));

    click(exhibit, "Command1");
    settle();
    // Command1 discards the exhibit window but leaves the exam window showing and the main window
    // hidden.
    QVERIFY(!ui::windows().find("Form2C")); // discarded
    QVERIFY(exam->isVisible());
    QVERIFY(!shownNow("Form1"));

    examState().ExhibitName = QString("second.png");
    // Since the old window was discarded, the new one loads second.png at 50 by 40.
    exhibit = ui::windows().show("Form2C");
    QCOMPARE(exhibit->findChild<QLabel *>("Picture1")->pixmap().size(), QSize(50, 40));
}

QTEST_MAIN(TestStudyDemo)
#include "test_study_demo.moc"
