#include "history_fixture.h"
#include "results_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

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
        QVERIFY(review[3]->isSeparator());
        QCOMPARE(review[4]->text(), QStringLiteral("&Progress..."));
        QVERIFY(review[4]->isEnabled());
        review[4]->trigger();
        ui::FormBase *progress = visibleWindow("frmProgress");
        QVERIFY(progress);
        auto *exams = progress->findChild<QComboBox *>(QStringLiteral("cboRetakeExam"));
        QCOMPARE(exams->count(), 1);
        QCOMPARE(exams->currentData().toInt(), 1);
    }

    void retakeTimeInProportion_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("minutes");
        QTest::newRow("a whole demo exam") << 20 << 15;
        QTest::newRow("one question") << 1 << 1;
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
