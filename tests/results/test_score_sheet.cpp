/*
 * Drives the score sheet window, Form3, through the shared results fixture. Each test builds a
 * FixtureBank with a number of categories, adds questions to an exam and marks which were drawn
 * and how they were answered. It then opens the sheet with showScoreSheet and reads its labels,
 * grids and the stored cat_scores rows. Each test with a _data partner runs once per row, its
 * values fetched with QFETCH. Windows are registered once before any test, and resetProgram after
 * each test function clears exam state and windows so nothing carries into the next.
 */
#include "results_fixture.h"

#include "results/score_sheet.h"
#include "results/scoring.h"
#include "shell/control_table.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

using namespace quizdesk;
using namespace quizdesk::test;

// The score sheet scores the ended exam once, shows the result and the
// breakdown by category, and its Exit clears the exam away.
class ScoreSheetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void scoreRules_data();
    void scoreRules();
    void headingShowsCandidateAndTime();
    void fixedCaptions();
    void dateFollowsTheLocale_data();
    void dateFollowsTheLocale();
    void answerRule_data();
    void answerRule();
    void categoryBreakdown();
    void anyNumberOfCategories_data();
    void anyNumberOfCategories();
    void upToTenCategoriesShowWithoutScrolling_data();
    void upToTenCategoriesShowWithoutScrolling();
    void reviewAndBackScoresNothingAgain();
    void nextExamReplacesCategoryRows();
    void exitClearsThatExamOnly_data();
    void exitClearsThatExamOnly();
    void closeBoxActsAsExit();
    void missingDatabaseIsTold();
    void printSendsTheWindow();
};

void ScoreSheetTest::scoreRules_data()
{
    QTest::addColumn<int>("exam");
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("correct");
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("passed");

    QTest::newRow("exam 1, none correct") << 1 << 65 << 0 << "0/1000" << false;
    // The pass mark is 760: 49 of 65 right is 0.7538…, cut to 753, a fail, while 50 of 65 is
    // 0.7692…, cut to 769, a pass.
    QTest::newRow("exam 1, 49 correct") << 1 << 65 << 49 << "753/1000" << false;
    QTest::newRow("exam 1, 50 correct") << 1 << 65 << 50 << "769/1000" << true;
    QTest::newRow("exam 1, all correct") << 1 << 65 << 65 << "1000/1000" << true;
    // Exams 2 and 3 score from the wrong answers: 15 wrong of 65 leaves the share 50/65 and the
    // same 769 as exam 1, and 16 wrong gives exam 1's 753.
    QTest::newRow("exam 2, 15 wrong") << 2 << 65 << 50 << "769/1000" << true;
    QTest::newRow("exam 3, 16 wrong") << 3 << 65 << 49 << "753/1000" << false;
    // 65 of a bank of 90 drawn: undrawn questions neither add nor cost points.
    QTest::newRow("exam 1, bank of 90") << 1 << 90 << 50 << "769/1000" << true;
    QTest::newRow("exam 2, bank of 90") << 2 << 90 << 50 << "769/1000" << true;
    QTest::newRow("exam 3, bank of 90") << 3 << 90 << 50 << "769/1000" << true;
}

void ScoreSheetTest::scoreRules()
{
    QFETCH(int, exam);
    QFETCH(int, bank);
    QFETCH(int, correct);
    QFETCH(QString, score);
    QFETCH(bool, passed);

    FixtureBank fixture(3);
    fixture.addSimpleQuestions(exam, bank);
    // With a larger bank the draw skips the first ten and the last fifteen;
    // the first ten are answered correctly, the last fifteen left blank.
    const int first = bank > 65 ? 11 : 1;
    drawn(fixture, idRange(65, first));
    answerCorrectly(fixture, exam, idRange(correct, first));
    // If undrawn rows were scored, the ten correct ones would raise exam 1's count and the fifteen
    // blank ones would raise the wrong count of exams 2 and 3; the 769 expected in each bank-of-90
    // row rules out both.
    if (bank > 65)
        answerCorrectly(fixture, exam, idRange(10));

    ui::FormBase *sheet = showScoreSheet(exam);
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(labelText(sheet, "lblScoreObtained"), score);
    QCOMPARE(labelText(sheet, "lblPassScore"), QStringLiteral("760/1000"));
    QCOMPARE(labelText(sheet, "lblExamTitle"), QStringLiteral("Corvane+ Practice Exam"));
    // After scoring, the shared exam state holds 65 questions and the 760 pass mark, whatever the
    // bank size.
    QCOMPARE(examState().QuestionCount, 65);
    QCOMPARE(examState().PassScore, 760);

    auto *banner = sheet->findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(banner->text(), passed ? QStringLiteral("Congratulations!") : QStringLiteral("Sorry, please try again!"));
    // The banner's background follows the result as well as its text: light green for a pass,
    // light pink for a fail.
    QCOMPARE(banner->palette().color(QPalette::Window), passed ? QColor(128, 255, 128) : QColor(255, 192, 192));

    // The category totals count the drawn questions only.
    int total = 0, right = 0;
    for (int i = 0; i < 3; ++i) {
        total += labelText(sheet, qPrintable(QStringLiteral("Lbl_sc_totals_%1").arg(i))).toInt();
        right += labelText(sheet, qPrintable(QStringLiteral("Lbl_score_correct_%1").arg(i))).toInt();
    }
    // With a bank of 90 the 25 undrawn questions fall outside these totals, so they still add up
    // to 65, and the right answers add up to the correct count.
    QCOMPARE(total, 65);
    QCOMPARE(right, correct);
}

void ScoreSheetTest::headingShowsCandidateAndTime()
{
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    FixtureBank fixture(1);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));

    // The accented letter and the apostrophe must reach the name label unchanged.
    ui::FormBase *sheet = showScoreSheet(1, QStringLiteral("Zoë O'Brien"));
    QCOMPARE(labelText(sheet, "lblCandName"), QStringLiteral("Zoë O'Brien"));
    // The clock is fixed at 14:07:09. Only minutes and seconds are looked for, which appear
    // whether the hour shows as 14 or 2. The date is only checked to hold the day, since its form
    // depends on the locale.
    QVERIFY2(labelText(sheet, "lblExamTime").contains(QStringLiteral("07:09")), qPrintable(labelText(sheet, "lblExamTime")));
    QVERIFY(labelText(sheet, "lblExamDate").contains(QStringLiteral("5")));
}

void ScoreSheetTest::fixedCaptions()
{
    FixtureBank fixture(1);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    ui::FormBase *sheet = showScoreSheet(1);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Score Sheet"));
    const QList<QPair<const char *, QString>> labels = {
        {"Label4", "Name"},
        {"lblDate", "Date"},
        {"lblPassingScore", "Pass Score:"},
        {"lblYourScore", "Your Score:"},
        {"Label2", "S e c t i o n w i s e  S c o r i n g"},
        {"Label3", "% Correct"},
    };
    for (const auto &[name, caption] : labels)
        QCOMPARE(labelText(sheet, name), caption);
    const QList<QPair<const char *, QString>> buttons = {
        {"cmdPrint", "&Print"}, {"CmdAnswers", "&View Wrong Answers"}, {"CmdExit", "&Exit "}};
    for (const auto &[name, caption] : buttons)
        QCOMPARE(sheet->findChild<QPushButton *>(QString::fromUtf8(name))->text(), caption);
}

void ScoreSheetTest::dateFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("United States") << "en_US" << "3/5/24";
    QTest::newRow("United Kingdom") << "en_GB" << "05/03/2024";
    QTest::newRow("Germany") << "de_DE" << "05.03.24";
    // The C locale's short form names the month: no numeric form of its own.
    QTest::newRow("C") << "C" << "2024-03-05";
    // "05. 03. 2024." is wider than the label.
    QTest::newRow("Croatia") << "hr_HR" << "2024-03-05";
}

void ScoreSheetTest::dateFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    // The label is taken from the registered Form3 without showing a score sheet, so
    // scoreSheetDate is checked on its own against that label's font and width.
    auto *label = ui::windows().window(QStringLiteral("Form3"))->findChild<QLabel *>(QStringLiteral("lblExamDate"));
    const QString text = scoreSheetDate(QDate(2024, 3, 5), QLocale(locale), label);
    QCOMPARE(text, shown);
    // Whatever form is chosen must fit the label's contents width; the Croatian row relies on the
    // fallback to the ISO form when the local one is too wide.
    QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width());
}

void ScoreSheetTest::answerRule_data()
{
    QTest::addColumn<std::vector<int>>("key");
    QTest::addColumn<std::vector<int>>("marks");
    QTest::addColumn<bool>("correct");

    QTest::newRow("unanswered, key marks a choice") << std::vector<int>{2} << std::vector<int>{} << false;
    // An unanswered question counts as correct only when its key marks no choice; otherwise the
    // marks must equal the key exactly, with no choice missing and none extra.
    QTest::newRow("unanswered, key marks none") << std::vector<int>{} << std::vector<int>{} << true;
    QTest::newRow("wrong single choice") << std::vector<int>{2} << std::vector<int>{3} << false;
    QTest::newRow("two-choice key, both marked") << std::vector<int>{1, 3} << std::vector<int>{1, 3} << true;
    QTest::newRow("two-choice key, one marked") << std::vector<int>{1, 3} << std::vector<int>{1} << false;
    QTest::newRow("two-choice key, one extra") << std::vector<int>{1, 3} << std::vector<int>{1, 3, 4} << false;
}

// Exam 1 counts right answers, exams 2 and 3 wrong ones: the rule must hold for both.
void ScoreSheetTest::answerRule()
{
    QFETCH(std::vector<int>, key);
    QFETCH(std::vector<int>, marks);
    QFETCH(bool, correct);

    for (int exam : {1, 2}) {
        FixtureBank fixture(1);
        fixture.addQuestions(exam, {{7, 0, QStringLiteral("multiple_answer"), key, {}}});
        drawn(fixture, {7});
        mark(fixture, exam, 7, marks);

        ui::FormBase *sheet = showScoreSheet(exam);
        // The question count stays 65 with one question drawn. In exam 1 one right answer is 1/65,
        // about 0.0154, cut to 15, and none is 0. In exam 2 one wrong answer leaves 64/65, about
        // 0.9846, cut to 984, and none gives 1000.
        const int expected = exam == 1 ? (correct ? 15 : 0) : (correct ? 1000 : 984);
        QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("%1/1000").arg(expected));
        QCOMPARE(labelText(sheet, "Lbl_score_correct_0"), correct ? QStringLiteral("1") : QStringLiteral("0"));
        // Each exam's run needs a fresh program, as cleanup only runs after the whole test
        // function; the loop body's FixtureBank ends with each iteration.
        resetProgram();
    }
}

void ScoreSheetTest::categoryBreakdown()
{
    FixtureBank fixture(3);
    // Category 0: 3 questions, 2 right; category 1: 50, 29 right; category 2
    // has a question in the bank that was not drawn.
    std::vector<FixtureQuestion> questions;
    for (int id = 1; id <= 54; ++id)
        questions.push_back({.id = id, .category = id <= 3 ? 0 : id <= 53 ? 1 : 2, .diagram = {}});
    fixture.addQuestions(1, questions);
    drawn(fixture, idRange(53));
    answerCorrectly(fixture, 1, {1, 2});
    answerCorrectly(fixture, 1, idRange(29, 4));

    ui::FormBase *sheet = showScoreSheet(1);
    const auto rows = fixture.rows(QStringLiteral("SELECT cat_total, Cat_correct, cat_scores FROM cat_scores ORDER BY row_no"));
    // The percentages divide first. 2/3 is 0.666…, times 100 cut to 66. 29/50 is 0.58, which in
    // double precision times 100 comes out just under 58 and is cut to 57. The undrawn category's
    // row is all zeros.
    const QList<QList<QVariant>> expected = {{3, 2, 66}, {50, 29, 57}, {0, 0, 0}};
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i)
        for (int f = 0; f < 3; ++f)
            QCOMPARE(rows[i][f].toInt(), expected[i][f].toInt());
    QCOMPARE(labelText(sheet, "Lbl_score_0"), QStringLiteral("66"));
    QCOMPARE(labelText(sheet, "Lbl_score_1"), QStringLiteral("57"));

    // The grids read as one table: a line per category, percentages as
    // shown, and nothing typed into them reaches the database.
    auto *categories = sheet->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    auto *scores = sheet->findChild<QTableView *>(QStringLiteral("DBGrid2"));
    QCOMPARE(categories->model()->rowCount(), 3);
    QCOMPARE(scores->model()->rowCount(), 3);
    QStringList described;
    for (int column = 0; column < categories->model()->columnCount(); ++column)
        if (!categories->isColumnHidden(column))
            described << categories->model()->index(1, column).data().toString();
    QCOMPARE(described, (QStringList{"2", "Category 1"}));
    QStringList shown;
    for (int column = 0; column < scores->model()->columnCount(); ++column)
        if (!scores->isColumnHidden(column))
            for (int row = 0; row < 3; ++row)
                shown << scores->model()->index(row, column).data().toString();
    QCOMPARE(shown, (QStringList{"66", "57", "0"}));
    // Editing the score cell is refused both by the model's flags and by setData, and reading back
    // the stored 66 shows the row was left alone.
    const QModelIndex cell = scores->model()->index(0, 4);
    QVERIFY(!(scores->model()->flags(cell) & Qt::ItemIsEditable));
    QVERIFY(!scores->model()->setData(cell, 99));
    QCOMPARE(fixture.scalar(QStringLiteral("SELECT cat_scores FROM cat_scores ORDER BY row_no")).toInt(), 66);
}

void ScoreSheetTest::anyNumberOfCategories_data()
{
    QTest::addColumn<int>("categories");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("twelve") << 12;
}

void ScoreSheetTest::anyNumberOfCategories()
{
    QFETCH(int, categories);
    DialogRecorder dialogs;
    FixtureBank fixture(categories);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    answerCorrectly(fixture, 1, idRange(65));

    ui::FormBase *sheet = showScoreSheet(1);
    // Zero categories, one, or more than ten all score without a dialog, and cat_scores holds
    // exactly one row per category.
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("1000/1000"));
    QCOMPARE(fixture.scalar(QStringLiteral("SELECT count(*) FROM cat_scores")).toInt(), categories);
    if (categories > 0)
        QCOMPARE(labelText(sheet, qPrintable(QStringLiteral("Lbl_score_%1").arg(categories - 1))), QStringLiteral("100"));
}

void ScoreSheetTest::upToTenCategoriesShowWithoutScrolling_data()
{
    QTest::addColumn<int>("categories");
    QTest::newRow("eight") << 8;
    QTest::newRow("nine") << 9;
    QTest::newRow("ten") << 10;
}

// Every line shows in the grids' fixed places, on the screen and so in the
// printed image of the window, and the text fits its line.
void ScoreSheetTest::upToTenCategoriesShowWithoutScrolling()
{
    QFETCH(int, categories);
    FixtureBank fixture(categories);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    ui::FormBase *sheet = showScoreSheet(1);
    // The grid places are given in twips and must match each grid's geometry after
    // ui::twipsToPixels.
    const QList<QPair<const char *, ui::Place>> grids = {{"DBGrid1", {465, 4365, 6525, 2010}},
                                                         {"DBGrid2", {6975, 4365, 1020, 2010}}};
    for (const auto &[name, place] : grids) {
        auto *grid = sheet->findChild<QTableView *>(QString::fromUtf8(name));
        QCOMPARE(grid->geometry(), ui::twipsToPixels(place));
        QCOMPARE(grid->model()->rowCount(), categories);
        const int last = categories - 1;
        // For eight, nine and ten rows alike, the bottom of the last row must lie inside the
        // viewport, and the vertical scroll bar must have nothing to scroll.
        QVERIFY2(grid->rowViewportPosition(last) + grid->rowHeight(last) <= grid->viewport()->height(), name);
        QCOMPARE(grid->verticalScrollBar()->maximum(), 0);
        QVERIFY(grid->fontMetrics().height() < grid->rowHeight(0)); // the text and the grid line
        // Each grid's row height equals DBGrid1's, so a category and its percentage sit on one
        // line across the two grids.
        QCOMPARE(grid->rowHeight(0), sheet->findChild<QTableView *>(QStringLiteral("DBGrid1"))->rowHeight(0));
    }
}

void ScoreSheetTest::reviewAndBackScoresNothingAgain()
{
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    answerCorrectly(fixture, 1, idRange(50));

    ui::FormBase *sheet = showScoreSheet(1);
    const QString time = labelText(sheet, "lblExamTime");
    // After the sheet is shown, the clock moves on ten minutes and every question is answered
    // correctly. A second scoring would show 1000 and a new time, so after three round trips the
    // unchanged 769, time and three category rows show none took place.
    clock.time = clock.time.addSecs(600);
    answerCorrectly(fixture, 1, idRange(65)); // scoring again would now give 1000

    for (int round = 0; round < 3; ++round) {
        click(sheet, "CmdAnswers");
        QVERIFY(!sheet->isVisible());
        ui::FormBase *review = visibleWindow("Form41");
        QVERIFY(review);
        click(review, "cmdScoreRep");
        QVERIFY(!review->isVisible());
        QCOMPARE(visibleWindow("Form3"), sheet);
    }
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("769/1000"));
    QCOMPARE(labelText(sheet, "lblExamTime"), time);
    QCOMPARE(fixture.scalar(QStringLiteral("SELECT count(*) FROM cat_scores")).toInt(), 3);
}

void ScoreSheetTest::nextExamReplacesCategoryRows()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    answerCorrectly(fixture, 1, idRange(65));
    ui::FormBase *first = showScoreSheet(1);
    QCOMPARE(labelText(first, "lblScoreObtained"), QStringLiteral("1000/1000"));
    click(first, "CmdExit");
    settle();

    // After the Exit, marking 49 correct scores the next exam at 753. Its category rows replace
    // the first exam's instead of being added: still three rows, and they sum to 49.
    answerCorrectly(fixture, 1, idRange(49));
    ui::FormBase *second = showScoreSheet(1);
    QCOMPARE(labelText(second, "lblScoreObtained"), QStringLiteral("753/1000"));
    const auto rows = fixture.rows(QStringLiteral("SELECT Cat_correct FROM cat_scores ORDER BY row_no"));
    QCOMPARE(rows.size(), 3);
    for (const char *grid : {"DBGrid1", "DBGrid2"})
        QCOMPARE(second->findChild<QTableView *>(QString::fromUtf8(grid))->model()->rowCount(), 3);
    QCOMPARE(rows[0][0].toInt() + rows[1][0].toInt() + rows[2][0].toInt(), 49);
}

void ScoreSheetTest::exitClearsThatExamOnly_data()
{
    QTest::addColumn<int>("exam");
    QTest::newRow("exam 1") << 1;
    QTest::newRow("exam 2") << 2;
    QTest::newRow("exam 3") << 3;
}

void ScoreSheetTest::exitClearsThatExamOnly()
{
    QFETCH(int, exam);
    FixtureBank fixture(3);
    // All three exams have 70 questions, all marked, with only 65 drawn. The check after Exit thus
    // shows it clears the chosen exam's rows, undrawn ones included, and leaves the other two
    // exams at 70 marks.
    for (int n = 1; n <= 3; ++n) {
        fixture.addSimpleQuestions(n, 70);
        answerCorrectly(fixture, n, idRange(70));
    }
    drawn(fixture, idRange(65));
    examState().QuestionNumber = 65;

    ui::FormBase *sheet = showScoreSheet(exam);
    click(sheet, "CmdAnswers"); // the review window and its state exist too
    // The review window's name is Form4 followed by the exam number.
    click(visibleWindow(qPrintable(QStringLiteral("Form4%1").arg(exam))), "cmdScoreRep");
    click(sheet, "CmdExit");
    settle();

    for (int n = 1; n <= 3; ++n)
        QCOMPARE(markedCount(fixture, n), n == exam ? 0 : 70); // undrawn rows are cleared too
    // Exit sets the selection, the question position and the reviewed exam back to 0 but keeps the
    // question count and pass mark. It also removes the sheet, all three review windows, Form2C
    // and Form211, and then Form1 shows again.
    QCOMPARE(examState().SelectedExam, 0);
    QCOMPARE(examState().QuestionNumber, 0);
    QCOMPARE(examState().ReviewedExam, 0);
    QCOMPARE(examState().QuestionCount, 65);
    QCOMPARE(examState().PassScore, 760);
    for (const char *name : {"Form3", "Form41", "Form42", "Form43", "Form2C", "Form211"})
        QVERIFY2(!ui::windows().find(QString::fromUtf8(name)), name);
    QVERIFY(visibleWindow("Form1"));
}

void ScoreSheetTest::closeBoxActsAsExit()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    answerCorrectly(fixture, 1, idRange(65));

    ui::FormBase *sheet = showScoreSheet(1);
    // Closing the window by its close box must do Exit's work: marks cleared, no exam selected,
    // the sheet gone and Form1 shown.
    sheet->close();
    settle();
    QCOMPARE(markedCount(fixture, 1), 0);
    QCOMPARE(examState().SelectedExam, 0);
    QVERIFY(!ui::windows().find(QStringLiteral("Form3")));
    QVERIFY(visibleWindow("Form1"));
}

void ScoreSheetTest::missingDatabaseIsTold()
{
    DialogRecorder dialogs;
    FixtureBank fixture(3, QStringLiteral("some_other.mdb")); // no crv09.mdb in the folder

    ui::FormBase *sheet = showScoreSheet(1);
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(dialogs.messages.size(), 1);
    // The sheet still opens with one dialog telling of the failure, and both result labels stay
    // empty.
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QString()); // no design caption after a failure
    QCOMPARE(labelText(sheet, "Label1"), QString());

    click(sheet, "CmdExit"); // the way out still works
    QVERIFY(visibleWindow("Form1"));
}

void ScoreSheetTest::printSendsTheWindow()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    ui::FormBase *sheet = showScoreSheet(1);

    PrinterRecorder printer;
    DialogRecorder dialogs;
    click(sheet, "cmdPrint");
    QCOMPARE(printer.printed.size(), 1);
    // The printed image has the size of the window as grabbed from the screen.
    QCOMPARE(printer.printed.first().size(), sheet->grab().size());
    QVERIFY(dialogs.messages.isEmpty());

    // A failing printer is reported in one dialog and leaves the sheet open.
    printer.failWith = true;
    click(sheet, "cmdPrint");
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(sheet->isVisible());
}

QTEST_MAIN(ScoreSheetTest)
#include "test_score_sheet.moc"
