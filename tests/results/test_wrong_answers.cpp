/*
 * Drives the wrong-answer review windows, Form41 to Form43, by opening a score sheet and pressing
 * its View Wrong Answers button. The tests then read the question text, the key and mark check
 * boxes and the exhibit control. The helpers page with cmdPrevQ and cmdNextQ and take the Text1
 * box as the question shown; threeWrong sets up the exam most tests share. cleanup resets the
 * program after each test function so windows and exam state do not carry over.
 */
#include "results_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace quizdesk;
using namespace quizdesk::test;

// The wrong-answer review pages through the drawn questions answered wrongly,
// shows the key beside the candidate's marks, and leads back to the score sheet.
class WrongAnswersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void pagesThroughWrongAnswersOnly();
    void showsKeyBesideMarks_data();
    void showsKeyBesideMarks();
    void exhibitControlFollowsTheQuestion();
    void exhibitSwapsWindowsAndComesBack();
    void comesBackWhereLeft();
    void showsButNeverStores();
    void noWrongAnswerGivesEmptyWindow();
    void closeBoxActsAsScoreReport();
    void printQuestionSendsTheWindow();
};

namespace {

QString questionShown(ui::FormBase *review)
{
    return review->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText();
}

bool ticked(ui::FormBase *review, const char *box)
{
    auto *check = review->findChild<QCheckBox *>(QString::fromUtf8(box));
    return check && check->isChecked();
}

QWidget *exhibitControl(ui::FormBase *review) { return review->findChild<QWidget *>(QStringLiteral("Picture1")); }

// Pages back to the first wrong answer, then forward until `wanted(question)`.
template <typename Wanted> bool pageTo(ui::FormBase *review, Wanted wanted)
{
    // Three Prev presses reach the first wrong answer, as threeWrong, the fixture this is used
    // with, has three.
    for (int press = 0; press < 3; ++press)
        click(review, "cmdPrevQ");
    for (int press = 0; press < 3 && !wanted(questionShown(review)); ++press)
        click(review, "cmdNextQ");
    // Returns whether the wanted question was reached within three Next presses.
    return wanted(questionShown(review));
}

ui::FormBase *openReview(int exam)
{
    // Opening the score sheet scores the exam first; the review is then reached the way a
    // candidate would reach it, through CmdAnswers.
    ui::FormBase *sheet = showScoreSheet(exam);
    click(sheet, "CmdAnswers");
    return visibleWindow(qPrintable(QStringLiteral("Form4%1").arg(exam)));
}

// Questions 1-6 drawn, 2, 4 and 5 answered wrongly (4 has an exhibit), 7 not
// drawn and left blank.
void threeWrong(FixtureBank &fixture)
{
    // Question 3 names an exhibit but is answered correctly, and only ex4.png is added as a
    // picture, so the only exhibit the review can show is question 4's.
    fixture.addQuestions(1, {{.id = 1, .diagram = {}},
                             {.id = 2, .diagram = {}},
                             {.id = 3, .diagram = QStringLiteral("ex3.png")},
                             {.id = 4, .diagram = QStringLiteral("ex4.png")},
                             {.id = 5, .diagram = {}},
                             {.id = 6, .diagram = {}},
                             {.id = 7, .diagram = {}}});
    fixture.addPicture(QStringLiteral("ex4.png"));
    drawn(fixture, idRange(6));
    answerCorrectly(fixture, 1, {1, 3, 6});
    // Question 2 is marked with choice 2 alone and question 5 with choices 3 and 4, marks the
    // review must treat as wrong.
    mark(fixture, 1, 2, {2});
    mark(fixture, 1, 5, {3, 4});
}

} // namespace

void WrongAnswersTest::pagesThroughWrongAnswersOnly()
{
    FixtureBank fixture(1);
    threeWrong(fixture);
    ui::FormBase *review = openReview(1);
    QVERIFY(review);
    QCOMPARE(review->windowTitle(), QStringLiteral("Exam #1 wrong answers"));
    QCOMPARE(examState().ReviewedExam, 1);

    QStringList seen{questionShown(review)};
    for (int press = 0; press < 5; ++press) {
        click(review, "cmdNextQ");
        seen << questionShown(review);
    }
    // The first, the second, then the third for good.
    QCOMPARE(seen[3], seen[2]);
    QCOMPARE(seen[5], seen[2]);
    // The order of the three is not checked, only that they are questions 2, 4 and 5: neither the
    // undrawn 7 nor any question answered correctly.
    QStringList distinct = seen.mid(0, 3);
    distinct.sort();
    QCOMPARE(distinct, (QStringList{"Question 2?", "Question 4?", "Question 5?"}));

    // Four Prev presses from the last of three must land on the first and stay there.
    for (int press = 0; press < 4; ++press)
        click(review, "cmdPrevQ");
    QCOMPARE(questionShown(review), seen[0]);
}

void WrongAnswersTest::showsKeyBesideMarks_data()
{
    QTest::addColumn<int>("exam");
    QTest::addColumn<QStringList>("choiceBoxes"); // the candidate's boxes for choices 1-4

    QTest::newRow("Form41") << 1 << QStringList{"ChkYourChoice1", "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"};
    // Form42 and Form43 name the candidate's boxes for choices 2 to 4 differently, in reverse
    // order on Form42.
    QTest::newRow("Form42") << 2 << QStringList{"ChkYourChoice1", "Check3", "Check2", "Check1"};
    QTest::newRow("Form43") << 3 << QStringList{"ChkYourChoice1", "Check1", "Check2", "Check3"};
}

void WrongAnswersTest::showsKeyBesideMarks()
{
    QFETCH(int, exam);
    QFETCH(QStringList, choiceBoxes);
    FixtureBank fixture(2);
    fixture.addQuestions(exam, {{.id = 9, .category = 1, .correct = {1, 3}, .diagram = {}}});
    drawn(fixture, {9});
    // The key is choices 1 and 3 and the candidate marked 1 and 2. The key boxes must read true,
    // false, true, false, and the candidate's boxes true, true, false, false.
    mark(fixture, exam, 9, {1, 2});

    ui::FormBase *review = openReview(exam);
    QVERIFY(review);
    QCOMPARE(review->windowTitle(), QStringLiteral("Exam #%1 wrong answers").arg(exam));
    QCOMPARE(questionShown(review), QStringLiteral("Question 9?"));
    QCOMPARE(review->findChild<QPlainTextEdit *>(QStringLiteral("Text3"))->toPlainText(), QStringLiteral("Answer 9.2"));
    QCOMPARE(review->findChild<QPlainTextEdit *>(QStringLiteral("Text6"))->toPlainText(), QStringLiteral("Explanation 9."));
    QCOMPARE(review->findChild<QLineEdit *>(QStringLiteral("Text7"))->text(), QStringLiteral("Category 1"));

    const bool key[] = {ticked(review, "Chk1"), ticked(review, "chk2"), ticked(review, "ch3"), ticked(review, "Ch4")};
    QCOMPARE(std::vector<bool>(key, key + 4), (std::vector<bool>{true, false, true, false}));
    std::vector<bool> marks;
    for (const QString &box : choiceBoxes)
        marks.push_back(ticked(review, qPrintable(box)));
    QCOMPARE(marks, (std::vector<bool>{true, true, false, false}));
}

void WrongAnswersTest::exhibitControlFollowsTheQuestion()
{
    FixtureBank fixture(1);
    threeWrong(fixture);
    ui::FormBase *review = openReview(1);
    QVERIFY(exhibitControl(review)->isVisible()); // at load, whatever the question

    for (const char *button : {"cmdNextQ", "cmdNextQ", "cmdPrevQ", "cmdPrevQ"}) {
        click(review, button);
        // After any page move the control shows only on question 4, the one with an exhibit
        // picture.
        const bool hasExhibit = questionShown(review) == QStringLiteral("Question 4?");
        QCOMPARE(exhibitControl(review)->isVisible(), hasExhibit);
    }
}

void WrongAnswersTest::exhibitSwapsWindowsAndComesBack()
{
    {
        // Right after the load the control shows even for a question without
        // an exhibit; pressing it then does nothing.
        FixtureBank fixture(1);
        fixture.addQuestions(1, {{.id = 1, .diagram = {}}});
        drawn(fixture, {1});
        ui::FormBase *review = openReview(1);
        QVERIFY(exhibitControl(review)->isVisible());
        click(review, "Picture1");
        QVERIFY(review->isVisible());
        QVERIFY(!visibleWindow("Form2C"));
        resetProgram();
    }
    FixtureBank fixture(1);
    threeWrong(fixture);
    ui::FormBase *review = openReview(1);
    QVERIFY(pageTo(review, [](const QString &q) { return q == QStringLiteral("Question 4?"); }));
    click(review, "Picture1");
    // Pressing it on question 4 stores the exhibit's name in the exam state, shows Form2C and
    // hides the review.
    QCOMPARE(examState().ExhibitName.toString(), QStringLiteral("ex4.png"));
    QVERIFY(visibleWindow("Form2C"));
    QVERIFY(!review->isVisible());

    // The exhibit's Return shows the window of ReviewedExam again.
    ui::windows().hide(QStringLiteral("Form2C"));
    // ReviewedExam leads back to the same review window, still on question 4.
    QCOMPARE(ui::windows().show(QStringLiteral("Form4%1").arg(examState().ReviewedExam)), review);
    QCOMPARE(questionShown(review), QStringLiteral("Question 4?"));
}

void WrongAnswersTest::comesBackWhereLeft()
{
    FixtureBank fixture(1);
    threeWrong(fixture);
    ui::FormBase *review = openReview(1);
    click(review, "cmdNextQ");
    const QString left = questionShown(review);

    // Both round trips through the score sheet return to the same window object on the question
    // left, so the sheet neither rebuilds nor resets the review.
    for (int round = 0; round < 2; ++round) {
        click(review, "cmdScoreRep");
        ui::FormBase *sheet = visibleWindow("Form3");
        QVERIFY(sheet);
        click(sheet, "CmdAnswers");
        QCOMPARE(visibleWindow("Form41"), review);
        QCOMPARE(questionShown(review), left);
    }
}

void WrongAnswersTest::showsButNeverStores()
{
    FixtureBank fixture(1);
    threeWrong(fixture);
    // A snapshot of every stored row of exam 1 is compared after the clicking, typing and paging
    // below, to show the review writes nothing back.
    const auto before = fixture.rows(QStringLiteral("SELECT * FROM IIS_Exam1 ORDER BY ID"));
    ui::FormBase *review = openReview(1);

    auto *box = review->findChild<QCheckBox *>(QStringLiteral("ChkYourChoice4"));
    const bool wasTicked = box->isChecked();
    // Through the window, as a pointer would, on the tick mark.
    QVERIFY(QTest::qWaitForWindowExposed(review));
    QTest::mouseClick(review->windowHandle(), Qt::LeftButton, {}, box->mapTo(review, QPoint(8, box->height() / 2)));
    // The box keeps its state though the click lands on it, and the category field likewise
    // ignores typing.
    QCOMPARE(box->isChecked(), wasTicked);
    QCOMPARE(box->focusPolicy(), Qt::TabFocus); // read by a screen reader, never changed
    auto *category = review->findChild<QLineEdit *>(QStringLiteral("Text7"));
    const QString text = category->text();
    category->setFocus();
    QTest::keyClicks(category, QStringLiteral("typed"));
    QCOMPARE(category->text(), text);

    click(review, "cmdNextQ");
    click(review, "cmdPrevQ");
    click(review, "cmdScoreRep");
    QCOMPARE(fixture.rows(QStringLiteral("SELECT * FROM IIS_Exam1 ORDER BY ID")), before);
}

void WrongAnswersTest::noWrongAnswerGivesEmptyWindow()
{
    FixtureBank fixture(1);
    fixture.addQuestions(1, {{.id = 1, .diagram = QStringLiteral("ex1.png")}, {.id = 2, .diagram = {}}});
    drawn(fixture, {1, 2});
    answerCorrectly(fixture, 1, {1, 2});
    DialogRecorder dialogs;

    ui::FormBase *review = openReview(1);
    QVERIFY(review);
    // With no wrong answer there is nothing to show: the question text is empty and no key or mark
    // box is ticked.
    QVERIFY(questionShown(review).isEmpty());
    for (const char *box : {"Chk1", "chk2", "ch3", "Ch4", "ChkYourChoice1", "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"})
        QVERIFY2(!ticked(review, box), box);

    // Paging and the exhibit control do nothing here and raise no dialog, and the way back to the
    // score sheet still works.
    for (const char *button : {"cmdNextQ", "cmdPrevQ", "Picture1"})
        click(review, button);
    QVERIFY(review->isVisible());
    QVERIFY(exhibitControl(review)->isVisible()); // untouched, as at load
    QVERIFY(!visibleWindow("Form2C"));
    QVERIFY(dialogs.messages.isEmpty());

    click(review, "cmdScoreRep");
    QVERIFY(visibleWindow("Form3"));
}

void WrongAnswersTest::closeBoxActsAsScoreReport()
{
    FixtureBank fixture(1);
    threeWrong(fixture);
    ui::FormBase *review = openReview(1);
    // Closing the review by its close box hides it and shows the score sheet again, as cmdScoreRep
    // does.
    review->close();
    QVERIFY(!review->isVisible());
    QVERIFY(visibleWindow("Form3"));
}

void WrongAnswersTest::printQuestionSendsTheWindow()
{
    FixtureBank fixture(1);
    threeWrong(fixture);
    ui::FormBase *review = openReview(1);
    PrinterRecorder printer;
    click(review, "cmdPrintQ");
    QCOMPARE(printer.printed.size(), 1);
    // Printing the question sends one image the size of the review window as grabbed from the
    // screen.
    QCOMPARE(printer.printed.first().size(), review->grab().size());
}

QTEST_MAIN(WrongAnswersTest)
#include "test_wrong_answers.moc"
