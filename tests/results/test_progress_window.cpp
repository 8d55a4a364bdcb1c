#include "history_fixture.h"
#include "results_fixture.h"

#include "data/record_view.h"
#include "exam/attempt_log.h"
#include "results/progress_export.h"
#include "support/faults.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <set>

using namespace quizdesk;
using namespace quizdesk::test;

// The Progress window over a history made for each test: its table, chart
// and readiness bars, the CSV export, deleting, and retaking wrong answers.
class ProgressWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void openedFromReviewMenuAndUsableByKeyboard();
    void showsAttemptsTrendAndReadiness();
    void exportsAttemptsAndQuestions();
    void deleteHistoryAsksFirst();
    void retakeAsksWhatWasWrongLately();
    void retakeRefusedWhereAnswersCannotBeSaved();
    void retakeNeverExceedsTheUsualCount_data();
    void retakeNeverExceedsTheUsualCount();
    void nothingToRetakeIsSaid();
    void retakeTimeInProportion_data();
    void retakeTimeInProportion();
};

namespace {

ui::FormBase *openProgress()
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->findChild<QAction *>(QStringLiteral("menuFileSubProgress"))->trigger();
    return visibleWindow("frmProgress");
}

QString cellText(ui::FormBase *progress, int row, int column)
{
    const QAbstractItemModel *model = progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model();
    return model->index(row, column).data().toString();
}

QList<QLineSeries *> chartSeries(ui::FormBase *progress)
{
    QList<QLineSeries *> result;
    for (QAbstractSeries *series : progress->findChild<QChartView *>(QStringLiteral("chtScores"))->chart()->series())
        result << qobject_cast<QLineSeries *>(series);
    return result;
}

QList<int> yValues(const QLineSeries *series)
{
    QList<int> values;
    for (const QPointF &point : series->points())
        values << int(point.y());
    return values;
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing %1>").arg(path);
}

QList<history::AnswerRecord> wrongOn(std::initializer_list<int> ids)
{
    QList<history::AnswerRecord> answers;
    for (int id : ids)
        answers << answer(int(answers.size()) + 1, id, id % 3, false);
    return answers;
}

} // namespace

void ProgressWindowTest::openedFromReviewMenuAndUsableByKeyboard()
{
    FixtureBank fixture;
    DialogRecorder dialogs;
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    const QList<QAction *> review = main->findChild<QMenu *>(QStringLiteral("mnuFile"))->actions();
    QCOMPARE(review.size(), 5);
    QVERIFY(review[3]->isSeparator());
    QCOMPARE(review[4]->objectName(), QStringLiteral("menuFileSubProgress"));
    QCOMPARE(review[4]->text(), QStringLiteral("&Progress..."));

    ui::FormBase *progress = openProgress();
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), QStringLiteral("Progress"));
    QVERIFY(main->isVisible());
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(labelText(progress, "lblSummary"),
             QStringLiteral("No exam has been recorded yet. Every exam appears here once its score sheet has been shown."));

    // Every control the keyboard reaches has a name for screen readers.
    QStringList reached;
    for (QWidget *widget : progress->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(progress) || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue; // a widget with a focus proxy hands its focus on
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                 qPrintable(widget->objectName() + QLatin1Char(' ') + QString::fromUtf8(widget->metaObject()->className())));
        reached << widget->objectName();
    }
    for (const char *name : {"grdAttempts", "chtScores", "cboRetakeExam", "cmdRetake", "cmdExportCsv", "cmdDeleteHistory", "cmdClose"})
        QVERIFY2(reached.contains(QString::fromUtf8(name)), name);
    QCOMPARE(progress->findChild<QPushButton *>(QStringLiteral("cmdRetake"))->text(), QStringLiteral("Retake Wrong Answers"));

    QTest::keyClick(progress, Qt::Key_Escape);
    QVERIFY(!progress->isVisible());
    QVERIFY(main->isVisible());
    // Space on the focused Close button closes too.
    progress = openProgress();
    auto *close = progress->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Space);
    QVERIFY(!progress->isVisible());
}

void ProgressWindowTest::showsAttemptsTrendAndReadiness()
{
    FixtureBank fixture;
    DialogRecorder dialogs;
    history::AttemptRecord first = attempt(1, "2026-03-01T10:00:00Z", 600,
                                           {answer(1, 1, 0, true), answer(2, 2, 0, true), answer(3, 3, 1, false)});
    history::AttemptRecord second = attempt(2, "2026-03-02T10:00:00Z", 700);
    history::AttemptRecord paused = attempt(1, "2026-03-03T10:00:00Z", 769);
    paused.pauses = 1;
    paused.pausedSeconds = 60;
    history::AttemptRecord retake = attempt(1, "2026-03-04T10:00:00Z", 900, {answer(1, 3, 1, true)}, true);
    history::AttemptRecord peeked = attempt(1, "2026-03-05T10:00:00Z", 800,
                                            {answer(1, 4, 0, true, true), answer(2, 5, 0, false), answer(3, 6, 1, true),
                                             answer(4, 7, 1, true), answer(5, 8, 1, true)});
    addToHistory({first, second, paused, retake, peeked});

    ui::FormBase *progress = openProgress();
    QVERIFY(progress);
    QVERIFY(dialogs.messages.isEmpty());
    // Newest first: exam, name, score, result, time used, assisted.
    const QStringList expected[] = {
        {"Exam #1", "Alice", "800/1000", "Pass", "01:02:03", "assisted"},
        {"Exam #1 retake", "Alice", "900/1000", "Pass", "01:02:03", ""},
        {"Exam #1", "Alice", "769/1000", "Pass", "01:02:03", "assisted"},
        {"Exam #2", "Alice", "700/1000", "Fail", "01:02:03", ""},
        {"Exam #1", "Alice", "600/1000", "Fail", "01:02:03", ""},
    };
    QCOMPARE(progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        QVERIFY(!cellText(progress, row, 0).isEmpty());
        for (int column = 1; column < 7; ++column)
            QCOMPARE(cellText(progress, row, column), expected[row][column - 1]);
    }

    // One line per exam without the retake, and the pass mark across.
    const QList<QLineSeries *> series = chartSeries(progress);
    QCOMPARE(series.size(), 3);
    QCOMPARE(series[0]->name(), QStringLiteral("Exam #1"));
    QCOMPARE(yValues(series[0]), (QList<int>{600, 769, 800}));
    QCOMPARE(series[1]->name(), QStringLiteral("Exam #2"));
    QCOMPARE(yValues(series[1]), QList<int>{700});
    QCOMPARE(series[2]->name(), QStringLiteral("Pass mark 760"));
    QCOMPARE(yValues(series[2]), (QList<int>{760, 760}));
    QVERIFY(series[2]->points().first().x() <= series[0]->points().first().x());
    QVERIFY(series[2]->points().last().x() >= series[0]->points().last().x());

    // Category 0: 2 right of 3 without Show Answer; category 1: 4 of 5.
    auto *bar0 = progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_0"));
    auto *bar1 = progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_1"));
    QVERIFY(bar0 && bar1);
    QCOMPARE(bar0->value(), 66);
    QCOMPARE(labelText(progress, "lblReadiness_0"), QStringLiteral("not yet"));
    QCOMPARE(bar1->value(), 80);
    QCOMPARE(labelText(progress, "lblReadiness_1"), QStringLiteral("ready"));
    QCOMPARE(bar1->accessibleDescription(), QStringLiteral("80 % right (4 of 5 answers); 76 % needed: ready"));
}

void ProgressWindowTest::exportsAttemptsAndQuestions()
{
    FixtureBank fixture;
    history::AttemptRecord plain = attempt(1, "2026-03-01T10:00:00Z", 769, {answer(1, 12, 0, true), answer(2, 30, 2, false)});
    plain.candidate = QStringLiteral("Smith, \"Jo\"");
    history::AttemptRecord helped = attempt(2, "2026-03-02T10:00:00Z", 500, {answer(1, 7, 1, true, true)}, true);
    helped.pauses = 2;
    helped.pausedSeconds = 75;
    helped.candidate = QStringLiteral("=HYPERLINK(\"http://example.test\")"); // plain text in a spreadsheet
    addToHistory({plain, helped});

    DialogRecorder dialogs;
    const QString chosen = fixture.path() + QStringLiteral("/my progress");
    dialogs.saveNames.enqueue(chosen);
    ui::FormBase *progress = openProgress();
    click(progress, "cmdExportCsv");

    const QString attemptsPath = chosen + QStringLiteral(".csv");
    const QString questionsPath = chosen + QStringLiteral("-questions.csv");
    QCOMPARE(fileText(attemptsPath),
             QStringLiteral("attempt,started,ended,exam,retake,name,score,result,seconds_used,paused_seconds,pauses,"
                            "show_answer_questions,assisted\r\n"
                            "1,2026-03-01T08:57:57Z,2026-03-01T10:00:00Z,1,no,\"Smith, \"\"Jo\"\"\",769,pass,3723,0,0,0,no\r\n"
                            "2,2026-03-02T08:57:57Z,2026-03-02T10:00:00Z,2,yes,"
                            "\"'=HYPERLINK(\"\"http://example.test\"\")\",500,fail,3723,75,2,1,yes\r\n"));
    QCOMPARE(fileText(questionsPath), QStringLiteral("attempt,position,question_id,category,marked,right,show_answer\r\n"
                                                     "1,1,12,0,1,yes,no\r\n"
                                                     "1,2,30,2,2,no,no\r\n"
                                                     "2,1,7,1,1,yes,yes\r\n"));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("The attempts were saved to %1 and their questions to %2.")
                                           .arg(QDir::toNativeSeparators(attemptsPath), QDir::toNativeSeparators(questionsPath)));

    // A folder that does not exist: told, nothing claimed.
    dialogs.saveNames.enqueue(fixture.path() + QStringLiteral("/missing/progress.csv"));
    click(progress, "cmdExportCsv");
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY2(dialogs.messages[1].text.startsWith(QStringLiteral("The history could not be exported. The file ")),
             qPrintable(dialogs.messages[1].text));
    QCOMPARE(dialogs.messages[1].icon, platform::Icon::Warning);
}

void ProgressWindowTest::deleteHistoryAsksFirst()
{
    FixtureBank fixture;
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 769, wrongOn({1, 2}))});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    auto *model = progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model();

    dialogs.answers.enqueue(platform::Answer::No);
    click(progress, "cmdDeleteHistory");
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Delete every recorded attempt? This cannot be undone."));
    QCOMPARE(dialogs.messages[0].defaultAnswer, platform::Answer::No);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(recordedAttempts().size(), 1);

    dialogs.answers.enqueue(platform::Answer::Yes);
    click(progress, "cmdDeleteHistory");
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(recordedAttempts().size(), 0);
    QCOMPARE(chartSeries(progress).size(), 1); // the pass mark alone
    QVERIFY(!progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_0")));
}

// Wrong in the last three attempts of exam 1 and still in its bank: 1-5.
// Not taken: an older attempt's 80, a retake's 6, exam 2's 7, and 200, which
// the bank no longer holds.
void ProgressWindowTest::retakeAsksWhatWasWrongLately()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 700, wrongOn({80})),
                  attempt(1, "2026-03-02T10:00:00Z", 700, wrongOn({1, 2, 3})),
                  attempt(1, "2026-03-03T10:00:00Z", 700, wrongOn({3, 4})),
                  attempt(1, "2026-03-04T10:00:00Z", 700, wrongOn({6}), true),
                  attempt(1, "2026-03-05T10:00:00Z", 700, wrongOn({5, 200})),
                  attempt(2, "2026-03-06T10:00:00Z", 700, wrongOn({7}))});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    auto *exams = progress->findChild<QComboBox *>(QStringLiteral("cboRetakeExam"));
    QCOMPARE(exams->currentText(), QStringLiteral("Exam #2")); // the latest attempt's
    exams->setCurrentIndex(exams->findData(1));
    click(progress, "cmdRetake");

    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Retake 5 questions of Exam #1 that you answered wrongly in its "
                                                      "last three attempts? You will have 7 minutes."));
    ui::FormBase *exam = visibleWindow("Form211");
    QVERIFY(exam);
    QVERIFY(!visibleWindow("Form1") && !visibleWindow("frmProgress"));
    QCOMPARE(exam->windowTitle(), QStringLiteral("Exam #1"));
    QCOMPARE(examState().CandidateName, QStringLiteral("Alice"));
    std::set<int> drawn;
    for (const QList<QVariant> &row : fixture.rows(QStringLiteral("SELECT ID FROM tblRandom ORDER BY sl_no")))
        drawn.insert(row[0].toInt());
    QCOMPARE(drawn, (std::set<int>{1, 2, 3, 4, 5}));
    QCOMPARE(exam->findChild<data::RecordView *>(QStringLiteral("iis"))->recordCount(), 5);
    QMetaObject::invokeMethod(exam->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout", Qt::DirectConnection);
    QCOMPARE(labelText(exam, "lblClock"), QStringLiteral("00:06:59"));

    // Three of the five answered right: 600 out of 1000 on the usual sheet.
    for (int i = 0; i < 3; ++i) {
        const int id = questionOnScreen(exam);
        choose(exam, id % 4 + 1);
        click(exam, "CmdNextQ");
    }
    QCOMPARE(labelText(exam, "LblRec_Count"), QStringLiteral("4"));
    click(exam, "cmdEndExam");
    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("600/1000"));
    const history::AttemptRecord recorded = recordedAttempts().last();
    QVERIFY(recorded.retake);
    QCOMPARE(recorded.exam, 1);
    QCOMPARE(recorded.score, 600);
    QCOMPARE(recorded.questionCount, 5);

    // The next ordinary exam has its usual count and time again.
    click(sheet, "CmdExit");
    settle();
    examState().SelectedExam = 1;
    exam = ui::windows().show(QStringLiteral("Form211"));
    QCOMPARE(exam->findChild<data::RecordView *>(QStringLiteral("iis"))->recordCount(), 65);
    QMetaObject::invokeMethod(exam->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout", Qt::DirectConnection);
    QCOMPARE(labelText(exam, "lblClock"), QStringLiteral("01:29:59"));
}

// As with any exam, a retake does not start on a question database that
// cannot take the answers.
void ProgressWindowTest::retakeRefusedWhereAnswersCannotBeSaved()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 700, wrongOn({1, 2}))});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    {
        ReadOnly readOnly(fixture.databasePath());
        click(progress, "cmdRetake");
    }
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages[0].text.startsWith(QStringLiteral("The exam cannot be started: the question database ")),
             qPrintable(dialogs.messages[0].text));
    QVERIFY(!visibleWindow("Form211"));
    QVERIFY(visibleWindow("frmProgress"));
}

void ProgressWindowTest::retakeNeverExceedsTheUsualCount_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("minutes");
    QTest::newRow("fewer than an exam: all of them") << 64 << 64 << 89;
    QTest::newRow("exactly an exam") << 65 << 65 << 90;
    QTest::newRow("more than an exam: a random 65") << 80 << 65 << 90;
}

void ProgressWindowTest::retakeNeverExceedsTheUsualCount()
{
    QFETCH(int, wrong);
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    QList<history::AnswerRecord> answers;
    for (int id = 1; id <= wrong; ++id)
        answers << answer(id, id, id % 3, false);
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 0, answers)});
    ScriptedRandom random({0.9, 0.1, 0.5, 0.3, 0.7});

    history::HistoryStore store(history::historyFilePath());
    QString error;
    QVERIFY(store.open(&error));
    history::RetakeChoice choice;
    QVERIFY2(history::chooseRetake(store, fixture.databasePath(), 1, &choice, &error), qPrintable(error));
    QTEST(int(choice.questionIds.size()), "asked");
    QTEST(choice.minutes, "minutes");
    const std::set<int> distinct(choice.questionIds.begin(), choice.questionIds.end());
    QCOMPARE(distinct.size(), size_t(choice.questionIds.size()));
    QVERIFY(*distinct.begin() >= 1 && *distinct.rbegin() <= wrong);
    QVERIFY(!std::is_sorted(choice.questionIds.begin(), choice.questionIds.end())); // in random order
    QCOMPARE(random.seeds, 1);
}

void ProgressWindowTest::nothingToRetakeIsSaid()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 1000, {answer(1, 1, 0, true)})});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    click(progress, "cmdRetake");
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("There is nothing to retake for Exam #1: no question of it was "
                                                      "answered wrongly in its last three attempts."));
    QVERIFY(visibleWindow("frmProgress"));
    QVERIFY(!visibleWindow("Form211"));
    QCOMPARE(attemptLog().stage(), AttemptLog::Stage::Idle);
}

void ProgressWindowTest::retakeTimeInProportion_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("minutes");
    QTest::newRow("a whole exam") << 65 << 90;
    QTest::newRow("one question: rounded up") << 1 << 2;
    QTest::newRow("13 questions: exactly 18") << 13 << 18;
    QTest::newRow("14 questions: 19.38 up to 20") << 14 << 20;
}

void ProgressWindowTest::retakeTimeInProportion()
{
    QFETCH(int, questions);
    QTEST(history::retakeMinutes(questions), "minutes");
}

QTEST_MAIN(ProgressWindowTest)
#include "test_progress_window.moc"
