/*
 * Runs the whole program through its windows, from the main menu to the score sheet and back, for
 * whichever edition is built; EXPECT_DEMO picks the texts, counts and behaviours held in
 * kExpected. startExam walks the menu, splash and instructions dialog into the exam window, and
 * answerRight ticks the key of the question on screen. tick fires a window's timeout directly, so
 * countdowns are stepped rather than waited for. Each test builds its own bank, and cleanup resets
 * the program afterwards.
 */
#include "results/results_fixture.h"

#include "data/record_view.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace quizdesk;
using namespace quizdesk::test;

namespace {

// What a candidate sees differ between the two programs, written out here
// rather than read from the edition constants under test.
struct Expected {
    int questions;
    int minutes;
    const char *firstTick;
    const char *startEntry;
    const char *nameDefault;
    const char *instructions;
    const char *examCaption;
    const char *scoreTitle;
    const char *showAnswerCaption;
    const char *exhibitCaption;
    // Whether the exam window stays shown while the exhibit is open.
    bool exhibitLeavesCallerVisible;
    // Whether the show-answer clock resumes from its earlier opening instead of starting again.
    bool showAnswerClockRunsOn;
};

#ifdef EXPECT_DEMO
constexpr Expected kExpected{20,
                             15,
                             "00:14:59",
                             "Corvane+ &Exam #1 Demo",
                             "Candidate's Name Here",
                             "You will have 20 questions and have to answer in 15 minutes or less. ",
                             "Demo Exam",
                             "Corvane+ Practice Exam Demo",
                             "Show Answer!",
                             "Image",
                             true,
                             true};
#else
constexpr Expected kExpected{65,
                             90,
                             "01:29:59",
                             "Corvane+ Practice E&xam #1",
                             "Name1",
                             "You will have 65 questions and have to answer in 90 minutes or less. ",
                             "Exam #1",
                             "Corvane+ Practice Exam",
                             "Show Answer",
                             "Exhibit",
                             false,
                             false};
#endif

// Emits Timer1's timeout synchronously, once per tick, so the handler has run before this returns.
void tick(QWidget *form, int times = 1)
{
    auto *timer = form->findChild<QTimer *>(QStringLiteral("Timer1"));
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

ui::FormBase *startExam(DialogRecorder &dialogs)
{
    // Queued before the menu is triggered, because the name prompt opens during the trigger.
    dialogs.inputs.enqueue(QStringLiteral("Alice"));
    QAction *entry = ui::windows().show(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuExamsub1"));
    // A null return on any text mismatch makes the caller's QVERIFY(exam) fail before the exam is
    // driven with the wrong expectations.
    if (entry->text() != QLatin1String(kExpected.startEntry))
        return nullptr;
    entry->trigger();
    click(visibleWindow("frmSplash"), "Command1");
    ui::FormBase *dialog = visibleWindow("Dialog");
    if (labelText(dialog, "Label1") != QLatin1String(kExpected.instructions))
        return nullptr;
    click(dialog, "OKButton");
    return visibleWindow("Form211");
}

// Ticks the boxes of the key for the question on screen.
void answerRight(const FixtureBank &bank, ui::FormBase *exam)
{
    const int id = exam->findChild<QLineEdit *>(QStringLiteral("Text1"))->text().toInt();
    const auto key = bank.rows(QStringLiteral("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4 "
                                              "FROM IIS_Exam11 WHERE ID = %1").arg(id));
    for (int k = 0; k < 4; ++k)
        if (key.first()[k].toInt()) {
            auto *check = exam->findChild<QCheckBox *>(QStringLiteral("Check%1").arg(k + 1));
            auto *option = exam->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(k + 1));
            // Single-answer questions show option buttons and others check boxes, so whichever is
            // visible for choice k is the one clicked.
            if (option->isVisible())
                option->click();
            else
                check->click();
        }
}

} // namespace

class TestEditionFlows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void wholeExamFromMenuToExit();
    void countdownEndsTheExam();
    void showAnswerClockOnSecondOpening();
    void exhibitFromTheExamWindow();
};

void TestEditionFlows::wholeExamFromMenuToExit()
{
    FixtureBank bank(3);
    bank.addSimpleQuestions(1, 70);
    DialogRecorder dialogs;
    ui::FormBase *exam = startExam(dialogs);
    QVERIFY(exam);
    QCOMPARE(dialogs.inputDefaults, QStringList{kExpected.nameDefault});
    // This runs one pass more than there are questions. The last Next is made with nothing
    // answered and checks that it leaves the candidate on the final question.
    for (int shown = 1; shown <= kExpected.questions + 1; ++shown) {
        QCOMPARE(exam->windowTitle(), QString(kExpected.examCaption));
        if (shown <= kExpected.questions)
            answerRight(bank, exam);
        click(exam, "CmdNextQ");
    }
    QCOMPARE(labelText(exam, "LblRec_Count"), QString::number(kExpected.questions)); // Next on the last stays
    QCOMPARE(bank.scalar("SELECT count(*) FROM tblRandom").toInt(), kExpected.questions);
    click(exam, "cmdEndExam");

    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QCOMPARE(labelText(sheet, "lblExamTitle"), QString(kExpected.scoreTitle));
    // Every question was answered by its key, so the score is full marks.
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QString("1000/1000"));
    QCOMPARE(labelText(sheet, "lblPassScore"), QString("760/1000"));

    click(sheet, "CmdAnswers"); // every answer right: an empty review, no error
    ui::FormBase *review = visibleWindow("Form41");
    QVERIFY(review);
    QCOMPARE(review->findChild<data::RecordView *>(QStringLiteral("iis"))->recordCount(), 0);
    click(review, "cmdScoreRep");
    click(visibleWindow("Form3"), "CmdExit");
    settle();
    QVERIFY(visibleWindow("Form1"));
    // After exit, the test expects markedCount to report nothing left for exam 1.
    QCOMPARE(markedCount(bank, 1), 0);
    QVERIFY(dialogs.messages.isEmpty());
}

void TestEditionFlows::countdownEndsTheExam()
{
    FixtureBank bank(3);
    bank.addSimpleQuestions(1, 70);
    DialogRecorder dialogs;
    ui::FormBase *exam = startExam(dialogs);
    QVERIFY(exam);
    tick(exam);
    QCOMPARE(labelText(exam, "lblClock"), QString(kExpected.firstTick));
    // 1 + minutes*60 - 2 ticks leave one second (5399 of 5400 in the full edition), and the next
    // tick ends the exam.
    tick(exam, kExpected.minutes * 60 - 2);
    QCOMPARE(labelText(exam, "lblClock"), QString("00:00:01"));
    QVERIFY(exam->isVisible());
    tick(exam);
    QVERIFY(visibleWindow("Form3"));
    QVERIFY(!exam->isVisible());
}

void TestEditionFlows::showAnswerClockOnSecondOpening()
{
    FixtureBank bank(3);
    bank.addSimpleQuestions(1, 70);
    DialogRecorder dialogs;
    ui::FormBase *exam = startExam(dialogs);
    QVERIFY(exam);
    click(exam, "Command1");
    ui::FormBase *answer = visibleWindow("Form5");
    QVERIFY(answer);
    QCOMPARE(answer->windowTitle(), QString(kExpected.showAnswerCaption));
    tick(answer, 5);
    click(answer, "cmdEnd");
    settle();
    QVERIFY(exam->isVisible());
    click(exam, "Command1");
    answer = visibleWindow("Form5");
    tick(answer);
    // After five ticks and then one more, the clock shows 00:00:06 if it carried on and 00:00:01
    // if it started over.
    QCOMPARE(labelText(answer, "lblClock"), QString(kExpected.showAnswerClockRunsOn ? "00:00:06" : "00:00:01"));
}

void TestEditionFlows::exhibitFromTheExamWindow()
{
    FixtureBank bank(3);
    std::vector<FixtureQuestion> questions;
    for (int id = 1; id <= 70; ++id)
        questions.push_back({id, id % 3, "single_answer", {1}, "exhibit.png"});
    bank.addQuestions(1, questions);
    bank.addPicture("exhibit.png");
    DialogRecorder dialogs;
    ui::FormBase *exam = startExam(dialogs);
    QVERIFY(exam);
    auto *button = exam->findChild<QWidget *>(QStringLiteral("Picture1"));
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ui::FormBase *exhibit = visibleWindow("Form2C");
    QVERIFY(exhibit);
    QCOMPARE(exhibit->windowTitle(), QString(kExpected.exhibitCaption));
    // The full edition hides the exam behind the exhibit while the demo keeps it shown; either way
    // it is shown again after closing.
    QCOMPARE(exam->isVisible(), kExpected.exhibitLeavesCallerVisible);
    click(exhibit, "Command1");
    settle();
    QVERIFY(exam->isVisible());
    QVERIFY(!visibleWindow("Form2C"));
}

QTEST_MAIN(TestEditionFlows)
#include "test_edition_flows.moc"
