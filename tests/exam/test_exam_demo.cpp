/*
 * Runs the demo edition's exam against its own database file, crv009.mdb, using the shared exam
 * helpers. Windows are driven by clicks and by direct ticks, and resetProgram runs before and
 * after each test.
 */
#include "exam_test_support.h"

#include "support/recorders.h"

#include <QAction>
#include <QCheckBox>
#include <QTableView>

using namespace quizdesk;
using namespace quizdesk::test;

// The demo's exam: 20 questions in 15 minutes under the caption "Demo Exam",
// its own texts on the way in, and an exhibit that opens over the exam.
class ExamDemoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerExamTestWindows(); }
    void init() { resetProgram(); }
    void cleanup() { resetProgram(); }

    void demoExamFromMenuToTimeUp()
    {
        FixtureBank bank;
        QCOMPARE(QFileInfo(bank.databasePath()).fileName(), QStringLiteral("crv009.mdb"));
        // 30 questions in the bank, so the 20 drawn are a real choice.
        addExamQuestions(bank, 1, 30);
        DialogRecorder dialogs;
        ui::windows().show(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuExamsub1"))->trigger();
        QCOMPARE(dialogs.inputDefaults, QStringList{QStringLiteral("Candidate's Name Here")});
        ui::FormBase *splash = ui::windows().find(QStringLiteral("frmSplash"));
        QCOMPARE(control<QLabel>(splash, "Label5")->text(), QStringLiteral("Software Agreement / Disclaimer"));
        QVERIFY(control(splash, "Label1")->font().bold());

        click(splash, "Command1");
        ui::FormBase *dialog = ui::windows().find(QStringLiteral("Dialog"));
        QCOMPARE(control<QLabel>(dialog, "Label1")->text(),
                 QStringLiteral("You will have 20 questions and have to answer in 15 minutes or less. "));
        click(dialog, "OKButton");

        ui::FormBase *exam = ui::windows().find(QStringLiteral("Form211"));
        QVERIFY(exam && exam->isVisible());
        QCOMPARE(exam->windowTitle(), QStringLiteral("Demo Exam"));
        // 20 distinct IDs: one row per question, none repeated.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM tblRandom")).toInt(), 20);
        // Five Nexts more than needed, after which the exam must still be on question 20.
        for (int i = 0; i < 25; ++i)
            next(exam);
        QCOMPARE(questionNumber(exam), QStringLiteral("20"));
        QCOMPARE(exam->windowTitle(), QStringLiteral("Demo Exam"));

        tick(exam);
        QCOMPARE(clock(exam), QStringLiteral("00:14:59"));
        // 1 + 898 ticks leave 900 - 899 = 1 second.
        tick(exam, 898);
        QCOMPARE(clock(exam), QStringLiteral("00:00:01"));
        QVERIFY(exam->isVisible());
        tick(exam);
        QCOMPARE(clock(exam), QStringLiteral("00:00:00"));
        QVERIFY(isShown(QStringLiteral("Form3")));
        QVERIFY(!exam->isLoaded());
    }

    // The demo has the flag and the overview too, over its 20 questions.
    void flagAndOverviewOverTwentyQuestions()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 30);
        DialogRecorder dialogs;
        ui::windows().show(QStringLiteral("Form1"));
        ui::FormBase *exam = openExam();
        // Flags question 1, then leaves it so the overview counts it.
        clickChoice(exam, QStringLiteral("chkFlag"));
        next(exam);
        click(exam, "cmdOverview");
        ui::FormBase *view = ui::windows().find(QStringLiteral("frmOverview"));
        QVERIFY(view && view->isVisible());
        QCOMPARE(control<QTableView>(view, "grdQuestions")->model()->rowCount(), 20);
        // Nothing is answered yet, and one of the 20 is flagged.
        QCOMPARE(control<QLabel>(view, "lblCounts")->text(), QStringLiteral("0 answered, 0 incomplete, 20 not answered, 1 flagged"));
        click(view, "cmdClose");
        QVERIFY(!view->isVisible());
        // Back on question 1, the flag is still set.
        previous(exam);
        QVERIFY(control<QCheckBox>(exam, "chkFlag")->isChecked());
    }

    void exhibitOpensOverTheExam()
    {
        FixtureBank bank;
        // 20 questions, exactly the demo's count, so all are drawn and one with an exhibit (ID 5,
        // 10, 15 or 20) can be reached.
        addExamQuestions(bank, 1, 20);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QVERIFY(moveTo(exam, hasExhibit));
        click(exam, "Picture1");
        QVERIFY(isShown(QStringLiteral("Form2C")));
        // Unlike the full edition, the demo keeps the exam shown under the exhibit.
        QVERIFY(exam->isVisible());
    }
};

QTEST_MAIN(ExamDemoTest)
#include "test_exam_demo.moc"
