/*
 * Runs the study windows against the full program's exam, score sheet and wrong-answer windows to
 * check how control passes between them. init fills exam 1 with 70 single-answer questions, puts
 * ex.png on every question in both the exam and review tables, and keeps a DialogRecorder alive
 * for each test. openExam always sets exam code 1 before showing Form211.
 */
#include "exam/exam_state.h"
#include "shell/window_catalog.h"
#include "study_drivers.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QRadioButton>

using namespace quizdesk;
using namespace quizdesk::test;

// The study windows together with the real exam, score sheet and
// wrong-answer windows.
class TestStudyWithExam : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::registerAllWindows(ui::windows()); }
    void init();
    void cleanup();
    void showAnswerReturnsToTheSameQuestion();
    void timeRunningOutClosesTheStudyWindow_data();
    void timeRunningOutClosesTheStudyWindow();
    void exhibitFromWrongAnswersReturnsThere();

private:
    ui::FormBase *openExam();

    std::unique_ptr<FixtureBank> m_bank;
    std::unique_ptr<DialogRecorder> m_dialogs;
};

void TestStudyWithExam::init()
{
    resetProgram();
    m_bank = std::make_unique<FixtureBank>();
    m_bank->addSimpleQuestions(1, 70); // single answers, key (id % 4) + 1
    // Every question of exam 1 gets the exhibit, in both tables.
    m_bank->exec("UPDATE IIS_Exam1 SET diagram1 = 'ex.png'; UPDATE IIS_Exam11 SET diagram1 = 'ex.png'");
    m_bank->addPicture("ex.png");
    m_dialogs = std::make_unique<DialogRecorder>();
}

void TestStudyWithExam::cleanup()
{
    resetProgram();
    m_dialogs.reset();
    m_bank.reset();
}

ui::FormBase *TestStudyWithExam::openExam()
{
    examState().SelectedExam = 1;
    return ui::windows().show("Form211");
}

void TestStudyWithExam::showAnswerReturnsToTheSameQuestion()
{
    ui::FormBase *exam = openExam();
    // Two moves put the exam on its third question, whose ID is kept to compare with the
    // show-answer window.
    click(exam, "CmdNextQ");
    click(exam, "CmdNextQ");
    const QString id = text(exam, "Text1");
    click(exam, "Option2");
    // Ten seconds pass before leaving the exam, and five more while the show-answer window is up.
    tick(exam, 10);

    click(exam, "Command1");
    ui::FormBase *answer = ui::windows().find("Form5");
    QVERIFY(answer && answer->isVisible());
    QVERIFY(!exam->isVisible());
    QCOMPARE(text(answer, "text2_1"), id);
    // The key follows the init rule (id % 4) + 1.
    QCOMPARE(tickedChoices(answer, "Check"), QList<int>{id.toInt() % 4 + 1});
    tick(exam, 5); // the countdown goes on behind

    click(answer, "cmdEnd");
    settle();
    QVERIFY(!ui::windows().find("Form5"));
    QVERIFY(exam->isVisible());
    QCOMPARE(text(exam, "Text1"), id);
    // Back in the exam, the question, the counter, QuestionNumber and the chosen option are all as
    // they were.
    QCOMPARE(text(exam, "LblRec_Count"), QString("3"));
    QCOMPARE(examState().QuestionNumber, 3);
    QVERIFY(ticked(exam, "Option2"));
    // The check boxes are expected to mirror the chosen option 2.
    QCOMPARE(tickedChoices(exam, "Check"), QList<int>{2});
    // The countdown began at 90 minutes: 5400 - 15 = 5385 seconds reads 01:29:45.
    QCOMPARE(text(exam, "lblClock"), QString("01:29:45"));
}

void TestStudyWithExam::timeRunningOutClosesTheStudyWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("studyWindow");
    QTest::newRow("show answer") << "Command1" << "Form5";
    QTest::newRow("exhibit") << "Picture1" << "Form2C";
}

void TestStudyWithExam::timeRunningOutClosesTheStudyWindow()
{
    QFETCH(QString, button);
    QFETCH(QString, studyWindow);
    ui::FormBase *exam = openExam();
    click(exam, button.toUtf8().constData());
    QVERIFY(shownNow(studyWindow));

    // 90 * 60 ticks run the countdown out while the study window is open; only the score sheet may
    // stay shown.
    tick(exam, 90 * 60);
    settle();
    QVERIFY(shownNow("Form3"));
    QVERIFY(!shownNow(studyWindow));
    QVERIFY(!shownNow("Form211"));
}

void TestStudyWithExam::exhibitFromWrongAnswersReturnsThere()
{
    ui::FormBase *exam = openExam();
    // Ending the exam at once and asking for the answers opens Form41, the wrong-answer window of
    // exam 1, with exam code 1 kept.
    click(exam, "cmdEndExam");
    click(ui::windows().find("Form3"), "CmdAnswers");
    ui::FormBase *wrong = ui::windows().find("Form41");
    QVERIFY(wrong && wrong->isVisible());
    QCOMPARE(examState().SelectedExam, 1);

    // The exhibit hides the wrong-answer window, and its Command1 must bring that window back, not
    // the exam or the score sheet.
    click(wrong, "Picture1");
    ui::FormBase *exhibit = ui::windows().find("Form2C");
    QVERIFY(exhibit && exhibit->isVisible());
    QVERIFY(!wrong->isVisible());

    click(exhibit, "Command1");
    QVERIFY(wrong->isVisible());
    QVERIFY(!exhibit->isVisible());
    QVERIFY(!shownNow("Form211"));
    QVERIFY(!shownNow("Form3"));
}

QTEST_MAIN(TestStudyWithExam)
#include "test_study_with_exam.moc"
