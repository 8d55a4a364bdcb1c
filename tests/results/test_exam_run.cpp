#include "results_fixture.h"

#include "data/record_view.h"
#include "results/scoring.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>

using namespace quizdesk;
using namespace quizdesk::test;

// One whole exam as a candidate takes it, from the Exam menu to the score
// sheet's Exit, and the next exam after it starting afresh.
class ExamRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void fromMenuToExitAndAgain();
    void refusedDrawCannotPass_data();
    void refusedDrawCannotPass();
};

namespace {

ui::FormBase *startExamFromMenu(DialogRecorder &dialogs, const QString &name, int exam = 1)
{
    dialogs.inputs.enqueue(name);
    ui::windows().show(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuExamsub%1").arg(exam))->trigger();
    click(visibleWindow("frmSplash"), "Command1");
    click(visibleWindow("Dialog"), "OKButton");
    return visibleWindow("Form211");
}

void tick(ui::FormBase *exam)
{
    QMetaObject::invokeMethod(exam->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout", Qt::DirectConnection);
}

} // namespace

void ExamRunTest::fromMenuToExitAndAgain()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90); // key of question n: choice n % 4 + 1
    DialogRecorder dialogs;

    ui::FormBase *exam = startExamFromMenu(dialogs, QStringLiteral("Alice"));
    QVERIFY(exam);
    const QPointer<ui::FormBase> firstExam = exam;
    tick(exam);
    QCOMPARE(labelText(exam, "lblClock"), QStringLiteral("01:29:59"));
    // Even questions answered right, odd ones with the next choice along.
    int right = 0;
    for (int shown = 0; shown < 65; ++shown) {
        const int id = questionOnScreen(exam);
        const bool even = id % 2 == 0;
        choose(exam, even ? id % 4 + 1 : (id + 1) % 4 + 1);
        right += even ? 1 : 0;
        click(exam, "CmdNextQ");
    }
    click(exam, "cmdEndExam");

    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    const QPointer<ui::FormBase> firstSheet = sheet;
    QCOMPARE(labelText(sheet, "lblCandName"), QStringLiteral("Alice"));
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("%1/1000").arg(scoring::examScore(1, right, 65, 65)));

    click(sheet, "CmdAnswers");
    ui::FormBase *review = visibleWindow("Form41");
    QVERIFY(review);
    QCOMPARE(review->findChild<data::RecordView *>(QStringLiteral("iis"))->recordCount(), 65 - right);
    click(review, "cmdScoreRep");
    click(visibleWindow("Form3"), "CmdExit");
    settle();

    QVERIFY(visibleWindow("Form1"));
    QCOMPARE(markedCount(fixture, 1), 0);
    QCOMPARE(examState().SelectedExam, 0);
    QCOMPARE(examState().QuestionNumber, 0);
    QVERIFY(!firstExam && !firstSheet);

    // The next exam: fresh windows, question 1, nothing marked.
    exam = startExamFromMenu(dialogs, QStringLiteral("Bob"));
    QVERIFY(exam);
    tick(exam);
    QCOMPARE(labelText(exam, "lblClock"), QStringLiteral("01:29:59")); // a fresh countdown
    QCOMPARE(examState().QuestionNumber, 1);
    QCOMPARE(labelText(exam, "LblRec_Count"), QStringLiteral("1"));
    for (const char *box : {"Check1", "Check2", "Check3", "Check4"})
        QVERIFY(!exam->findChild<QCheckBox *>(QString::fromUtf8(box))->isChecked());
    click(exam, "cmdEndExam");
    sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QCOMPARE(labelText(sheet, "lblCandName"), QStringLiteral("Bob"));
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("0/1000"));
}

void ExamRunTest::refusedDrawCannotPass_data()
{
    QTest::addColumn<int>("exam");
    QTest::newRow("exam 1") << 1;
    QTest::newRow("exam 2") << 2;
    QTest::newRow("exam 3") << 3;
}

// A bank too small to draw from leaves the exam without a question: nothing
// can be wrong in it, and nothing was answered, so it cannot pass.
void ExamRunTest::refusedDrawCannotPass()
{
    QFETCH(int, exam);
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(exam, 10);
    DialogRecorder dialogs;
    ui::FormBase *window = startExamFromMenu(dialogs, QStringLiteral("Alice"), exam);
    QVERIFY(window);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Request is greated than the total number of records."));
    click(window, "cmdEndExam");

    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("0/1000"));
    QCOMPARE(labelText(sheet, "Label1"), QStringLiteral("Sorry, please try again!"));
}

QTEST_MAIN(ExamRunTest)
#include "test_exam_run.moc"
