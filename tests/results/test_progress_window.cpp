/*
 * Drives the Progress window end to end over a history that each test writes with addToHistory,
 * beside a FixtureBank question database. It covers the menu entry and keyboard access, the
 * attempts table, score chart and readiness bars, filtering by candidate, a history file that
 * cannot be read or is gone, CSV export, deleting, and the retakes that open Form211 with a drawn
 * set of questions. The helpers in the anonymous namespace read back the table model, chart series
 * and exported files. DialogRecorder captures every message and hands out queued answers and save
 * names, so a test must enqueue them before the click that asks.
 */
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
#include <QStringDecoder>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChartView>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QSqlDatabase>
#include <QSqlQuery>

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
    void summaryLeadsWithTheLastUnaidedExams_data();
    void summaryLeadsWithTheLastUnaidedExams();
    void twoCandidatesAreShownOneAtATime();
    void objectivesUnfoldUnderTheirCategory();
    void readFailureIsToldInTheWindow_data();
    void readFailureIsToldInTheWindow();
    void fileDeletedWhileRunningIsToldNotReplaced();
    void longHistoryAndLongNamesStayReadable();
    void exportsAttemptsCategoriesAndQuestions();
    void exportAsksForEveryFileItWouldReplace_data();
    void exportAsksForEveryFileItWouldReplace();
    void deleteHistoryAsksFirst();
    void retakeAsksWhatWasWrongLately();
    void retakeSaysWhenItTakesUnansweredQuestions_data();
    void retakeSaysWhenItTakesUnansweredQuestions();
    void retakeFlaggedTakesTheLastAttemptsFlags();
    void retakeRefusedWhereAnswersCannotBeSaved();
    void retakeNeverExceedsTheUsualCount_data();
    void retakeNeverExceedsTheUsualCount();
    void nothingToRetakeIsSaid();
    void retakeTimeInProportion_data();
    void retakeTimeInProportion();
};

namespace {

// Opens the window the way a user does, through Form1's Progress action. The result is whatever
// visibleWindow finds, so a window that failed to show comes back as that lookup's result.
ui::FormBase *openProgress()
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->findChild<QAction *>(QStringLiteral("menuFileSubProgress"))->trigger();
    return visibleWindow("frmProgress");
}

QString cellText(ui::FormBase *progress, int row, int column)
{
    // Reads the model behind the table, not what the view paints, with the display role.
    const QAbstractItemModel *model = progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model();
    return model->index(row, column).data().toString();
}

QList<QXYSeries *> chartSeries(ui::FormBase *progress)
{
    QList<QXYSeries *> result;
    // qobject_cast gives null for a series that is not an XY series, so such a series would appear
    // as a null entry.
    for (QAbstractSeries *series : progress->findChild<QChartView *>(QStringLiteral("chtScores"))->chart()->series())
        result << qobject_cast<QXYSeries *>(series);
    return result;
}

QList<int> yValues(const QXYSeries *series)
{
    QList<int> values;
    // Truncates each y to an int. The chart's scores and pass mark are whole numbers.
    for (const QPointF &point : series->points())
        values << int(point.y());
    return values;
}

// The text of a file, a byte-order mark kept as U+FEFF.
QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    // The export tests compare the byte-order mark as part of the expected text, so it must
    // survive decoding as a character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(file.readAll());
}

QPushButton *pushButton(ui::FormBase *form, const char *name)
{
    return form->findChild<QPushButton *>(QString::fromUtf8(name));
}

int tableRows(ui::FormBase *progress)
{
    return progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model()->rowCount();
}

QList<history::AnswerRecord> wrongOn(std::initializer_list<int> ids)
{
    QList<history::AnswerRecord> answers;
    // Positions run 1, 2, … in the order given, the category is id % 3, and every answer is wrong.
    // For example, {1, 5} gives questions 1 and 5 at positions 1 and 2, in categories 1 and 2.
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
    // Exactly five File-menu actions: three entries, a separator, then Progress.
    QCOMPARE(review.size(), 5);
    QVERIFY(review[3]->isSeparator());
    QCOMPARE(review[4]->objectName(), QStringLiteral("menuFileSubProgress"));
    QCOMPARE(review[4]->text(), QStringLiteral("&Progress..."));

    ui::FormBase *progress = openProgress();
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), QStringLiteral("Progress"));
    // Progress opens beside the main window, not in its place.
    QVERIFY(main->isVisible());
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(labelText(progress, "lblSummary"),
             QStringLiteral("No exam has been recorded yet. Every exam appears here once its score sheet has been shown."));

    // Every control the keyboard reaches has a name for screen readers.
    QStringList reached;
    for (QWidget *widget : progress->findChildren<QWidget *>()) {
        // Only widgets a user can tab to are checked.
        if (!widget->isVisibleTo(progress) || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue; // a widget with a focus proxy hands its focus on
        // Each reached widget must have an accessibility interface with a non-empty name. The
        // failure message names the object and its class.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                 qPrintable(widget->objectName() + QLatin1Char(' ') + QString::fromUtf8(widget->metaObject()->className())));
        reached << widget->objectName();
    }
    // Each of these controls must be among those reached by Tab.
    for (const char *name : {"cboCandidate", "grdAttempts", "chtScores", "cboRetakeExam", "cmdRetake", "cmdRetakeFlagged",
                             "cmdExportCsv", "cmdDeleteHistory", "cmdClose"})
        QVERIFY2(reached.contains(QString::fromUtf8(name)), name);
    QCOMPARE(progress->findChild<QPushButton *>(QStringLiteral("cmdRetake"))->text(), QStringLiteral("Retake Wrong Answers"));
    QCOMPARE(progress->findChild<QPushButton *>(QStringLiteral("cmdRetakeFlagged"))->text(), QStringLiteral("Retake Flagged"));
    // Nothing to export, delete or retake yet.
    for (const char *name : {"cmdRetake", "cmdRetakeFlagged", "cmdExportCsv", "cmdDeleteHistory"})
        QVERIFY2(!pushButton(progress, name)->isEnabled(), name);

    // Escape closes Progress and leaves Form1 showing.
    QTest::keyClick(progress, Qt::Key_Escape);
    QVERIFY(!progress->isVisible());
    QVERIFY(main->isVisible());
    // Space on the focused Close button closes too.
    progress = openProgress();
    // Opened afresh, because the first instance was closed by Escape.
    auto *close = progress->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Space);
    QVERIFY(!progress->isVisible());
}

// Of Alice's five attempts only the two unaided exams make the summary and
// the trend's lines; the assisted ones are markers of their own, the retake
// is listed with its score but judged by nothing, and readiness counts
// neither the retake nor the answers after Show Answer.
void ProgressWindowTest::showsAttemptsTrendAndReadiness()
{
    FixtureBank fixture;
    DialogRecorder dialogs;
    // Category 0 gets 14 right and 6 wrong, giving the bar's 14 of 20. Category 1 gets five right
    // answers, starting at position 21.
    QList<history::AnswerRecord> firstAnswers = answersOf(0, 14, 6);
    firstAnswers << answersOf(1, 5, 0, 21);
    history::AttemptRecord first = attempt(1, "2026-03-01T10:00:00Z", 600, firstAnswers);
    // Exam 2 and no answers, unaided, with a score below the pass mark.
    history::AttemptRecord second = attempt(2, "2026-03-02T10:00:00Z", 700);
    history::AttemptRecord paused = attempt(1, "2026-03-03T10:00:00Z", 769);
    // A single pause makes this attempt assisted although its 769 passes 760.
    paused.pauses = 1;
    paused.pausedSeconds = 60;
    // The last argument marks a retake: listed with its 900, but with an empty result, no point on
    // the trend and no answers counted.
    history::AttemptRecord retake = attempt(1, "2026-03-04T10:00:00Z", 900, answersOf(0, 6, 0), true);
    QList<history::AnswerRecord> peekedAnswers = answersOf(0, 0, 1);
    // One question answered after Show Answer makes the whole attempt assisted and leaves that
    // answer out of readiness.
    peekedAnswers[0].showAnswer = true;
    history::AttemptRecord peeked = attempt(1, "2026-03-05T10:00:00Z", 800, peekedAnswers);
    addToHistory({first, second, paused, retake, peeked});

    ui::FormBase *progress = openProgress();
    QVERIFY(progress);
    QVERIFY(dialogs.messages.isEmpty());
    // Only the unaided 600 and 700 count: (600 + 700) / 2 = 650, which is 760 − 650 = 110 below.
    // Category index 0 is shown as "Category 1", at 14 / 20 = 70 %.
    QCOMPARE(labelText(progress, "lblSummary"), QStringLiteral("Your last 2 exams average 650, 110 below the pass mark.\n"
                                                               "Study next: Category 1 (70\u00A0% of 20 answers)."));
    // Newest first: exam, name, score, result, time used, assisted.
    const QStringList expected[] = {
        {"Exam #1", "Alice", "800/1000", "Pass", "01:02:03", "assisted"},
        {"Exam #1 retake", "Alice", "900/1000", "", "01:02:03", ""},
        {"Exam #1", "Alice", "769/1000", "Pass", "01:02:03", "assisted"},
        {"Exam #2", "Alice", "700/1000", "Fail", "01:02:03", ""},
        {"Exam #1", "Alice", "600/1000", "Fail", "01:02:03", ""},
    };
    QCOMPARE(tableRows(progress), 5);
    for (int row = 0; row < 5; ++row) {
        // Column 0 is only required to be non-empty. Columns 1 to 6 are compared with the expected
        // rows.
        QVERIFY(!cellText(progress, row, 0).isEmpty());
        for (int column = 1; column < 7; ++column)
            QCOMPARE(cellText(progress, row, column), expected[row][column - 1]);
    }

    // A line per exam through the unaided exams, the assisted ones marked
    // apart and named so in the legend, and the pass mark across.
    const QList<QXYSeries *> series = chartSeries(progress);
    // Four series in this order: a line each for exams 1 and 2, the assisted scatter, and the pass
    // mark.
    QCOMPARE(series.size(), 4);
    QCOMPARE(series[0]->name(), QStringLiteral("Exam #1"));
    QCOMPARE(yValues(series[0]), QList<int>{600});
    QCOMPARE(series[1]->name(), QStringLiteral("Exam #2"));
    QCOMPARE(yValues(series[1]), QList<int>{700});
    QVERIFY(qobject_cast<QScatterSeries *>(series[2]));
    QCOMPARE(series[2]->name(), QStringLiteral("Assisted (Show Answer or pause)"));
    // The paused 769 and the peeked 800 are plotted only here, not on exam 1's line.
    QCOMPARE(yValues(series[2]), (QList<int>{769, 800}));
    QCOMPARE(series[3]->name(), QStringLiteral("Pass mark 760"));
    QCOMPARE(yValues(series[3]), (QList<int>{760, 760}));
    // The pass-mark line spans at least from the first exam point to the last assisted point.
    QVERIFY(series[3]->points().first().x() <= series[0]->points().first().x());
    QVERIFY(series[3]->points().last().x() >= series[2]->points().last().x());
    // Ticks at round times, none after the last attempt.
    auto *axisX = qobject_cast<QCategoryAxis *>(
        progress->findChild<QChartView *>(QStringLiteral("chtScores"))->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axisX);
    QVERIFY(axisX->count() >= 2);
    for (const QString &label : axisX->categoriesLabels()) {
        // Each category label's end value is a time in milliseconds. It must fall at midnight and
        // no later than the last attempt's end.
        const QDateTime tick = QDateTime::fromMSecsSinceEpoch(qint64(axisX->endValue(label)));
        QCOMPARE(tick.time(), QTime(0, 0));
        QVERIFY(tick <= utcTime("2026-03-05T10:00:00Z"));
    }

    // Category 0: 14 right of 20, the retake's six and the peeked one not
    // counted; category 1: five answers, too few for a verdict.
    auto *bar0 = progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_0"));
    QVERIFY(bar0);
    // 14 of 20 is 70 %, short of the 76 % needed, hence "not yet".
    QCOMPARE(bar0->value(), 70);
    QCOMPARE(labelText(progress, "lblReadiness_0"), QStringLiteral("not yet"));
    QCOMPARE(bar0->accessibleDescription(), QStringLiteral("70 % right (14 of 20 answers); 76 % needed: not yet"));
    QCOMPARE(labelText(progress, "lblReadiness_1"), QStringLiteral("too early to judge"));
    QCOMPARE(labelText(progress, "lblAnswers_1"), QStringLiteral("5 answers"));
    // Five answers are under the 20 a verdict needs, so bar 1 is disabled.
    QVERIFY(!progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_1"))->isEnabled());
    // A question database without a syllabus has no objectives to unfold.
    QVERIFY(!progress->findChild<QToolButton *>(QStringLiteral("cmdObjectives_0")));
}

// Under a category, its objectives by the same rule: only exams' answers
// count, a verdict needs 20 of them, and an objective not asked says so.
void ProgressWindowTest::objectivesUnfoldUnderTheirCategory()
{
    FixtureBank fixture(2);
    std::vector<FixtureQuestion> questions;
    // Forty single-answer questions, all in category 0, each with option 1 right.
    for (int id = 1; id <= 40; ++id)
        questions.push_back({id, 0, QStringLiteral("single_answer"), {1}, {}});
    fixture.addQuestions(1, questions);
    fixture.addSyllabus(3); // c0.o0: IDs 3, 6, ...; c0.o1: 1, 4, ...; c0.o2: 2, 5, ...
    QList<history::AnswerRecord> answers;
    for (int id = 1; id <= 40; ++id)
        answers << answer(id, id, 0, id % 3 != 2 || id <= 20); // c0.o2 wrong from 23 on
    QList<history::AnswerRecord> retakeAnswers;
    // The retake's wrong answers on 3, 6 and 9 must not count toward c0.o0.
    for (int id : {3, 6, 9})
        retakeAnswers << answer(int(retakeAnswers.size()) + 1, id, 0, false);
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 800, answers), attempt(1, "2026-03-02T10:00:00Z", 0, retakeAnswers, true)});

    ui::FormBase *progress = openProgress();
    auto *unfold = progress->findChild<QToolButton *>(QStringLiteral("cmdObjectives_0"));
    QVERIFY(unfold);
    QCOMPARE(unfold->accessibleName(), QStringLiteral("Objectives of Category 1"));
    // Objective bars do not exist until the category is unfolded.
    QVERIFY(!progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_c0.o0")));
    unfold->click();
    // 13, 14 and 13 answers (the retake's three not counted): too few to judge any.
    const struct {
        const char *objective, *answers, *verdict;
    } expected[] = {{"c0.o0", "13 answers", "too early to judge"},
                    {"c0.o1", "14 answers", "too early to judge"},
                    {"c0.o2", "13 answers", "too early to judge"}};
    for (const auto &row : expected) {
        QCOMPARE(labelText(progress, qPrintable(QStringLiteral("lblAnswers_%1").arg(QLatin1String(row.objective)))),
                 QString::fromUtf8(row.answers));
        QCOMPARE(labelText(progress, qPrintable(QStringLiteral("lblReadiness_%1").arg(QLatin1String(row.objective)))),
                 QString::fromUtf8(row.verdict));
    }
    // A second click folds the objectives again. Their bars stay created but hidden.
    unfold->click();
    QVERIFY(!progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_c0.o0"))->isVisible());

    // Twenty more answers on each: now judged, c0.o2 below the line.
    QList<history::AnswerRecord> more;
    // Two rounds over all forty questions: every c0.o0 and c0.o1 answer is right, and every c0.o2
    // answer is wrong.
    for (int round = 0; round < 2; ++round)
        for (int id = 1; id <= 40; ++id)
            more << answer(int(more.size()) + 1, id, 0, id % 3 != 2);
    addToHistory({attempt(1, "2026-03-03T10:00:00Z", 900, more)});
    // Dropped so that reopening builds the window from the enlarged history.
    ui::windows().discard(QStringLiteral("frmProgress"));
    progress = openProgress();
    progress->findChild<QToolButton *>(QStringLiteral("cmdObjectives_0"))->click();
    QCOMPARE(labelText(progress, "lblReadiness_c0.o0"), QStringLiteral("ready"));
    // c0.o0: 13 + 2 × 13 = 39 answers, all right.
    QCOMPARE(labelText(progress, "lblAnswers_c0.o0"), QStringLiteral("39 of 39"));
    QCOMPARE(labelText(progress, "lblReadiness_c0.o2"), QStringLiteral("not yet"));
    // c0.o2: 39 answers, of which only the first exam's 2, 5, 8, 11, 14, 17 and 20 were right, so
    // 7.
    QCOMPARE(labelText(progress, "lblAnswers_c0.o2"), QStringLiteral("7 of 39"));
}

void ProgressWindowTest::summaryLeadsWithTheLastUnaidedExams_data()
{
    // Scores oldest first; a negative one was assisted, 2000 + n a retake.
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QString>("summary");
    // The oldest 900 is left out. (640 + 660 + 659) / 3 = 653, which is 107 below 760.
    QTest::newRow("three below") << QList<int>{900, 640, 660, 659}
                                 << QStringLiteral("Your last 3 exams average 653, 107 below the pass mark.");
    // (700 + 780 + 801) / 3 = 760.33, which rounds to exactly the pass mark.
    QTest::newRow("rounded to the pass mark") << QList<int>{700, 780, 801}
                                              << QStringLiteral("Your last 3 exams average 760, exactly the pass mark.");
    // −1000 is assisted and 2990 is a retake scoring 990. The last three unaided scores are 800,
    // 820 and 840, averaging 820, which is 60 above.
    QTest::newRow("assisted and retakes left out")
        << QList<int>{800, 820, -1000, 2990, 840} << QStringLiteral("Your last 3 exams average 820, 60 above the pass mark.");
    QTest::newRow("one exam") << QList<int>{500} << QStringLiteral("Your last exam scored 500, 260 below the pass mark.");
    QTest::newRow("none unaided") << QList<int>{-900}
                                  << QStringLiteral("No exam taken without Show Answer or a pause yet: such an exam gives the "
                                                    "first figure against the pass mark of 760.");
}

void ProgressWindowTest::summaryLeadsWithTheLastUnaidedExams()
{
    QFETCH(QList<int>, scores);
    FixtureBank fixture;
    QList<history::AttemptRecord> attempts;
    QDateTime ended = utcTime("2026-04-01T10:00:00Z");
    for (int score : scores) {
        // The score is abs(score) % 2000, so −1000 becomes 1000 and 2990 becomes 990. Scores of
        // 2000 or more are recorded as retakes.
        history::AttemptRecord a = attempt(1, "2026-04-01T10:00:00Z", std::abs(score) % 2000, {}, score >= 2000);
        // Each attempt ends one day after the one before, from 2 April on, so list order is age
        // order.
        a.ended = ended = ended.addDays(1);
        // Thirty paused seconds are enough to make an attempt assisted.
        a.pausedSeconds = score < 0 ? 30 : 0;
        attempts << a;
    }
    addToHistory(attempts);
    ui::FormBase *progress = openProgress();
    QTEST(labelText(progress, "lblSummary").section(QLatin1Char('\n'), 0, 0), "summary");
    // No attempt carries answers, so the second line is always the too-early note.
    QCOMPARE(labelText(progress, "lblSummary").section(QLatin1Char('\n'), 1),
             QStringLiteral("Too early to judge any category: each needs 20 answers from exams."));
}

// A family PC: Alice and then Bob typed their names. Bob, the last, is shown
// first; each sees only their own attempts, readiness and retakes.
void ProgressWindowTest::twoCandidatesAreShownOneAtATime()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    QList<history::AnswerRecord> bobsAnswers;
    // Bob's 25 answers are all wrong, on questions 30 to 54 in category 0. That is enough for a
    // verdict: "not yet".
    for (int i = 0; i < 25; ++i)
        bobsAnswers << answer(i + 1, 30 + i, 0, false);
    // Alice has two attempts with four wrong answers between them, too few to judge. Bob's single
    // attempt is the latest.
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 700, wrongOn({1, 2})),
                  attempt(1, "2026-03-02T10:00:00Z", 600, wrongOn({1, 5})),
                  attempt(1, "2026-03-03T10:00:00Z", 300, bobsAnswers, false, QStringLiteral("Bob"))});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    auto *candidates = progress->findChild<QComboBox *>(QStringLiteral("cboCandidate"));
    QCOMPARE(candidates->count(), 2);
    // The candidate of the latest attempt comes first and is selected.
    QCOMPARE(candidates->itemText(0), QStringLiteral("Bob"));
    QCOMPARE(candidates->itemText(1), QStringLiteral("Alice"));
    QCOMPARE(candidates->currentText(), QStringLiteral("Bob"));
    QCOMPARE(tableRows(progress), 1);
    QCOMPARE(cellText(progress, 0, 3), QStringLiteral("300/1000"));
    QCOMPARE(labelText(progress, "lblReadiness_0"), QStringLiteral("not yet"));
    // No is queued, so only the question is shown and no retake starts.
    dialogs.answers.enqueue(platform::Answer::No);
    click(progress, "cmdRetake");
    // 25 × 90 / 65 = 34.6, rounded up to 35 minutes.
    QCOMPARE(dialogs.messages.last().text, QStringLiteral("Retake 25 questions of Exam #1 that you answered wrongly in its "
                                                          "last three attempts? You will have 35 minutes."));

    candidates->setCurrentIndex(1);
    QCOMPARE(tableRows(progress), 2);
    QCOMPARE(cellText(progress, 0, 2), QStringLiteral("Alice"));
    QCOMPARE(cellText(progress, 1, 2), QStringLiteral("Alice"));
    QCOMPARE(labelText(progress, "lblSummary").section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Your last 2 exams average 650, 110 below the pass mark."));
    QCOMPARE(labelText(progress, "lblReadiness_0"), QStringLiteral("too early to judge"));
    dialogs.answers.enqueue(platform::Answer::Yes);
    click(progress, "cmdRetake");
    // Alice's distinct wrong questions are 1, 2 and 5. 3 × 90 / 65 = 4.15, rounded up to 5
    // minutes.
    QCOMPARE(dialogs.messages.last().text, QStringLiteral("Retake 3 questions of Exam #1 that you answered wrongly in its "
                                                          "last three attempts? You will have 5 minutes."));
    QVERIFY(visibleWindow("Form211"));
    // The retake runs under the candidate shown in the list, not Bob, the latest.
    QCOMPARE(examState().CandidateName, QStringLiteral("Alice"));
    std::set<int> drawn;
    for (const QList<QVariant> &row : fixture.rows(QStringLiteral("SELECT ID FROM tblRandom")))
        drawn.insert(row[0].toInt());
    // A set is used because only the drawn IDs matter, not their order. Question 1, wrong twice,
    // is drawn once.
    QCOMPARE(drawn, (std::set<int>{1, 2, 5}));
}

void ProgressWindowTest::readFailureIsToldInTheWindow_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    // retry is whether Retry is offered. moveAside is whether the file may be moved aside and a
    // new history started.
    QTest::addColumn<bool>("retry");
    QTest::addColumn<bool>("moveAside");
    QTest::newRow("junk") << QStringLiteral("junk") << QStringLiteral("The progress history could not be read") << false << true;
    QTest::newRow("another program's database")
        << QStringLiteral("foreign") << QStringLiteral("The progress history could not be read") << false << true;
    QTest::newRow("newer schema") << QStringLiteral("newer")
                                  << QStringLiteral("The progress history was written by a newer version of the program")
                                  << false << true;
    QTest::newRow("locked by another program") << QStringLiteral("locked")
                                               << QStringLiteral("The progress history could not be read") << true << false;
}

// The window says what failed instead of "No exam has been recorded yet",
// touches nothing, offers a retry where one can pass, and otherwise keeps
// the file under a dated name and starts anew.
void ProgressWindowTest::readFailureIsToldInTheWindow()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    QFETCH(bool, retry);
    QFETCH(bool, moveAside);
    FixtureBank fixture;
    const QString path = history::historyFilePath();
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 700)});
    std::unique_ptr<QSqlDatabase> other;
    // The file is removed so that the connection below creates a fresh database holding only a
    // table of its own.
    if (fault == QStringLiteral("foreign"))
        QVERIFY(QFile::remove(path));
    if (fault == QStringLiteral("junk")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of 'x' in place of the database.
        file.write(QByteArray(4096, 'x'));
    } else {
        // A second connection, named "other", to the same file that the program reads.
        other = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other")));
        other->setDatabaseName(path);
        QVERIFY(other->open());
        QSqlQuery query(*other);
        if (fault == QStringLiteral("foreign"))
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE photos (id)")));
        else if (fault == QStringLiteral("newer"))
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 9")));
        else
            QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    // No snapshot is taken for the locked file, so the unchanged-bytes check below is skipped in
    // that case.
    const QByteArray before = fault == QStringLiteral("locked") ? QByteArray() : fileBytes(path);
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    QVERIFY(progress);
    QVERIFY(dialogs.messages.isEmpty());
    // The failure text takes the summary's place instead of the "No exam has been recorded yet"
    // wording.
    QVERIFY(!progress->findChild<QLabel *>(QStringLiteral("lblSummary"))->isVisible());
    const QString text = labelText(progress, "lblFailure");
    QVERIFY2(text.startsWith(told), qPrintable(text));
    QVERIFY(text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(pushButton(progress, "cmdRetryRead")->isVisible(), retry);
    QCOMPARE(pushButton(progress, "cmdStartNewHistory")->isVisible(), moveAside);
    // With the history unreadable, nothing may act on it.
    for (const char *name : {"cmdDeleteHistory", "cmdExportCsv", "cmdRetake", "cmdRetakeFlagged"})
        QVERIFY2(!pushButton(progress, name)->isEnabled(), name);
    if (!before.isEmpty())
        QCOMPARE(fileBytes(path), before);

    if (retry) {
        // Releasing the lock lets the retry read the one recorded attempt.
        QSqlQuery(*other).exec(QStringLiteral("ROLLBACK"));
        click(progress, "cmdRetryRead");
        QVERIFY(progress->findChild<QFrame *>(QStringLiteral("fraFailure"))->isHidden());
        QCOMPARE(tableRows(progress), 1);
        QVERIFY(pushButton(progress, "cmdDeleteHistory")->isEnabled());
    }
    if (moveAside) {
        QCOMPARE(pushButton(progress, "cmdStartNewHistory")->text(), QStringLiteral("Move Aside and Start Anew"));
        click(progress, "cmdStartNewHistory");
        // The damaged file is kept beside the history under today's ISO date.
        const QString kept = QFileInfo(path).dir().filePath(
            QStringLiteral("history-damaged-%1.sqlite").arg(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("The history that could not be used was kept as %1. A new, empty "
                                                          "history starts now.")
                                               .arg(QDir::toNativeSeparators(kept)));
        // The moved-aside file must be byte for byte what was there before.
        QCOMPARE(fileBytes(kept), before);
        QCOMPARE(labelText(progress, "lblSummary"), QStringLiteral("No exam has been recorded yet. Every exam appears here "
                                                                   "once its score sheet has been shown."));
        // The new history takes attempts again.
        addToHistory({attempt(2, "2026-03-02T10:00:00Z", 800)});
        QCOMPARE(recordedAttempts().size(), 1);
    }
    if (other) {
        // The QSqlDatabase copy is destroyed before removeDatabase, so the connection is no longer
        // in use when it is removed.
        other->close();
        other.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
}

// Someone deletes history.sqlite while the program runs: the window says so
// rather than showing an empty history, and a new one starts only when asked.
void ProgressWindowTest::fileDeletedWhileRunningIsToldNotReplaced()
{
    FixtureBank fixture;
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 700)});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    QCOMPARE(tableRows(progress), 1);
    click(progress, "cmdClose");
    // Removed while the program runs, after the window has read it once.
    QVERIFY(QFile::remove(history::historyFilePath()));

    progress = openProgress();
    QCOMPARE(labelText(progress, "lblFailure"),
             QStringLiteral("The progress history is gone (%1): it was deleted or moved while the program ran. Until a new "
                            "history is started, exams are not recorded.")
                 .arg(QDir::toNativeSeparators(history::historyFilePath())));
    // Opening the window did not recreate the file on its own.
    QVERIFY(!QFileInfo::exists(history::historyFilePath()));
    QCOMPARE(pushButton(progress, "cmdStartNewHistory")->text(), QStringLiteral("Start a New History"));
    QVERIFY(!pushButton(progress, "cmdRetryRead")->isVisible());
    click(progress, "cmdStartNewHistory");
    // Only the explicit button creates a new history file.
    QVERIFY(QFileInfo::exists(history::historyFilePath()));
    QVERIFY(progress->findChild<QFrame *>(QStringLiteral("fraFailure"))->isHidden());
    QVERIFY(labelText(progress, "lblSummary").startsWith(QStringLiteral("No exam has been recorded yet.")));
    QVERIFY(dialogs.messages.isEmpty());
}

// 400 exams and a name of 10,000 characters: a few hundred chart points at
// most, and a table and candidate list that stay on screen.
void ProgressWindowTest::longHistoryAndLongNamesStayReadable()
{
    FixtureBank fixture;
    const QString longName = QString(10000, QLatin1Char('N'));
    QList<history::AttemptRecord> attempts;
    for (int n = 0; n < 400; ++n) {
        // Exams cycle through 1 to 3, scores alternate 0 and 1000 (odd n scores 1000), and every
        // attempt has the same 10,000-character name.
        history::AttemptRecord a = attempt(n % 3 + 1, "2026-01-01T10:00:00Z", n % 2 ? 1000 : 0, {}, false, longName);
        // Five hours apart, 400 attempts span 2000 hours, about 84 days. Daily means per exam
        // therefore stay near 84 × 3 points, within the 300 allowed.
        a.ended = a.ended.addSecs(qint64(n) * 5 * 3600);
        attempts << a;
    }
    addToHistory(attempts);
    ui::FormBase *progress = openProgress();
    QCOMPARE(tableRows(progress), 400);
    auto *table = progress->findChild<QTableView *>(QStringLiteral("grdAttempts"));
    // The name column is kept narrow, and the full name is shown in the tooltip.
    QVERIFY(table->columnWidth(2) < 300);
    QCOMPARE(table->model()->index(0, 2).data(Qt::ToolTipRole).toString(), longName);
    QVERIFY(progress->findChild<QComboBox *>(QStringLiteral("cboCandidate"))->sizeHint().width() < 400);
    QVERIFY(progress->width() <= 1060);
    int points = 0;
    for (QXYSeries *series : chartSeries(progress))
        points += int(series->count());
    QVERIFY2(points <= 300, qPrintable(QString::number(points)));
    QCOMPARE(progress->findChild<QChartView *>(QStringLiteral("chtScores"))->chart()->title(),
             QStringLiteral("Scores over time: daily means"));
    // The last row is read when it is scrolled to.
    table->scrollToBottom();
    // Newest first, so row 399 is n = 0, whose even n gave a score of 0.
    QCOMPARE(cellText(progress, 399, 3), QStringLiteral("0/1000"));
}

void ProgressWindowTest::exportsAttemptsCategoriesAndQuestions()
{
    FixtureBank fixture;
    // One right answer and one question left unanswered, in category 2.
    history::AttemptRecord plain = attempt(1, "2026-03-01T10:00:00Z", 769, {answer(1, 12, 0, true), unanswered(2, 30, 2)});
    // A comma, doubled quotes, a semicolon and non-ASCII letters force a quoted CSV field with
    // inner quotes doubled.
    plain.candidate = QStringLiteral("Smith, \"Jo\"; Jos\u00E9 \u00D1\u00FA\u00F1ez");
    // Each entry holds the category number, its name, right answers and total answers, as written
    // to the categories file.
    plain.categories = {{0, QStringLiteral("Networking"), 1, 1}, {2, QStringLiteral("Security; basics"), 0, 1}};
    plain.answers[0].flagged = true;
    history::AttemptRecord helped = attempt(2, "2026-03-02T10:00:00Z", 500, {answer(1, 7, 1, true, true)}, true);
    helped.pauses = 2;
    helped.pausedSeconds = 75;
    helped.candidate = QStringLiteral("  =HYPERLINK(\"http://example.test\")"); // plain text in a spreadsheet
    history::AttemptRecord wide = attempt(1, "2026-03-03T10:00:00Z", 100);
    // A fullwidth equals sign is prefixed with an apostrophe just like a plain one.
    wide.candidate = QStringLiteral("\uFF1DSUM(A1)");
    addToHistory({plain, helped, wide});

    DialogRecorder dialogs;
    // A name without an extension: ".csv" is added for the attempts file, and "-categories.csv"
    // and "-questions.csv" for the other two.
    const QString chosen = fixture.path() + QStringLiteral("/my progress");
    dialogs.saveNames.enqueue(chosen);
    ui::FormBase *progress = openProgress();
    click(progress, "cmdExportCsv");

    const QString bom = QStringLiteral("\uFEFF");
    const QString attemptsPath = chosen + QStringLiteral(".csv");
    const QString categoriesPath = chosen + QStringLiteral("-categories.csv");
    const QString questionsPath = chosen + QStringLiteral("-questions.csv");
    // Files start with a BOM and use CRLF line ends. started is ended minus the 3723 seconds
    // (01:02:03) used, hence 08:57:57. A retake's result reads "retake".
    QCOMPARE(fileText(attemptsPath),
             bom + QStringLiteral("attempt,started,ended,exam,retake,name,score,result,seconds_used,paused_seconds,pauses,"
                                  "show_answer_questions,flagged_questions,assisted\r\n"
                                  "1,2026-03-01T08:57:57Z,2026-03-01T10:00:00Z,1,no,"
                                  "\"Smith, \"\"Jo\"\"; Jos\u00E9 \u00D1\u00FA\u00F1ez\",769,pass,3723,0,0,0,1,no\r\n"
                                  "2,2026-03-02T08:57:57Z,2026-03-02T10:00:00Z,2,yes,"
                                  "\"'  =HYPERLINK(\"\"http://example.test\"\")\",500,retake,3723,75,2,1,0,yes\r\n"
                                  "3,2026-03-03T08:57:57Z,2026-03-03T10:00:00Z,1,no,'\uFF1DSUM(A1),100,fail,3723,0,0,0,0,no\r\n"));
    QCOMPARE(fileText(categoriesPath), bom + QStringLiteral("attempt,category,right,total,percent\r\n"
                                                            "1,Networking,1,1,100\r\n"
                                                            "1,\"Security; basics\",0,1,0\r\n"));
    QCOMPARE(fileText(questionsPath), bom + QStringLiteral("attempt,position,question_id,category,marked,right,show_answer,"
                                                           "flagged\r\n"
                                                           "1,1,12,Networking,1,yes,no,yes\r\n"
                                                           "1,2,30,\"Security; basics\",unanswered,no,no,no\r\n"
                                                           "2,1,7,Category 2,1,yes,yes,no\r\n"));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text,
             QStringLiteral("The attempts were saved to %1, their categories to %2 and their questions to %3.")
                 .arg(QDir::toNativeSeparators(attemptsPath), QDir::toNativeSeparators(categoriesPath),
                      QDir::toNativeSeparators(questionsPath)));

    // A folder that does not exist: told, nothing claimed.
    dialogs.saveNames.enqueue(fixture.path() + QStringLiteral("/missing/progress.csv"));
    click(progress, "cmdExportCsv");
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY2(dialogs.messages[1].text.startsWith(QStringLiteral("The history could not be exported. The file ")),
             qPrintable(dialogs.messages[1].text));
    // The failure is a warning and no success message claims saved files.
    QCOMPARE(dialogs.messages[1].icon, platform::Icon::Warning);
}

void ProgressWindowTest::exportAsksForEveryFileItWouldReplace_data()
{
    QTest::addColumn<QString>("chosen");   // as the file chooser returns it
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("question"); // with %1 for the folder
    // The chooser already asked about x.csv, so only the questions file beside it needs asking.
    QTest::newRow("the questions file beside x.csv")
        << QStringLiteral("x.csv") << QStringList{QStringLiteral("x-questions.csv")}
        << QStringLiteral("%1x-questions.csv already exists. Replace it?");
    // "report" becomes report.csv, a name the chooser never asked about.
    QTest::newRow("typed without its extension")
        << QStringLiteral("report") << QStringList{QStringLiteral("report.csv")}
        << QStringLiteral("%1report.csv already exists. Replace it?");
    // x.csv is left out of the question because the chooser asked about it.
    QTest::newRow("two beside the chosen one")
        << QStringLiteral("x.csv") << QStringList{QStringLiteral("x.csv"), QStringLiteral("x-categories.csv"), QStringLiteral("x-questions.csv")}
        << QStringLiteral("These files already exist: %1x-categories.csv, %1x-questions.csv. Replace them?");
}

// The chooser asked about the name it returned; every other file that would
// be replaced is asked about, and No leaves every file as it was.
void ProgressWindowTest::exportAsksForEveryFileItWouldReplace()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, present);
    QFETCH(QString, question);
    FixtureBank fixture;
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 700)});
    const QString folder = fixture.path() + QLatin1Char('/');
    for (const QString &name : present) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    dialogs.saveNames.enqueue(folder + chosen);
    // No is the answer, so every present file must keep its "kept" content.
    dialogs.answers.enqueue(platform::Answer::No);
    click(progress, "cmdExportCsv");
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, question.arg(QDir::toNativeSeparators(folder)));
    // The question defaults to No, so Enter replaces nothing.
    QCOMPARE(dialogs.messages[0].defaultAnswer, platform::Answer::No);
    for (const QString &name : present)
        QCOMPARE(fileText(folder + name), QStringLiteral("kept"));
    // Declining creates no file: the folder holds only the CSV files that were already present.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.csv")}).size(), present.size());

    dialogs.saveNames.enqueue(folder + chosen);
    dialogs.answers.enqueue(platform::Answer::Yes);
    click(progress, "cmdExportCsv");
    // The messages are the first question, the second question, and the saved notice.
    QCOMPARE(dialogs.messages.size(), 3);
    QVERIFY(dialogs.messages[2].text.startsWith(QStringLiteral("The attempts were saved to ")));
    for (const QString &name : present)
        QVERIFY(fileText(folder + name).startsWith(QStringLiteral("\uFEFFattempt,")));
}

void ProgressWindowTest::deleteHistoryAsksFirst()
{
    FixtureBank fixture;
    // One attempt with two wrong answers, so the window has a row and readiness bars to lose.
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 769, wrongOn({1, 2}))});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    auto *model = progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model();

    dialogs.answers.enqueue(platform::Answer::No);
    click(progress, "cmdDeleteHistory");
    QCOMPARE(dialogs.messages.size(), 1);
    // The confirmation names the whole history and defaults to No.
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Delete every recorded attempt? This cannot be undone."));
    QCOMPARE(dialogs.messages[0].defaultAnswer, platform::Answer::No);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(recordedAttempts().size(), 1);

    dialogs.answers.enqueue(platform::Answer::Yes);
    click(progress, "cmdDeleteHistory");
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(recordedAttempts().size(), 0);
    // An emptied chart keeps the pass-mark series alone.
    QCOMPARE(chartSeries(progress).size(), 1); // the pass mark alone
    QVERIFY(!pushButton(progress, "cmdDeleteHistory")->isEnabled());
    // Readiness bars are removed, not just cleared.
    QVERIFY(!progress->findChild<QProgressBar *>(QStringLiteral("barReadiness_0")));
}

// Wrong in the last three attempts of exam 1 and still in its bank: 1-5.
// Not taken: an older attempt's 80, a retake's 6, exam 2's 7, and 200, which
// the bank no longer holds.
void ProgressWindowTest::retakeAsksWhatWasWrongLately()
{
    FixtureBank fixture(3);
    // Exam 1 gets 90 questions, which holds 1 to 7 and 80 but not 200.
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
    // Selected by item data, the exam number, not by position in the list.
    exams->setCurrentIndex(exams->findData(1));
    click(progress, "cmdRetake");

    QCOMPARE(dialogs.messages.size(), 1);
    // 5 × 90 / 65 = 6.92, rounded up to 7 minutes.
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Retake 5 questions of Exam #1 that you answered wrongly in its "
                                                      "last three attempts? You will have 7 minutes."));
    ui::FormBase *exam = visibleWindow("Form211");
    QVERIFY(exam);
    // The retake replaces both the main and the Progress windows.
    QVERIFY(!visibleWindow("Form1") && !visibleWindow("frmProgress"));
    QCOMPARE(exam->windowTitle(), QStringLiteral("Exam #1"));
    QCOMPARE(examState().CandidateName, QStringLiteral("Alice"));
    std::set<int> drawn;
    for (const QList<QVariant> &row : fixture.rows(QStringLiteral("SELECT ID FROM tblRandom ORDER BY sl_no")))
        drawn.insert(row[0].toInt());
    QCOMPARE(drawn, (std::set<int>{1, 2, 3, 4, 5}));
    QCOMPARE(exam->findChild<data::RecordView *>(QStringLiteral("iis"))->recordCount(), 5);
    // One tick of the exam clock: 7:00 becomes 00:06:59.
    QMetaObject::invokeMethod(exam->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout", Qt::DirectConnection);
    QCOMPARE(labelText(exam, "lblClock"), QStringLiteral("00:06:59"));

    // Three of the five answered right: 600 out of 1000 on the usual sheet.
    for (int i = 0; i < 3; ++i) {
        const int id = questionOnScreen(exam);
        // Picks the right option for the first three questions and leaves the last two unanswered.
        choose(exam, id % 4 + 1);
        click(exam, "CmdNextQ");
    }
    // After three Next clicks, the record counter shows the fourth question.
    QCOMPARE(labelText(exam, "LblRec_Count"), QStringLiteral("4"));
    click(exam, "cmdEndExam");
    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    // Three of five right is scaled to 600 on the usual 1000-point sheet.
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("600/1000"));
    const history::AttemptRecord recorded = recordedAttempts().last();
    QVERIFY(recorded.retake);
    QCOMPARE(recorded.exam, 1);
    QCOMPARE(recorded.score, 600);
    // The recorded attempt is a retake of exam 1 over its five questions.
    QCOMPARE(recorded.questionCount, 5);

    // The next ordinary exam has its usual count and time again.
    click(sheet, "CmdExit");
    settle();
    examState().SelectedExam = 1;
    exam = ui::windows().show(QStringLiteral("Form211"));
    // An ordinary exam 1 again draws 65 questions with 90 minutes, 01:29:59 after one tick.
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
        // The database is read-only only while the click runs, and writable again once the scope
        // ends.
        ReadOnly readOnly(fixture.databasePath());
        click(progress, "cmdRetake");
    }
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages[0].text.startsWith(QStringLiteral("The exam cannot be started: the question database ")),
             qPrintable(dialogs.messages[0].text));
    QVERIFY(!visibleWindow("Form211"));
    // A refused retake leaves Progress open.
    QVERIFY(visibleWindow("frmProgress"));
}

void ProgressWindowTest::retakeNeverExceedsTheUsualCount_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("minutes");
    // 64 × 90 / 65 = 88.6, rounded up to 89 minutes.
    QTest::newRow("fewer than an exam: all of them") << 64 << 64 << 89;
    QTest::newRow("exactly an exam") << 65 << 65 << 90;
    // 80 wrong answers are capped at 65 questions, so the time is that of a full exam.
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

    // chooseRetake is called directly on the store, without the window.
    history::HistoryStore store(history::historyFilePath());
    QString error;
    QVERIFY(store.open(&error));
    history::RetakeChoice choice;
    QVERIFY2(history::chooseRetake(store, fixture.databasePath(), QStringLiteral("Alice"), 1, history::RetakeKind::WrongAnswers, &choice, &error), qPrintable(error));
    QTEST(int(choice.questionIds.size()), "asked");
    QTEST(choice.minutes, "minutes");
    const std::set<int> distinct(choice.questionIds.begin(), choice.questionIds.end());
    // No question is drawn twice.
    QCOMPARE(distinct.size(), size_t(choice.questionIds.size()));
    // Every drawn ID is one of the wrongly answered questions 1 to wrong.
    QVERIFY(*distinct.begin() >= 1 && *distinct.rbegin() <= wrong);
    // A sorted draw would mean the wrong answers were taken without shuffling.
    QVERIFY(!std::is_sorted(choice.questionIds.begin(), choice.questionIds.end())); // in random order
    // The random source must be seeded exactly once for the whole choice.
    QCOMPARE(random.seeds, 1);
}

void ProgressWindowTest::nothingToRetakeIsSaid()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    // A single right answer leaves nothing wrong or unanswered.
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 1000, {answer(1, 1, 0, true)})});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    click(progress, "cmdRetake");
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("There is nothing to retake for Exam #1: no question of it was "
                                                      "answered wrongly or left unanswered in its last three attempts."));
    QVERIFY(visibleWindow("frmProgress"));
    QVERIFY(!visibleWindow("Form211"));
    // The attempt log never left Idle, so no attempt was begun.
    QCOMPARE(attemptLog().stage(), AttemptLog::Stage::Idle);
}

void ProgressWindowTest::retakeSaysWhenItTakesUnansweredQuestions_data()
{
    QTest::addColumn<bool>("wrong");
    QTest::addColumn<QString>("which");
    QTest::newRow("both") << true << QStringLiteral("answered wrongly or left unanswered");
    QTest::newRow("only unanswered") << false << QStringLiteral("left unanswered");
}

void ProgressWindowTest::retakeSaysWhenItTakesUnansweredQuestions()
{
    QFETCH(bool, wrong);
    QFETCH(QString, which);
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    // One right answer and two unanswered; the wrong case adds a fourth, answered wrongly.
    QList<history::AnswerRecord> answers{answer(1, 1, 0, true), unanswered(2, 2, 1), unanswered(3, 3, 2)};
    if (wrong)
        answers << answer(4, 4, 0, false);
    addToHistory({attempt(1, "2026-03-01T10:00:00Z", 15, answers)});
    DialogRecorder dialogs;
    dialogs.answers.enqueue(platform::Answer::No);
    ui::FormBase *progress = openProgress();
    click(progress, "cmdRetake");
    QCOMPARE(dialogs.messages.size(), 1);
    // Three questions give 3 × 90 / 65 = 4.15, rounded up to 5 minutes. Two give 2.77, rounded up
    // to 3.
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Retake %1 questions of Exam #1 that you %2 in its last three "
                                                      "attempts? You will have %3 minutes.")
                                           .arg(wrong ? 3 : 2)
                                           .arg(which)
                                           .arg(wrong ? 5 : 3));
}

// The flagged questions of the candidate's last attempt of the exam, a
// retake's too; nothing flagged is said.
void ProgressWindowTest::retakeFlaggedTakesTheLastAttemptsFlags()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 90);
    // The older attempt's flag on question 5 is ignored, since only the last attempt counts.
    history::AttemptRecord older = attempt(1, "2026-03-01T10:00:00Z", 700, wrongOn({5, 6}));
    older.answers[0].flagged = true;
    // The last attempt is a retake. Its flags on 4 and 9 count regardless of whether the answer
    // was right.
    history::AttemptRecord last = attempt(1, "2026-03-02T10:00:00Z", 900, {answer(1, 4, 0, true), answer(2, 9, 1, false),
                                                                           answer(3, 11, 2, true)}, true);
    last.answers[0].flagged = last.answers[1].flagged = true;
    // Bob's flag on question 20 is his own and is never offered to Alice.
    history::AttemptRecord bobs = attempt(1, "2026-03-03T10:00:00Z", 900, wrongOn({20}), false, QStringLiteral("Bob"));
    bobs.answers[0].flagged = true;
    // Alice's exam 2 attempt has no answers, so there is nothing flagged on exam 2.
    addToHistory({older, last, bobs, attempt(2, "2026-03-01T10:00:00Z", 700, {}, false, QStringLiteral("Alice"))});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    // Bob, the latest, is at index 0, so Alice is at index 1.
    progress->findChild<QComboBox *>(QStringLiteral("cboCandidate"))->setCurrentIndex(1); // Alice
    auto *exams = progress->findChild<QComboBox *>(QStringLiteral("cboRetakeExam"));
    exams->setCurrentIndex(exams->findData(2));
    click(progress, "cmdRetakeFlagged");
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("There is nothing to retake for Exam #2: no question was flagged for "
                                                      "review in its last attempt."));

    exams->setCurrentIndex(exams->findData(1));
    click(progress, "cmdRetakeFlagged");
    QCOMPARE(dialogs.messages.size(), 2);
    // 2 × 90 / 65 = 2.77, rounded up to 3 minutes.
    QCOMPARE(dialogs.messages[1].text, QStringLiteral("Retake 2 questions of Exam #1 that you flagged for review in its last "
                                                      "attempt? You will have 3 minutes."));
    ui::FormBase *exam = visibleWindow("Form211");
    QVERIFY(exam);
    QCOMPARE(examState().CandidateName, QStringLiteral("Alice"));
    std::set<int> drawn;
    for (const QList<QVariant> &row : fixture.rows(QStringLiteral("SELECT ID FROM tblRandom")))
        drawn.insert(row[0].toInt());
    QCOMPARE(drawn, (std::set<int>{4, 9}));
}

void ProgressWindowTest::retakeTimeInProportion_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("minutes");
    QTest::newRow("a whole exam") << 65 << 90;
    // 90 / 65 = 1.38, rounded up to 2.
    QTest::newRow("one question: rounded up") << 1 << 2;
    // 13 × 90 / 65 = 18 exactly, with nothing to round.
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
