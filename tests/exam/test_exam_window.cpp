/*
 * Drives the exam window through the exam test support helpers, checking both the widgets and what
 * ends up in the question bank. Each test fills a fixture bank, usually with 65 questions, and
 * opens the exam. It moves with next and previous and clicks controls, then compares control state
 * with the marks stored for a question id. Registering a stub with false gives the exam a window
 * that cannot be shown, and the tests that do so register it again afterwards. The DialogRecorder
 * collects every message and feeds queued answers to questions.
 */
#include "exam_test_support.h"

#include "support/recorders.h"

#include <QCheckBox>
#include <QPlainTextEdit>

using namespace quizdesk;
using namespace quizdesk::test;

// The exam window: answer controls bound to the marks, navigation, exhibit
// and show-answer buttons, and what it does with no question at all.
class ExamWindowTest : public QObject {
    Q_OBJECT

private:
    // Builds the names from the prefix and 1 to 4, e.g. "Option" gives Option1 to Option4, and
    // returns their visibility in that order; each control must exist, as the lookup result is
    // used unchecked.
    static QList<bool> visibleChoices(QWidget *exam, const char *prefix)
    {
        QList<bool> shown;
        for (int k = 1; k <= 4; ++k)
            shown << exam->findChild<QWidget *>(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k))->isVisible();
        return shown;
    }
    // Uses the same naming, but casts to QAbstractButton so that option buttons and check boxes
    // both report their checked state.
    static QList<bool> checkedChoices(QWidget *exam, const char *prefix)
    {
        QList<bool> checked;
        for (int k = 1; k <= 4; ++k)
            checked << exam->findChild<QAbstractButton *>(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k))->isChecked();
        return checked;
    }

private slots:
    void initTestCase() { registerExamTestWindows(); }
    // Resetting before and after each test keeps a loaded exam or changed exam state in one test
    // from reaching the next.
    void init() { resetProgram(); }
    void cleanup() { resetProgram(); }

    void singleAnswerOptionStoresExactlyOneMarkAndComesBack()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QVERIFY(moveTo(exam, isSingle));
        const int id = currentId(exam);
        QCOMPARE(visibleChoices(exam, "Option"), (QList<bool>{true, true, true, true}));
        QCOMPARE(visibleChoices(exam, "Check"), (QList<bool>{false, false, false, false}));
        QCOMPARE(checkedChoices(exam, "Option"), (QList<bool>{false, false, false, false}));

        // Clicking Option1 and then Option3 leaves only the third option chosen, so the marks read
        // after next are 0,0,1,0.
        clickChoice(exam, QStringLiteral("Option1"));
        clickChoice(exam, QStringLiteral("Option3"));
        next(exam);
        QCOMPARE(marks(bank, id), (QList<int>{0, 0, 1, 0}));

        // Coming back must show the stored mark again on the same question, not just keep stale
        // widget state.
        previous(exam);
        QCOMPARE(currentId(exam), id);
        QCOMPARE(checkedChoices(exam, "Option"), (QList<bool>{false, false, true, false}));
        // None of these steps may raise a message.
        QVERIFY(dialogs.messages.isEmpty());
    }

    void multipleAnswerCheckBoxesStoreEveryTick()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        // The exam's question order varies, so the test moves to the first multiple answer
        // question and fails if moveTo finds none.
        QVERIFY(moveTo(exam, [](int id) { return !isSingle(id); }));
        const int id = currentId(exam);
        QCOMPARE(visibleChoices(exam, "Check"), (QList<bool>{true, true, true, true}));
        QCOMPARE(visibleChoices(exam, "Option"), (QList<bool>{false, false, false, false}));

        // Check2 is clicked twice, so it ends unticked; only 1 and 4 stay ticked, giving marks
        // 1,0,0,1.
        for (const char *box : {"Check1", "Check2", "Check4", "Check2"})
            clickChoice(exam, QString::fromUtf8(box));
        next(exam);
        QCOMPARE(marks(bank, id), (QList<int>{1, 0, 0, 1}));
        previous(exam);
        QCOMPARE(checkedChoices(exam, "Check"), (QList<bool>{true, false, false, true}));
    }

    void openingClearsMarksLeftByAnUnfinishedExam()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        // Marks left as if an earlier exam had stopped halfway, in the exam's own table and in
        // IIS_Exam11.
        bank.exec(QStringLiteral("UPDATE IIS_Exam1 SET correctanswer1 = 1, correctanswer4 = 1"));
        bank.exec(QStringLiteral("UPDATE IIS_Exam11 SET correctanswer2 = 1"));
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QCOMPARE(bank.scalar(QStringLiteral("SELECT COUNT(*) FROM IIS_Exam1 WHERE correctanswer1 <> 0 OR correctanswer4 <> 0")).toInt(), 0);
        // Opening clears only the exam's table: all 65 rows of IIS_Exam11 keep the mark set above.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT COUNT(*) FROM IIS_Exam11 WHERE correctanswer2 <> 0")).toInt(), 65);
        QCOMPARE(checkedChoices(exam, "Check"), (QList<bool>{false, false, false, false}));
        QCOMPARE(checkedChoices(exam, "Option"), (QList<bool>{false, false, false, false}));
    }

    // Each box shows its own field of the question on screen, on every move.
    void textBoxesShowTheirFields()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        // Three steps, each checking the five boxes against the fixture text built from the
        // current id, e.g. id 12 needs "Question 12?" in text2_0 and "Answer 12.3" in text2_4.
        for (int step = 0; step < 3; ++step) {
            const int id = currentId(exam);
            QVERIFY(id > 0);
            const QList<QPair<const char *, QString>> expected = {
                {"text2_0", QStringLiteral("Question %1?").arg(id)},  {"text2_1", QStringLiteral("Answer %1.1").arg(id)},
                {"text2_2", QStringLiteral("Answer %1.2").arg(id)},   {"text2_4", QStringLiteral("Answer %1.3").arg(id)},
                {"text2_5", QStringLiteral("Answer %1.4").arg(id)},
            };
            for (const auto &[box, text] : expected)
                QCOMPARE(control<QPlainTextEdit>(exam, box)->toPlainText(), text);
            next(exam);
        }
    }

    // Only the exact type "single_answer" gets option buttons.
    void answerControlsFollowTheExactType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("options");
        // Only the first row expects option buttons: case, a trailing blank or an empty type all
        // give check boxes.
        QTest::newRow("single_answer") << QStringLiteral("single_answer") << true;
        QTest::newRow("capitalised") << QStringLiteral("Single_Answer") << false;
        QTest::newRow("upper case") << QStringLiteral("SINGLE_ANSWER") << false;
        QTest::newRow("trailing blank") << QStringLiteral("single_answer ") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void answerControlsFollowTheExactType()
    {
        QFETCH(QString, type);
        QFETCH(bool, options);
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        // Every question gets the row's type, so whichever two questions come first both carry it.
        bank.exec(QStringLiteral("UPDATE IIS_Exam1 SET question_type = '%1'").arg(type));
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        for (int step = 0; step < 2; ++step) {
            // QList(4, options) is four copies of the flag, e.g. all true for the exact type,
            // while the check boxes must show the opposite.
            QCOMPARE(visibleChoices(exam, "Option"), QList<bool>(4, options));
            QCOMPARE(visibleChoices(exam, "Check"), QList<bool>(4, !options));
            next(exam);
        }
    }

    void navigationStopsAtBothEnds()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        const int first = currentId(exam);
        // Previous on the first question does nothing: the number stays "1" and the id is
        // unchanged.
        previous(exam);
        QCOMPARE(questionNumber(exam), QStringLiteral("1"));
        QCOMPARE(currentId(exam), first);

        // Collecting the ids of all 65 positions and finding 65 distinct ones shows the exam
        // repeats no question.
        QSet<int> seen{first};
        for (int i = 2; i <= 65; ++i) {
            next(exam);
            QCOMPARE(questionNumber(exam), QString::number(i));
            seen << currentId(exam);
        }
        QCOMPARE(seen.size(), 65);
        const int last = currentId(exam);
        // Next on the last question stays there, both on screen and in the shared exam state.
        next(exam);
        QCOMPARE(questionNumber(exam), QStringLiteral("65"));
        QCOMPARE(currentId(exam), last);
        QCOMPARE(examState().QuestionNumber, 65);
    }

    void exhibitButtonFollowsEachQuestion()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        // Open until the first question has an exhibit, so that the opening
        // is covered as well as the moves.
        ui::FormBase *exam = nullptr;
        // The first question changes from one opening to the next, so the exam is reopened, up to
        // 50 times, until it opens on one with an exhibit; the check that follows fails if none
        // did.
        for (int attempt = 0; attempt < 50; ++attempt) {
            resetProgram();
            exam = openExam();
            if (hasExhibit(currentId(exam)))
                break;
        }
        QVERIFY(hasExhibit(currentId(exam)));
        QWidget *button = control(exam, "Picture1");
        for (int i = 1; i <= 65; ++i) {
            const int id = currentId(exam);
            // The failure message names the id, so a wrong button state can be traced to its
            // question.
            QVERIFY2(button->isVisible() == hasExhibit(id), qPrintable(QStringLiteral("question %1").arg(id)));
            QCOMPARE(examState().hasExhibit(), hasExhibit(id));
            next(exam);
        }
    }

    void exhibitButtonSwapsForTheExhibitWindow()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QVERIFY(moveTo(exam, hasExhibit));
        const int id = currentId(exam);

        // With Form2C unable to show, the click has nothing to switch to, so the exam must stay on
        // screen.
        registerStub(QStringLiteral("Form2C"), false);
        click(exam, "Picture1");
        QVERIFY(exam->isVisible()); // nothing to swap to

        registerStub(QStringLiteral("Form2C"));
        click(exam, "Picture1");
        QVERIFY(isShown(QStringLiteral("Form2C")));
        QVERIFY(!exam->isVisible());
        // The exhibit name comes from the id, e.g. id 12 gives "ex12.png".
        QCOMPARE(examState().ExhibitName.toString(), QStringLiteral("ex%1.png").arg(id));
    }

    // A keyboard alone opens the exhibit: Tab reaches the button, Return presses it.
    void exhibitButtonAnswersTheKeyboard()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QVERIFY(moveTo(exam, hasExhibit));
        registerStub(QStringLiteral("Form2C"));
        QWidget *button = control(exam, "Picture1");
        // The Tab bit must be set in the focus policy, or Tab would never reach the button.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(isShown(QStringLiteral("Form2C")));
        QVERIFY(!exam->isVisible());
    }

    void showAnswerKeepsOneRowWithTheQuestionOnScreen()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        next(exam);
        // Ticks the second answer with whichever kind of control the current question uses.
        clickChoice(exam, QString::fromUtf8(isSingle(currentId(exam)) ? "Option2" : "Check2"));
        const int first = currentId(exam);
        // Typing into the ID box changes neither the box nor what is reported.
        QTest::keyClicks(control(exam, "Text1"), QStringLiteral("999"));
        QCOMPARE(currentId(exam), first);

        click(exam, "Command1");
        // showans must hold exactly one row with the current id.
        QCOMPARE(bank.rows(QStringLiteral("SELECT id FROM showans")), (QList<QList<QVariant>>{{first}}));
        QVERIFY(isShown(QStringLiteral("Form5")));
        QVERIFY(!exam->isVisible());

        // The show-answer window's Return brings the exam back unchanged.
        ui::windows().show(QStringLiteral("Form211"));
        ui::windows().discard(QStringLiteral("Form5"));
        QCOMPARE(currentId(exam), first);
        QCOMPARE(questionNumber(exam), QStringLiteral("2"));
        QCOMPARE(checkedChoices(exam, "Check"), (QList<bool>{false, true, false, false}));

        next(exam);
        const int second = currentId(exam);
        click(exam, "Command1");
        // A second show-answer replaces the row instead of adding one, while the first question
        // keeps its mark.
        QCOMPARE(bank.rows(QStringLiteral("SELECT id FROM showans")), (QList<QList<QVariant>>{{second}}));
        QCOMPARE(marks(bank, first), (QList<int>{0, 1, 0, 0}));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void showAnswerWithoutItsWindowKeepsTheExamShown()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        // Form5 cannot be shown, so the exam stays visible, but the current id is still written to
        // showans.
        registerStub(QStringLiteral("Form5"), false);
        ui::FormBase *exam = openExam();
        click(exam, "Command1");
        QVERIFY(exam->isVisible());
        QCOMPARE(bank.scalar(QStringLiteral("SELECT id FROM showans")).toInt(), currentId(exam));
        registerStub(QStringLiteral("Form5"));
    }

    void refusedDrawOpensAnEmptyWindowThatStillWorks()
    {
        FixtureBank bank;
        // One question short of 65, so the draw is refused: one OK message without icon, an empty
        // tblRandom, and an empty window with check boxes and no exhibit button.
        addExamQuestions(bank, 1, 64);
        bank.exec(QStringLiteral("INSERT INTO showans (id) VALUES (7)"));
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QVERIFY(exam && exam->isVisible());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("Request is greated than the total number of records."));
        QCOMPARE(dialogs.messages[0].buttons, platform::Buttons::Ok);
        QCOMPARE(dialogs.messages[0].icon, platform::Icon::None);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT COUNT(*) FROM tblRandom")).toInt(), 0);
        QCOMPARE(control<QPlainTextEdit>(exam, "text2_0")->toPlainText(), QString());
        QCOMPARE(visibleChoices(exam, "Check"), (QList<bool>{true, true, true, true}));
        QVERIFY(!control(exam, "Picture1")->isVisible());

        // Navigation, show-answer and ending all keep working with no question; show-answer leaves
        // the row with id 7 as it was.
        next(exam);
        previous(exam);
        QCOMPARE(questionNumber(exam), QStringLiteral("1"));
        click(exam, "Command1");
        QVERIFY(exam->isVisible());
        QCOMPARE(bank.scalar(QStringLiteral("SELECT id FROM showans")).toInt(), 7);
        click(exam, "cmdEndExam");
        QVERIFY(isShown(QStringLiteral("Form3")));
        // Ending the exam shows the score window and unloads the exam.
        QVERIFY(!exam->isLoaded());
    }

    void missingDatabaseIsToldOnceAndOpensEmpty()
    {
        FixtureBank bank;
        // Without a database file the exam tells this once, opens empty and must not create the
        // file again.
        QFile::remove(bank.databasePath());
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QVERIFY(exam && exam->isVisible());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(!dialogs.messages[0].text.isEmpty());
        QVERIFY(!QFile::exists(bank.databasePath()));
        next(exam);
        click(exam, "Command1");
        click(exam, "cmdEndExam");
        QVERIFY(isShown(QStringLiteral("Form3")));
    }

    void closeBoxEndsTheExamOnlyAfterYes()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QVERIFY(moveTo(exam, [](int id) { return !isSingle(id); }));
        const int id = currentId(exam);
        clickChoice(exam, QStringLiteral("Check3"));

        // Each queued answer is used by the next question asked; No keeps the exam open and no
        // score window appears.
        dialogs.answers << platform::Answer::No;
        exam->close();
        QVERIFY(exam->isVisible());
        QVERIFY(!ui::windows().find(QStringLiteral("Form3")));
        QCOMPARE(dialogs.messages.size(), 1);
        const RecordedMessage &question = dialogs.messages[0];
        QCOMPARE(question.text, QStringLiteral("Do you want to end the exam now? Your answers so far will be scored."));
        QCOMPARE(question.buttons, platform::Buttons::YesNo);
        QCOMPARE(question.icon, platform::Icon::Question);
        QCOMPARE(question.defaultAnswer, platform::Answer::No);
        QCOMPARE(question.title, QString()); // the program's title

        // Yes ends the exam: the window goes, the score window opens and the tick on Check3 is
        // stored as 0,0,1,0.
        dialogs.answers << platform::Answer::Yes;
        exam->close();
        QVERIFY(!exam->isVisible());
        QVERIFY(isShown(QStringLiteral("Form3")));
        QCOMPARE(marks(bank, id), (QList<int>{0, 0, 1, 0}));
    }

    void endWithoutScoreSheetShowsTheMainWindow()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        // With no score window that can show, ending falls back to the main window, Form1.
        registerStub(QStringLiteral("Form3"), false);
        ui::FormBase *exam = openExam();
        click(exam, "cmdEndExam");
        registerStub(QStringLiteral("Form3"));
        QVERIFY(isShown(QStringLiteral("Form1")));
        QVERIFY(!exam->isVisible());
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_MAIN(ExamWindowTest)
#include "test_exam_window.moc"
