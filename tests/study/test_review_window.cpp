/*
 * Drives the review window of each exam through the main window's File menu and checks what it
 * shows, how it pages, its clock and its read-only key, using questions the fixture bank writes
 * for each test. Every test starts from resetProgram and a fresh FixtureBank made in init, where
 * exam 1 gets five questions whose types, keys and exhibits each cover a case checked below.
 * openReview and moveTo are the helpers the tests build on, and moveTo relies on a reopened review
 * starting again at question 1. Clicks, ticks and read-backs go through the study drivers, and the
 * exam state is read directly for the selected exam code and the exhibit name.
 */
#include "exam/exam_state.h"
#include "shell/window_catalog.h"
#include "study_drivers.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QAction>
#include <QRadioButton>

using namespace quizdesk;
using namespace quizdesk::test;

// Review mode over the answer key of exam 1, reached through the main window.
class TestReviewWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstOpeningShowsQuestionOne();
    void eachReviewShowsItsOwnExam_data();
    void eachReviewShowsItsOwnExam();
    void nextAndPreviousStopAtTheEnds();
    void answerControls_data();
    void answerControls();
    void exhibitControlFollowsTheQuestion();
    void endAndLaterVisitKeepTheClockGoing();
    void closeBoxActsAsEnd();
    void keyCannotBeChanged();
    void clockRunsPastNineHours();
    void unreadableKeyIsReported();

private:
    ui::FormBase *openReview(int exam);
    void moveTo(ui::FormBase *review, int position);

    std::unique_ptr<FixtureBank> m_bank;
};

// Registers every window once for the whole run, so each test can show and find windows by name.
void TestReviewWindow::initTestCase() { ui::registerAllWindows(ui::windows()); }

void TestReviewWindow::init()
{
    // Clears program state left by an earlier test before the new bank is made, so each test sees
    // only the questions added here.
    resetProgram();
    m_bank = std::make_unique<FixtureBank>();
    // Five questions in exam 1, one per case: question 1 is single-answer with two keys ticked,
    // question 2 has no key but an exhibit, question 3 spells its type with capitals, question 4
    // is multiple-answer with an exhibit, and question 5 follows question 4.
    m_bank->addQuestions(1, {
                                {1, 0, "single_answer", {1, 3}, ""},
                                {2, 0, "single_answer", {}, "ex2.png"},
                                {3, 1, "Single_Answer", {2}, ""},
                                {4, 1, "multiple_answer", {1, 4}, "ex4.png"},
                                {5, 2, "single_answer", {2}, ""},
                            });
}

void TestReviewWindow::cleanup()
{
    // Resets again after each test so windows opened here are not carried into the next test.
    resetProgram();
    m_bank.reset();
}

ui::FormBase *TestReviewWindow::openReview(int exam)
{
    // The review is reached only through the main window's menu action named menuFileSubExam plus
    // the exam number; the window it opens is then looked up as Form1 followed by that number, for
    // example Form13 for exam 3, and callers check the result for null.
    ui::FormBase *main = ui::windows().show("Form1");
    main->findChild<QAction *>(QStringLiteral("menuFileSubExam%1").arg(exam))->trigger();
    return ui::windows().find(QStringLiteral("Form1%1").arg(exam));
}

void TestReviewWindow::moveTo(ui::FormBase *review, int position)
{
    // Ending and showing the window again sends it back to question 1, as
    // endAndLaterVisitKeepTheClockGoing checks, so position - 1 Next clicks follow; for position 4
    // that is three.
    click(review, "cmdEnd");
    ui::windows().show(review->objectName());
    for (int i = 1; i < position; ++i)
        click(review, "CmdNextQ");
}

void TestReviewWindow::firstOpeningShowsQuestionOne()
{
    ui::FormBase *review = openReview(1);
    QVERIFY(review && review->isVisible());
    QVERIFY(!shownNow("Form1"));
    // Opening review 1 sets the selected exam code to 11, the code the exhibit rules map back to
    // Form11.
    QCOMPARE(examState().SelectedExam, 11);
    QCOMPARE(review->windowTitle(), QString("Review - Exam #1"));
    // The counter is named after its window, LblRec_Count11 for Form11, and starts at 1.
    QCOMPARE(text(review, "LblRec_Count11"), QString("1"));
    QCOMPARE(text(review, "Text1"), QString("1"));
    QCOMPARE(text(review, "text2_0"), QString("Question 1?"));
    QCOMPARE(text(review, "text2_5"), QString("Answer 1.4"));
    QCOMPARE(text(review, "Text3"), QString("Explanation 1."));
    // Before any timer tick the clock label still holds its design text.
    QCOMPARE(text(review, "lblClock"), QString("ClockDisplay"));

    // The exhibit button shows on first opening though question 1 has no
    // picture, and then does nothing.
    QWidget *exhibit = review->findChild<QWidget *>("Picture1");
    QVERIFY(exhibit->isVisible());
    click(review, "Picture1");
    QVERIFY(review->isVisible());
    QVERIFY(!shownNow("Form2C"));
}

void TestReviewWindow::eachReviewShowsItsOwnExam_data()
{
    // Each row opens a different review window, so the names built from the exam number are
    // checked for all three.
    QTest::addColumn<int>("exam");
    QTest::newRow("exam 1") << 1;
    QTest::newRow("exam 2") << 2;
    QTest::newRow("exam 3") << 3;
}

// Each review window pages through its own exam's key, under its own
// caption and counter; the keys differ by their IDs.
void TestReviewWindow::eachReviewShowsItsOwnExam()
{
    QFETCH(int, exam);
    // Exams 2 and 3 get two questions each, with IDs 201 and 202 and 301 and 302, so a window
    // reading another exam's key would show different IDs.
    m_bank->addQuestions(2, {{201, 0, "single_answer", {2}, ""}, {202, 0, "single_answer", {3}, ""}});
    m_bank->addQuestions(3, {{301, 0, "single_answer", {4}, ""}, {302, 0, "single_answer", {1}, ""}});
    ui::FormBase *review = openReview(exam);
    QVERIFY(review && review->isVisible());
    QCOMPARE(review->objectName(), QStringLiteral("Form1%1").arg(exam));
    QCOMPARE(review->windowTitle(), QStringLiteral("Review - Exam #%1").arg(exam));
    // The counter name repeats the exam number twice, for example LblRec_Count22 for exam 2.
    const QByteArray counter = QStringLiteral("LblRec_Count%1%1").arg(exam).toUtf8();
    // Exam 1's IDs start at 1, the others at exam * 100 + 1; for exam 3, positions 1 and 2 show
    // IDs 301 and 302.
    const int firstId = exam == 1 ? 1 : exam * 100 + 1;
    for (int position = 1; position <= 2; ++position) {
        QCOMPARE(text(review, counter.constData()), QString::number(position));
        QCOMPARE(text(review, "Text1"), QString::number(firstId + position - 1));
        QCOMPARE(text(review, "text2_0"), QStringLiteral("Question %1?").arg(firstId + position - 1));
        click(review, "CmdNextQ");
    }
}

void TestReviewWindow::nextAndPreviousStopAtTheEnds()
{
    ui::FormBase *review = openReview(1);
    // Seven Next clicks from question 1 would pass question 5 by three; the counter must stop at
    // 5.
    for (int i = 0; i < 7; ++i)
        click(review, "CmdNextQ");
    QCOMPARE(text(review, "LblRec_Count11"), QString("5"));
    QCOMPARE(text(review, "text2_0"), QString("Question 5?"));

    // Six Previous clicks from question 5 pass question 1 by two and stop there.
    for (int i = 0; i < 6; ++i)
        click(review, "cmdPrevQ");
    QCOMPARE(text(review, "LblRec_Count11"), QString("1"));
    QCOMPARE(text(review, "text2_0"), QString("Question 1?"));
    // Back on question 1, its option is selected again after passing question 2.
    QCOMPARE(tickedChoices(review, "Option"), QList<int>{3});
}

void TestReviewWindow::answerControls_data()
{
    // position is both the question reached from question 1 and its ID; options says whether the
    // four radio buttons or the four check boxes are visible; selected lists the ticked choice
    // numbers.
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("options");
    QTest::addColumn<QList<int>>("selected");

    QTest::newRow("single, key ticks 1 and 3: the highest wins") << 1 << true << QList<int>{3};
    QTest::newRow("single, key ticks nothing: no option") << 2 << true << QList<int>{};
    // Question 3's type Single_Answer differs from single_answer only in letter case, and check
    // boxes are expected, so the type match is case-sensitive.
    QTest::newRow("type spelt otherwise: check boxes") << 3 << false << QList<int>{2};
    QTest::newRow("multiple answers: check boxes") << 4 << false << QList<int>{1, 4};
    // Question 5 comes right after question 4's check boxes, so the option buttons must be brought
    // back on that move.
    QTest::newRow("single after an option-less one") << 5 << true << QList<int>{2};
}

void TestReviewWindow::answerControls()
{
    QFETCH(int, position);
    QFETCH(bool, options);
    QFETCH(QList<int>, selected);

    ui::FormBase *review = openReview(1);
    moveTo(review, position);
    // Question IDs equal positions in exam 1, so this confirms moveTo reached the intended
    // question.
    QCOMPARE(text(review, "Text1"), QString::number(position));
    // For each of the four choices exactly one kind of control is visible.
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(review->findChild<QWidget *>(QStringLiteral("Option%1").arg(n))->isVisible(), options);
        QCOMPARE(review->findChild<QWidget *>(QStringLiteral("Check%1").arg(n))->isVisible(), !options);
    }
    QCOMPARE(tickedChoices(review, options ? "Option" : "Check"), selected);
}

void TestReviewWindow::exhibitControlFollowsTheQuestion()
{
    ui::FormBase *review = openReview(1);
    QWidget *exhibit = review->findChild<QWidget *>("Picture1");
    // Each step moves once from the previous question, starting at question 1, and names the
    // exhibit of the question reached: 2, 3, 4, then back to 3, 2 and 1.
    const struct {
        const char *button;
        QString exhibitName;
    } steps[] = {
        {"CmdNextQ", "ex2.png"}, {"CmdNextQ", ""}, {"CmdNextQ", "ex4.png"}, {"cmdPrevQ", ""}, {"cmdPrevQ", "ex2.png"},
        {"cmdPrevQ", ""},
    };
    for (const auto &step : steps) {
        click(review, step.button);
        // The window copies the current question's exhibit name into the exam state, and the
        // button shows only when that name is not empty.
        QCOMPARE(examState().ExhibitName.toString(), step.exhibitName);
        QCOMPARE(exhibit->isVisible(), !step.exhibitName.isEmpty());
    }
}

void TestReviewWindow::endAndLaterVisitKeepTheClockGoing()
{
    ui::FormBase *review = openReview(1);
    // Three moves put the review on question 4 before leaving, so the reopening below must start
    // again from question 1.
    click(review, "CmdNextQ");
    click(review, "CmdNextQ");
    click(review, "CmdNextQ");
    // Five ticks, one second each, show 00:00:05.
    tick(review, 5);
    QCOMPARE(text(review, "lblClock"), QString("00:00:05"));

    click(review, "cmdEnd");
    QVERIFY(shownNow("Form1"));
    QVERIFY(!review->isVisible());
    QVERIFY(review->isLoaded()); // only hidden
    // Ending the review leaves the selected exam code at 11.
    QCOMPARE(examState().SelectedExam, 11);
    // These 62 ticks fall while the review is hidden; 5 + 62 = 67 seconds shows as 00:01:07 below,
    // so the clock keeps running while hidden.
    tick(review, 62); // away in the main window

    // Reopening returns the same window object, not a new one.
    QCOMPARE(openReview(1), review);
    QVERIFY(review->isVisible());
    QVERIFY(!shownNow("Form1"));
    QCOMPARE(text(review, "LblRec_Count11"), QString("1"));
    QCOMPARE(text(review, "text2_0"), QString("Question 1?"));
    QCOMPARE(tickedChoices(review, "Option"), QList<int>{3});
    QVERIFY(review->findChild<QWidget *>("Option3")->isVisible());
    // Question 1 has no exhibit, so after a reopening the button is hidden, unlike at the first
    // opening.
    QVERIFY(!review->findChild<QWidget *>("Picture1")->isVisible());
    QCOMPARE(text(review, "lblClock"), QString("00:01:07"));
}

void TestReviewWindow::closeBoxActsAsEnd()
{
    ui::FormBase *review = openReview(1);
    click(review, "CmdNextQ");
    // Closing by the title bar box after one move must hide the window and show the main window
    // just as cmdEnd does.
    review->close();
    QVERIFY(!review->isVisible());
    QVERIFY(shownNow("Form1"));
    // The reopened window is the same object, back at question 1.
    QCOMPARE(openReview(1), review);
    QCOMPARE(text(review, "LblRec_Count11"), QString("1"));
}

void TestReviewWindow::keyCannotBeChanged()
{
    ui::FormBase *review = openReview(1);
    // Question 4 is the multiple-answer question keyed 1 and 4.
    moveTo(review, 4); // check boxes 1 and 4 ticked
    // Clicking a ticked and an unticked box, then pressing space on another ticked box, must leave
    // the shown key as it was.
    click(review, "Check1");
    click(review, "Check2");
    QTest::keyClick(review->findChild<QWidget *>("Check4"), Qt::Key_Space);
    QCOMPARE(tickedChoices(review, "Check"), (QList<int>{1, 4}));
    QVERIFY(review->findChild<QPlainTextEdit *>("Text3")->isReadOnly());

    moveTo(review, 1); // options, option 3 selected
    click(review, "Option1");
    QCOMPARE(tickedChoices(review, "Option"), QList<int>{3});

    // A move and an end come before the key is read back from the review table IIS_Exam11, so
    // leaving a question and closing the window have both taken place.
    click(review, "CmdNextQ");
    click(review, "cmdEnd");
    const auto key = m_bank->rows("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4 FROM IIS_Exam11 "
                                  "WHERE ID IN (1, 4) ORDER BY ID");
    // Rows for questions 1 and 4 in ID order: keys 1 and 3, then 1 and 4, as added in init.
    QCOMPARE(key.at(0), (QList<QVariant>{1, 0, 1, 0}));
    QCOMPARE(key.at(1), (QList<QVariant>{1, 0, 0, 1}));
}

void TestReviewWindow::clockRunsPastNineHours()
{
    ui::FormBase *review = openReview(1);
    // 32767 ticks are 9 h 6 min 7 s, that is 32400 + 360 + 7 seconds.
    tick(review, 32767);
    QCOMPARE(text(review, "lblClock"), QString("09:06:07"));
    // This tick brings the count to 32768, one past the largest signed 16-bit value, and the
    // display must simply go on.
    tick(review, 1);
    QCOMPARE(text(review, "lblClock"), QString("09:06:08"));
    // The total becomes 100000 seconds, 27 h 46 min 40 s; hours are not wrapped at 24.
    tick(review, 100000 - 32768);
    QCOMPARE(text(review, "lblClock"), QString("27:46:40"));
}

void TestReviewWindow::unreadableKeyIsReported()
{
    // The recorder collects the message boxes shown while it lives, so the failure can be counted.
    DialogRecorder dialogs;
    // Dropping exam 1's review table leaves the window nothing to read.
    m_bank->exec("DROP TABLE IIS_Exam11");
    ui::FormBase *review = openReview(1);
    QVERIFY(review && review->isVisible());
    // Exactly one message is expected, naming the missing table in any letter case.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.first().text.contains("IIS_Exam11", Qt::CaseInsensitive), qPrintable(dialogs.messages.first().text));
    QCOMPARE(text(review, "text2_0"), QString());
    // Paging with no rows loaded keeps the counter at 1, and End still leads back to the main
    // window.
    click(review, "CmdNextQ");
    click(review, "cmdPrevQ");
    QCOMPARE(text(review, "LblRec_Count11"), QString("1"));
    click(review, "cmdEnd");
    QVERIFY(shownNow("Form1"));
}

QTEST_MAIN(TestReviewWindow)
#include "test_review_window.moc"
