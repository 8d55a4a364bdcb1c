#include "exam_test_support.h"

#include "data/sqlite_connection.h"
#include "exam/attempt_log.h"
#include "exam/question_overview.h"
#include "support/faults.h"
#include "support/recorders.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace quizdesk;
using namespace quizdesk::test;

namespace {

// Single-answer questions have odd IDs; even ones ask for two choices.
void addMixedQuestions(FixtureBank &bank)
{
    std::vector<FixtureQuestion> questions;
    for (int id = 1; id <= 65; ++id)
        questions.push_back({id, id % 3, isSingle(id) ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer"),
                             isSingle(id) ? std::vector<int>{1} : std::vector<int>{1, 2},
                             hasExhibit(id) ? QStringLiteral("ex%1.png").arg(id) : QString()});
    bank.addQuestions(1, questions);
}

// What the script below does to question `id`: every tenth is left alone,
// even IDs 2, 6, 14, ... get one tick of two, the rest are answered.
AnswerState scriptedState(int id)
{
    if (id % 10 == 0)
        return AnswerState::NotAnswered;
    if (!isSingle(id) && id % 4 == 2)
        return AnswerState::Incomplete;
    return AnswerState::Answered;
}
bool scriptedFlag(int id) { return id % 7 == 0; }

void answerAsScripted(QWidget *exam, int id)
{
    const AnswerState state = scriptedState(id);
    if (state == AnswerState::NotAnswered)
        return;
    if (isSingle(id)) {
        clickChoice(exam, QStringLiteral("Option3"));
        return;
    }
    clickChoice(exam, QStringLiteral("Check1"));
    if (state == AnswerState::Answered)
        clickChoice(exam, QStringLiteral("Check2"));
}

QCheckBox *flagBox(QWidget *exam) { return control<QCheckBox>(exam, "chkFlag"); }

ui::FormBase *overview() { return ui::windows().find(QStringLiteral("frmOverview")); }

QStringList rowTexts(ui::FormBase *overview, int row)
{
    const auto *model = control<QTableView>(overview, "grdQuestions")->model();
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->index(row, column).data().toString();
    return texts;
}

int rowCount(ui::FormBase *overview) { return control<QTableView>(overview, "grdQuestions")->model()->rowCount(); }

// Chooses the row showing "Question n" and presses Go to Question.
void goTo(ui::FormBase *overview, int number)
{
    auto *table = control<QTableView>(overview, "grdQuestions");
    for (int row = 0; row < table->model()->rowCount(); ++row)
        if (table->model()->index(row, 0).data().toString() == QStringLiteral("Question %1").arg(number))
            table->selectRow(row);
    click(overview, "cmdGoTo");
}

} // namespace

// Flag for review and the overview of every question, beside the exam
// window's own controls.
class ExamOverviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerExamTestWindows();
        data::setBusyTimeout(200);
    }
    void init()
    {
        resetProgram();
        ui::windows().show(QStringLiteral("Form1"));
    }
    void cleanup() { resetProgram(); }

    // The flag belongs to its question: it follows Next and Previous, and
    // Alt+R toggles it from anywhere in the window.
    void flagFollowsItsQuestion()
    {
        FixtureBank bank;
        addMixedQuestions(bank);
        ui::FormBase *exam = openExam();
        QCOMPARE(flagBox(exam)->text(), QStringLiteral("Flag for &Review"));
        const int first = currentId(exam);
        QVERIFY(!flagBox(exam)->isChecked());
        clickChoice(exam, QStringLiteral("chkFlag"));
        QVERIFY(attemptLog().isFlagged(first));
        next(exam);
        QVERIFY(!flagBox(exam)->isChecked());
        const int second = currentId(exam);
        QApplication::setActiveWindow(exam);
        control(exam, "text2_0")->setFocus();
        QTest::keyClick(control(exam, "text2_0"), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(flagBox(exam)->isChecked()); // a mnemonic clicks after a moment
        QVERIFY(attemptLog().isFlagged(second));
        previous(exam);
        QCOMPARE(currentId(exam), first);
        QVERIFY(flagBox(exam)->isChecked());
        clickChoice(exam, QStringLiteral("chkFlag"));
        QVERIFY(!attemptLog().isFlagged(first));
        next(exam);
        QVERIFY(flagBox(exam)->isChecked());
    }

    // No two controls of the exam window (the study-mode Check Answer among
    // them), nor of the overview, share an access key.
    void accessKeysClashWithNone()
    {
        FixtureBank bank;
        addMixedQuestions(bank);
        ui::FormBase *exam = openExam();
        click(exam, "cmdOverview");
        for (ui::FormBase *window : {exam, overview()}) {
            QHash<QString, QString> owner;
            for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                const QString key = QKeySequence::mnemonic(button->text()).toString();
                if (key.isEmpty())
                    continue;
                const QString clash = QStringLiteral("%1: %2 and %3").arg(key, owner.value(key), button->text());
                QVERIFY2(!owner.contains(key), qPrintable(clash));
                owner.insert(key, button->text());
            }
            QVERIFY(owner.size() >= 3);
        }
        QCOMPARE(QKeySequence::mnemonic(flagBox(exam)->text()), QKeySequence(Qt::ALT | Qt::Key_R));
    }

    // After a scripted mix of answers the overview counts and lists every
    // question in exam order, and each filter shows its own.
    void overviewCountsAndStates()
    {
        FixtureBank bank;
        addMixedQuestions(bank);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        QList<int> order;
        for (int i = 0; i < 65; ++i) {
            const int id = currentId(exam);
            order << id;
            answerAsScripted(exam, id);
            if (scriptedFlag(id))
                clickChoice(exam, QStringLiteral("chkFlag"));
            if (i < 64)
                next(exam);
        }
        click(exam, "cmdOverview");
        ui::FormBase *view = overview();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->windowTitle(), QStringLiteral("Exam Overview"));
        QCOMPARE(view->windowModality(), Qt::ApplicationModal);
        QVERIFY(dialogs.messages.isEmpty());

        int answered = 0, incomplete = 0, notAnswered = 0, flagged = 0;
        for (int i = 0; i < order.size(); ++i) {
            const int id = order[i];
            const AnswerState state = scriptedState(id);
            answered += state == AnswerState::Answered;
            incomplete += state == AnswerState::Incomplete;
            notAnswered += state == AnswerState::NotAnswered;
            flagged += scriptedFlag(id);
            QCOMPARE(rowTexts(view, i), (QStringList{QStringLiteral("Question %1").arg(i + 1), answerStateText(state),
                                                     scriptedFlag(id) ? QStringLiteral("Flagged") : QString()}));
        }
        QCOMPARE(incomplete, 13);
        QCOMPARE(control<QLabel>(view, "lblCounts")->text(),
                 QStringLiteral("%1 answered, %2 incomplete, %3 not answered, %4 flagged")
                     .arg(answered)
                     .arg(incomplete)
                     .arg(notAnswered)
                     .arg(flagged));
        QCOMPARE(control<QLabel>(view, "lblCounts")->accessibleDescription(), control<QLabel>(view, "lblCounts")->text());

        clickChoice(view, QStringLiteral("optNotAnswered"));
        QCOMPARE(rowCount(view), incomplete + notAnswered);
        clickChoice(view, QStringLiteral("optFlagged"));
        QCOMPARE(rowCount(view), flagged);
        for (int row = 0; row < rowCount(view); ++row)
            QCOMPARE(rowTexts(view, row)[2], QStringLiteral("Flagged"));
        clickChoice(view, QStringLiteral("optAll"));
        QCOMPARE(rowCount(view), 65);
    }

    // Go to Question stores the marks of the question left and shows the
    // chosen one as Next would: number, answer controls, exhibit and flag.
    void goToQuestionLandsWhereChosen()
    {
        FixtureBank bank;
        addMixedQuestions(bank);
        ui::FormBase *exam = openExam();
        // The first question with an exhibit is the one jumped to; it is
        // answered on the way, so that its own marks must show there.
        int target = -1;
        QList<int> order;
        for (int i = 0; i < 65; ++i) {
            if (i > 0)
                next(exam);
            order << currentId(exam);
            if (target < 0 && hasExhibit(order.last())) {
                target = i;
                clickChoice(exam, isSingle(order.last()) ? QStringLiteral("Option4") : QStringLiteral("Check4"));
            }
        }
        QVERIFY(target >= 0 && target < 63);
        const int left = currentId(exam);
        clickChoice(exam, isSingle(left) ? QStringLiteral("Option2") : QStringLiteral("Check2"));
        const int id = order[target];
        attemptLog().setFlagged(id, true);

        click(exam, "cmdOverview");
        goTo(overview(), target + 1);
        QVERIFY(!overview()->isVisible());
        QCOMPARE(marks(bank, left), (QList<int>{0, 1, 0, 0}));
        QCOMPARE(currentId(exam), id);
        QCOMPARE(questionNumber(exam), QString::number(target + 1));
        QVERIFY(control(exam, "Picture1")->isVisible());
        QVERIFY(flagBox(exam)->isChecked());
        QCOMPARE(control(exam, isSingle(id) ? "Option1" : "Check1")->isVisible(), true);
        QCOMPARE(control(exam, isSingle(id) ? "Check1" : "Option1")->isVisible(), false);
        const QString choice = isSingle(id) ? QStringLiteral("Option%1") : QStringLiteral("Check%1");
        for (int k = 1; k <= 4; ++k) // its own mark on screen, and in the file
            QCOMPARE(control<QAbstractButton>(exam, qPrintable(choice.arg(k)))->isChecked(), k == 4);
        QCOMPARE(marks(bank, id), (QList<int>{0, 0, 0, 1}));
        next(exam);
        QCOMPARE(currentId(exam), order[target + 1]);
        QCOMPARE(questionNumber(exam), QString::number(target + 2));
    }

    // Enter on a row, or a double-click, goes there as Go to Question does.
    void enterOrDoubleClickGoesToTheRow_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double-click") << true;
    }
    void enterOrDoubleClickGoesToTheRow()
    {
        QFETCH(bool, doubleClick);
        FixtureBank bank;
        addMixedQuestions(bank);
        ui::FormBase *exam = openExam();
        click(exam, "cmdOverview");
        auto *table = control<QTableView>(overview(), "grdQuestions");
        const QModelIndex row = table->model()->index(6, 0);
        QCOMPARE(row.data().toString(), QStringLiteral("Question 7"));
        if (doubleClick) {
            const QPoint at = table->visualRect(row).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        } else {
            table->selectRow(6);
            QTest::keyClick(table, Qt::Key_Return);
        }
        QVERIFY(!overview()->isVisible());
        QCOMPARE(questionNumber(exam), QStringLiteral("7"));
    }

    // A jump that cannot store the marks left tells it as a move does.
    void failedStoreOnAJumpIsTold()
    {
        FixtureBank bank;
        addMixedQuestions(bank);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        const int left = currentId(exam);
        clickChoice(exam, isSingle(left) ? QStringLiteral("Option2") : QStringLiteral("Check2"));
        click(exam, "cmdOverview");
        WriteLock lock(bank.databasePath());
        goTo(overview(), 5);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text,
                 QStringLiteral("Your answer to question 1 could not be saved: another program is using the question "
                                "database. Close the other program, then move to another question to try again."));
        QCOMPARE(questionNumber(exam), QStringLiteral("5"));
        lock.release();
        next(exam);
        QCOMPARE(marks(bank, left), (QList<int>{0, 1, 0, 0}));
    }

    // The clock counts on in the overview, which shows the same time; End
    // Exam there is the exam window's own.
    void clockRunsAndEndExamWorksFromTheOverview()
    {
        FixtureBank bank;
        addMixedQuestions(bank);
        DialogRecorder dialogs;
        ui::FormBase *exam = openExam();
        tick(exam, 3);
        click(exam, "cmdOverview");
        ui::FormBase *view = overview();
        QCOMPARE(control<QLabel>(view, "lblTimeLeft")->text(), clock(exam));
        tick(exam, 2);
        QCOMPARE(clock(exam), QStringLiteral("01:29:55"));
        QCOMPARE(control<QLabel>(view, "lblTimeLeft")->text(), QStringLiteral("01:29:55"));

        dialogs.answers.enqueue(platform::Answer::Yes);
        click(view, "cmdEndExam");
        QVERIFY(!view->isVisible());
        QVERIFY(isShown(QStringLiteral("Form3")));
        QVERIFY(!exam->isLoaded());
    }

    // While the clock stands paused the overview cannot be opened.
    void pausedExamHasNoOverview()
    {
        FixtureBank bank;
        addMixedQuestions(bank);
        ui::FormBase *exam = openExam();
        auto *button = control<QPushButton>(exam, "cmdOverview");
        QVERIFY(button->isEnabled());
        QTest::mouseClick(control(exam, "LblPause"), Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        click(exam, "cmdOverview");
        QVERIFY(!overview() || !overview()->isVisible());
        QTest::mouseClick(control(exam, "LblPause"), Qt::LeftButton);
        QVERIFY(button->isEnabled());
    }
};

QTEST_MAIN(ExamOverviewTest)
#include "test_exam_overview.moc"
