/*
 * Checks the Progress window as the demo offers it. The File menu reaches it, and its retake list
 * holds the single exam. After one fully right 20-answer exam, every category is still unjudged.
 * Retake time scales to the demo's 20-question, 15-minute exam. Each test builds its own
 * FixtureBank, opens windows through ui::windows(), and relies on cleanup's resetProgram between
 * tests.
 */
#include "history_fixture.h"
#include "results_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>

using namespace quizdesk;
using namespace quizdesk::test;

// The demo has the Progress window too, with its one exam and its own limit.
class ProgressDemoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void progressEntryAndExam()
    {
        FixtureBank fixture;
        DialogRecorder dialogs;
        ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
        const QList<QAction *> review = main->findChild<QMenu *>(QStringLiteral("mnuFile"))->actions();
        // The menu's layout is fixed: a separator at index 3, then Progress at index 4.
        QVERIFY(review[3]->isSeparator());
        QCOMPARE(review[4]->text(), QStringLiteral("&Progress..."));
        QVERIFY(review[4]->isEnabled());
        review[4]->trigger();
        ui::FormBase *progress = visibleWindow("frmProgress");
        QVERIFY(progress);
        auto *exams = progress->findChild<QComboBox *>(QStringLiteral("cboRetakeExam"));
        QCOMPARE(exams->count(), 1);
        // The item's data is the exam number, so the only exam offered is exam 1.
        QCOMPARE(exams->currentData().toInt(), 1);
    }

    // One demo exam answered all right: no category is "ready" on a handful
    // of answers; each says how many it has and that it is too early.
    void oneExamJudgesNoCategory()
    {
        FixtureBank fixture;
        // Gives exam 1 twenty questions, one for each pass of the answering loop below.
        fixture.addSimpleQuestions(1, 20);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        examState().CandidateName = QStringLiteral("Dana");
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        QVERIFY(exam);
        for (int i = 0; i < 20; ++i) {
            // Under this fixture, option id % 4 + 1 is the right one, which is why the sheet shows
            // 1000/1000.
            choose(exam, questionOnScreen(exam) % 4 + 1);
            click(exam, "CmdNextQ");
        }
        click(exam, "cmdEndExam");
        ui::FormBase *sheet = visibleWindow("Form3");
        QVERIFY(sheet);
        QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("1000/1000"));
        click(sheet, "CmdExit");
        settle();

        ui::windows().find(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("menuFileSubProgress"))->trigger();
        ui::FormBase *progress = visibleWindow("frmProgress");
        QVERIFY(progress);
        // 1000 against the pass mark of 760 gives the "240 above". No category reaches the 20
        // answers a verdict needs.
        QCOMPARE(labelText(progress, "lblSummary"), QStringLiteral("Your last exam scored 1000, 240 above the pass mark.\n"
                                                                   "Too early to judge any category: each needs 20 "
                                                                   "answers from exams."));
        int answers = 0;
        for (int category = 0; category < 3; ++category) {
            QCOMPARE(labelText(progress, qPrintable(QStringLiteral("lblReadiness_%1").arg(category))),
                     QStringLiteral("too early to judge"));
            const QString counted = labelText(progress, qPrintable(QStringLiteral("lblAnswers_%1").arg(category)));
            QVERIFY2(counted.endsWith(QStringLiteral(" answers")), qPrintable(counted));
            // The first word of "N answers" is the count. Summed over categories 0 to 2 it must
            // give 20, so every answer falls in one of the three.
            answers += counted.section(QLatin1Char(' '), 0, 0).toInt();
            // A category too early to judge shows its bar disabled, not at a misleading
            // percentage.
            QVERIFY(!progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_%1").arg(category))->isEnabled());
        }
        QCOMPARE(answers, 20);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void retakeTimeInProportion_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("minutes");
        QTest::newRow("a whole demo exam") << 20 << 15;
        QTest::newRow("one question") << 1 << 1;
        // 7 × 15 / 20 = 5.25, rounded up to 6. One question gives 0.75, rounded up to 1.
        QTest::newRow("7 questions: 5.25 up to 6") << 7 << 6;
    }

    void retakeTimeInProportion()
    {
        QFETCH(int, questions);
        QTEST(history::retakeMinutes(questions), "minutes");
    }
};

QTEST_MAIN(ProgressDemoTest)
#include "test_progress_demo.moc"
