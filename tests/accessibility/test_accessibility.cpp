#include "exam/exam_state.h"
#include "shell/form_base.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace quizdesk;
using namespace quizdesk::test;

namespace {

QAccessibleInterface *accessible(QWidget *form, const QString &control)
{
    QWidget *widget = form->findChild<QWidget *>(control);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

QString mainText(QWidget *form, const QString &control)
{
    QWidget *widget = form->findChild<QWidget *>(control);
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        return box->toPlainText();
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text();
    return {};
}

// The controls of a window as its table made them: named, and not Qt's own
// parts (scroll bars, viewports) nor drawn lines.
QList<QWidget *> tableControls(QWidget *form)
{
    QList<QWidget *> controls;
    for (QWidget *child : form->findChildren<QWidget *>()) {
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("Line"))
            || child->inherits("QMenuBar") || child->inherits("QMenu"))
            continue; // menus are read by their captions
        if (auto *label = qobject_cast<QLabel *>(child); label && label->isHidden() && label->text().isEmpty())
            continue; // a hidden label without text has nothing to say
        controls << child;
    }
    return controls;
}

// An exam's worth of questions: odd IDs single-answer, even ones
// multiple-answer; the texts name their question and choice so that a
// description can be checked.
bool isSingle(int id) { return id % 2 == 1; }

void addQuestions(FixtureBank &bank)
{
    std::vector<FixtureQuestion> questions;
    for (int id = 1; id <= 65; ++id)
        questions.push_back({id, id % 3, isSingle(id) ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer"),
                             {1}, id == 2 ? QStringLiteral("ex2.png") : QString()});
    bank.addQuestions(1, questions);
    for (const char *table : {"IIS_Exam1", "IIS_Exam11"})
        bank.exec(QStringLiteral("UPDATE %1 SET question = 'Question ' || ID, answer1 = 'Answer one of ' || ID, "
                                 "answer2 = 'Answer two of ' || ID, answer3 = 'Answer three of ' || ID, "
                                 "answer4 = 'Answer four of ' || ID")
                      .arg(QLatin1String(table)));
}

void pressNext(QWidget *form, const char *button = "CmdNextQ")
{
    QTest::mouseClick(form->findChild<QAbstractButton *>(QString::fromUtf8(button)), Qt::LeftButton);
}

// Opens `name` the way a candidate reaches it: the show-answer window, the
// score sheet and the wrong answers from a running exam 1.
ui::FormBase *openWindow(const QString &name)
{
    if (name == QLatin1String("Form11")) {
        examState().SelectedExam = 11;
        return ui::windows().show(name);
    }
    examState().SelectedExam = 1;
    ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
    if (name == QLatin1String("Form5"))
        pressNext(exam, "Command1");
    else if (name != QLatin1String("Form211"))
        pressNext(exam, "cmdEndExam");
    if (name == QLatin1String("Form41"))
        pressNext(ui::windows().find(QStringLiteral("Form3")), "CmdAnswers");
    return ui::windows().find(name);
}

// The ID of the question on screen, read from its text "Question <ID>".
QString questionOnScreen(QWidget *form)
{
    const QString question = mainText(form, form->objectName() == QLatin1String("Form41") ? QStringLiteral("Text1")
                                                                                          : QStringLiteral("text2_0"));
    return question.section(u' ', -1);
}

int currentId(QWidget *exam) { return mainText(exam, QStringLiteral("Text1")).toInt(); }

// What the window last said to a screen reader through its status line.
QString lastAnnouncement(QWidget *window)
{
    QWidget *note = window->findChild<QWidget *>(QStringLiteral("qd_announcement"));
    return note ? note->accessibleName() : QString();
}

void tick(QWidget *window, int times)
{
    auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// A window in front, as the desktop makes it when it opens.
void activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
}

QList<int> storedMarks(const FixtureBank &bank, int id)
{
    const auto row = bank.rows(QStringLiteral("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4 "
                                              "FROM IIS_Exam1 WHERE ID = %1")
                                   .arg(id))
                         .value(0);
    QList<int> marks;
    for (const QVariant &value : row)
        marks << (value.toInt() != 0 ? 1 : 0);
    return marks;
}

} // namespace

// What a screen reader finds: a name on every control, read-only controls it
// cannot change, the keys of the choices, and the news of a question or time.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ui::registerAllWindows(ui::windows());
    }
    void init() { resetProgram(); }
    void cleanup() { resetProgram(); }

    void everyControlOfEveryWindowHasAName()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        DesktopRecorder desktop;
        examState().SelectedExam = 1;
        examState().CandidateName = QStringLiteral("Alice");
        // The order of an exam and its aftermath, then every other window.
        const QStringList windows = {QStringLiteral("Form1"),  QStringLiteral("frmSplash"), QStringLiteral("Dialog"),
                                     QStringLiteral("Form211"), QStringLiteral("Form5"),    QStringLiteral("Form2C"),
                                     QStringLiteral("Form3"),  QStringLiteral("Form41"),    QStringLiteral("Form42"),
                                     QStringLiteral("Form43"), QStringLiteral("Form11"),    QStringLiteral("Form12"),
                                     QStringLiteral("Form13"), QStringLiteral("Form31"),    QStringLiteral("Form32"),
                                     QStringLiteral("Form33"), QStringLiteral("Form34"),    QStringLiteral("frmAbout")};
        for (const QString &name : windows) {
            ui::FormBase *form = ui::windows().show(name);
            QVERIFY2(form, qPrintable(name));
            for (QWidget *control : tableControls(form)) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
                QVERIFY(iface);
                QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(name + QLatin1Char('.') + control->objectName()));
            }
        }
    }

    void namesAndDescriptions_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // The exam opens on a question whose texts name it; %1 is its ID.
        QTest::newRow("exam choice A") << "Form211" << "Option1" << "Choice A" << "Answer one of %1";
        QTest::newRow("exam choice D") << "Form211" << "Check4" << "Choice D" << "Answer four of %1";
        QTest::newRow("exam question") << "Form211" << "text2_0" << "Question 1 of 65" << "";
        QTest::newRow("exam ID") << "Form211" << "Text1" << "Question ID" << "";
        QTest::newRow("exam exhibit") << "Form211" << "Picture1" << "Exhibit" << "";
        QTest::newRow("exam clock") << "Form211" << "lblClock" << "ClockDisplay" << "Time left";
        QTest::newRow("exam counter") << "Form211" << "LblRec_Count" << "1" << "Question number";
        QTest::newRow("review clock") << "Form11" << "lblClock" << "ClockDisplay" << "Time elapsed";
        QTest::newRow("review choice C") << "Form11" << "Check3" << "Choice C" << "Answer three of %1";
        QTest::newRow("review counter") << "Form11" << "LblRec_Count11" << "1" << "Question number";
        QTest::newRow("show-answer clock") << "Form5" << "lblClock" << "ClockDisplay" << "Time elapsed";
        // The key ticks choice A; the candidate ticked nothing.
        QTest::newRow("wrong answers, correct") << "Form41" << "Chk1" << "Choice A" << "correct";
        QTest::newRow("wrong answers, not correct") << "Form41" << "chk2" << "Choice B" << "not correct";
        QTest::newRow("wrong answers, yours") << "Form41" << "ChkYourChoice2" << "Choice B" << "not your choice";
        QTest::newRow("wrong answers, question") << "Form41" << "Text1" << "Wrong answer 1 of 65" << "";
        QTest::newRow("score") << "Form3" << "lblScoreObtained" << "0/1000" << "Your score";
        QTest::newRow("score sheet heading") << "Form3" << "Label2" << "Sectionwise Scoring" << "";
        QTest::newRow("pause control") << "Form211" << "LblPause" << "Pause Timer" << "Pauses or restarts the exam clock";
    }

    void namesAndDescriptions()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        ui::FormBase *form = openWindow(window);
        QVERIFY(form && form->isVisible());
        QAccessibleInterface *iface = accessible(form, control);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        if (description.contains(QLatin1String("%1")))
            description = description.arg(questionOnScreen(form));
        QCOMPARE(iface->text(QAccessible::Description), description);
    }

    // The exhibit window says in words what its picture shows: in a text box
    // that has the focus, and as the picture's description; Escape returns.
    void exhibitIsDescribedInWords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("described") << "A switch with 8 ports; port 3 is dark." << "A switch with 8 ports; port 3 is dark.";
        QTest::newRow("not described") << "" << "This exhibit has no description.";
    }

    void exhibitIsDescribedInWords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        FixtureBank bank;
        addQuestions(bank);
        if (!stored.isEmpty())
            bank.exec(QStringLiteral("INSERT INTO exhibit_text (exhibit, description) VALUES ('ex2.png', '%1')").arg(stored));
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        for (int i = 0; i < 65 && currentId(exam) != 2; ++i)
            pressNext(exam);
        QCOMPARE(currentId(exam), 2);
        QAccessibleInterface *button = accessible(exam, QStringLiteral("Picture1"));
        QCOMPARE(button->role(), QAccessible::Button);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ui::FormBase *exhibit = ui::windows().find(QStringLiteral("Form2C"));
        QVERIFY(exhibit && exhibit->isVisible());
        activate(exhibit);
        auto *text = exhibit->findChild<QPlainTextEdit *>(QStringLiteral("txtExhibitText"));
        QCOMPARE(text->toPlainText(), shown);
        QCOMPARE(QApplication::focusWidget(), text);
        QCOMPARE(accessible(exhibit, QStringLiteral("txtExhibitText"))->text(QAccessible::Name), QStringLiteral("Exhibit description"));
        QCOMPARE(accessible(exhibit, QStringLiteral("Picture1"))->text(QAccessible::Description), stored);
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(!exhibit->isVisible());
        QVERIFY(exam->isVisible());
    }

    // Read-only check boxes, option buttons and text boxes through the
    // accessible interface: read-only state, no action, no edit.
    void readOnlyControlsRefuseAssistiveChanges_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::newRow("exam question box") << "Form211" << "text2_0";
        QTest::newRow("exam answer box") << "Form211" << "text2_1";
        QTest::newRow("exam ID box") << "Form211" << "Text1";
        QTest::newRow("review check box") << "Form11" << "Check1";
        QTest::newRow("review option") << "Form11" << "Option1";
        QTest::newRow("review explanation") << "Form11" << "Text3";
        QTest::newRow("show-answer check box") << "Form5" << "Check2";
        QTest::newRow("wrong answers, key") << "Form41" << "Chk1";
        QTest::newRow("wrong answers, yours") << "Form41" << "ChkYourChoice1";
        QTest::newRow("wrong answers, category") << "Form41" << "Text7";
    }

    void readOnlyControlsRefuseAssistiveChanges()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *form = ui::windows().window(window);
        QAccessibleInterface *iface = accessible(form, control);
        QVERIFY(iface);
        QVERIFY(iface->state().readOnly);
        QVERIFY(!iface->editableTextInterface());
        QWidget *widget = form->findChild<QWidget *>(control);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        const bool wasChecked = button && button->isChecked();
        const QString text = mainText(form, control);
        if (QAccessibleActionInterface *actions = iface->actionInterface()) {
            // Taking the focus is all a tool may do with it.
            const QStringList names = actions->actionNames();
            QVERIFY2(names.isEmpty() || names == QStringList{QAccessibleActionInterface::setFocusAction()}, qPrintable(names.join(u',')));
            for (const QString &action : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()})
                actions->doAction(action);
        }
        iface->setText(QAccessible::Value, QStringLiteral("changed by a tool"));
        if (button) {
            QCOMPARE(button->isChecked(), wasChecked);
            QVERIFY(iface->state().checkable);
        }
        QCOMPARE(mainText(form, control), text);
    }

    // Whatever changes a locked box, moving on never stores its text.
    void lockedExamBoxesNeverReachTheQuestionBank()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        const int id = currentId(exam);
        for (const char *box : {"text2_0", "text2_1", "text2_2", "text2_4", "text2_5"})
            exam->findChild<QPlainTextEdit *>(QString::fromUtf8(box))->setPlainText(QStringLiteral("changed"));
        exam->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("999"));
        pressNext(exam);
        const auto row = bank.rows(QStringLiteral("SELECT question, answer1, answer2, answer3, answer4 FROM IIS_Exam1 WHERE ID = %1").arg(id)).value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("Question %1").arg(id));
        QCOMPARE(row.value(1).toString(), QStringLiteral("Answer one of %1").arg(id));
        QCOMPARE(row.value(4).toString(), QStringLiteral("Answer four of %1").arg(id));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tblRandom WHERE ID = 999")).toInt(), 0);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM IIS_Exam1 WHERE question = 'changed' OR answer1 = 'changed'")).toInt(), 0);
    }

    // Keys 1-4 and A-D act on the choices of the question on screen.
    void choiceKeysMarkTheQuestionOnScreen_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("marks");
        QTest::newRow("single: 3") << true << QList<int>{Qt::Key_3} << QList<int>{0, 0, 1, 0};
        QTest::newRow("single: B then D") << true << QList<int>{Qt::Key_B, Qt::Key_D} << QList<int>{0, 0, 0, 1};
        QTest::newRow("multiple: 1 and D") << false << QList<int>{Qt::Key_1, Qt::Key_D} << QList<int>{1, 0, 0, 1};
        QTest::newRow("multiple: A twice clears") << false << QList<int>{Qt::Key_A, Qt::Key_2, Qt::Key_A} << QList<int>{0, 1, 0, 0};
        QTest::newRow("other keys do nothing") << false << QList<int>{Qt::Key_5, Qt::Key_E, Qt::Key_0} << QList<int>{0, 0, 0, 0};
    }

    void choiceKeysMarkTheQuestionOnScreen()
    {
        QFETCH(bool, single);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, marks);
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        for (int i = 0; i < 65 && isSingle(currentId(exam)) != single; ++i)
            pressNext(exam);
        const int id = currentId(exam);
        QCOMPARE(isSingle(id), single);
        QWidget *question = exam->findChild<QWidget *>(QStringLiteral("text2_0"));
        for (int key : keys)
            QTest::keyClick(question, Qt::Key(key));
        pressNext(exam);
        QCOMPARE(storedMarks(bank, id), marks);
    }

    // In review the keys bring the focus to the choice, for a screen reader
    // to read; nothing is ticked.
    void choiceKeysShowTheChoicesInReview()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        ui::FormBase *review = ui::windows().show(QStringLiteral("Form11"));
        QApplication::setActiveWindow(review);
        const QString visible = review->findChild<QWidget *>(QStringLiteral("Check1"))->isVisible() ? "Check" : "Option";
        const auto checked = [review, &visible] {
            QList<bool> states;
            for (int k = 1; k <= 4; ++k)
                states << review->findChild<QAbstractButton *>(visible + QString::number(k))->isChecked();
            return states;
        };
        const QList<bool> before = checked();
        QTest::keyClick(review, Qt::Key_3);
        QCOMPARE(QApplication::focusWidget(), review->findChild<QWidget *>(visible + QStringLiteral("3")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QCOMPARE(QApplication::focusWidget(), review->findChild<QWidget *>(visible + QStringLiteral("2")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(checked(), before);
    }

    // Tab walks the exam as the screen reads, top to bottom, and Space ticks.
    void tabReachesEveryChoiceInScreenOrder()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        QApplication::setActiveWindow(exam);
        for (int i = 0; i < 65 && isSingle(currentId(exam)); ++i)
            pressNext(exam);
        const int id = currentId(exam);
        // The flag and the overview come right after the choices.
        // The counter and the clock are Tab stops too.
        QStringList expected{"Text1",   "LblRec_Count", "LblPause", "lblClock", "text2_0",  "Check1",
                             "text2_1", "Check2",       "text2_2",  "Check3",   "text2_4",  "Check4",
                             "text2_5", "chkFlag",      "cmdOverview", "cmdEndExam", "Command1", "cmdPrevQ", "CmdNextQ"};
        // The exhibit button, shown for a question with a picture, comes right after the question.
        if (exam->findChild<QWidget *>(QStringLiteral("Picture1"))->isVisible())
            expected.insert(5, QStringLiteral("Picture1"));
        exam->findChild<QWidget *>(QStringLiteral("Text1"))->setFocus();
        QStringList order;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, expected);
        exam->findChild<QWidget *>(QStringLiteral("Check2"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        pressNext(exam);
        QCOMPARE(storedMarks(bank, id), (QList<int>{0, 1, 0, 0}));
    }

    // The clock says 5 minutes and 1 minute left as it passes them, to the
    // screen reader through the window's status line, whatever has the focus.
    void clockWarnsAtFiveMinutesAndOneMinuteLeft()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        activate(exam);
        tick(exam, 1); // the first tick sets the exam's minutes
        const int limit = examState().ExamMinutes * 60;
        tick(exam, limit - 302);
        QCOMPARE(lastAnnouncement(exam), QString());
        tick(exam, 1);
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("5 minutes left."));
        tick(exam, 239);
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("5 minutes left."));
        tick(exam, 1);
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("1 minute left."));
    }

    // F2 says where the candidate is and how much time is left; Page Down
    // and Page Up page, and the screen reader hears the new question: its
    // box takes the focus, or, having it, is renamed with its text.
    void timeKeyAndPageKeysSpeak()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        activate(exam);
        auto *question = exam->findChild<QPlainTextEdit *>(QStringLiteral("text2_0"));
        QCOMPARE(QApplication::focusWidget(), question);
        tick(exam, 1);
        QTest::keyClick(question, Qt::Key_F2);
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("Question 1 of 65, 1 hour 29 minutes 59 seconds left."));
        QTest::keyClick(question, Qt::Key_PageDown);
        QCOMPARE(question->accessibleName(), QStringLiteral("Question 2 of 65"));
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("Question 2 of 65. Question %1").arg(currentId(exam)));
        exam->findChild<QWidget *>(QStringLiteral("cmdEndExam"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        QCOMPARE(QApplication::focusWidget(), question);
        QCOMPARE(question->accessibleName(), QStringLiteral("Question 1 of 65"));
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("Question 1 of 65. Question %1").arg(currentId(exam)));
        QTest::keyClick(question, Qt::Key_PageUp); // stays on the first question
        QCOMPARE(exam->findChild<QLabel *>(QStringLiteral("LblRec_Count"))->text(), QStringLiteral("1"));
        // The pause control is a button; its new state is announced.
        QWidget *pause = exam->findChild<QWidget *>(QStringLiteral("LblPause"));
        QCOMPARE(accessible(exam, QStringLiteral("LblPause"))->role(), QAccessible::Button);
        pause->setFocus();
        QTest::keyClick(pause, Qt::Key_Space);
        QCOMPARE(pause->accessibleName(), QStringLiteral("Restart Timer"));
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("The timer is paused."));
        QTest::keyClick(question, Qt::Key_F2);
        QCOMPARE(lastAnnouncement(exam),
                 QStringLiteral("Question 1 of 65, 1 hour 29 minutes 59 seconds left, the timer is paused."));
        QTest::keyClick(pause, Qt::Key_Space);
        QCOMPARE(pause->accessibleName(), QStringLiteral("Pause Timer"));
        QCOMPARE(lastAnnouncement(exam), QStringLiteral("The timer is running."));
    }

    // The review window pages with Page Down and Next alike, each move heard
    // as the new question's number and text; F2 says the place and the time
    // spent; the counter and the clock are Tab stops. The show-answer window's
    // F2 says the running exam's place and time left.
    void studyWindowsSayWhereTheCandidateIs()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        ui::FormBase *review = openWindow(QStringLiteral("Form11"));
        activate(review);
        auto *question = review->findChild<QPlainTextEdit *>(QStringLiteral("text2_0"));
        QCOMPARE(QApplication::focusWidget(), question);
        QTest::keyClick(question, Qt::Key_F2);
        QVERIFY2(lastAnnouncement(review).startsWith(QStringLiteral("Question 1 of 65, ")), qPrintable(lastAnnouncement(review)));
        QVERIFY(lastAnnouncement(review).endsWith(QStringLiteral(" in review.")));
        QTest::keyClick(question, Qt::Key_PageDown);
        QCOMPARE(lastAnnouncement(review), QStringLiteral("Question 2 of 65. ") + question->toPlainText());
        review->findChild<QWidget *>(QStringLiteral("cmdEnd"))->setFocus();
        pressNext(review);
        QCOMPARE(QApplication::focusWidget(), question);
        QCOMPARE(lastAnnouncement(review), QStringLiteral("Question 3 of 65. ") + question->toPlainText());
        QTest::keyClick(question, Qt::Key_PageUp);
        QCOMPARE(question->accessibleName(), QStringLiteral("Question 2 of 65"));
        for (const char *control : {"LblRec_Count11", "lblClock"})
            QVERIFY2(review->findChild<QWidget *>(QString::fromUtf8(control))->focusPolicy() & Qt::TabFocus, control);
        ui::windows().discardAll();

        ui::FormBase *answer = openWindow(QStringLiteral("Form5"));
        activate(answer);
        QTest::keyClick(answer, Qt::Key_F2);
        QVERIFY2(lastAnnouncement(answer).startsWith(QStringLiteral("Question 1 of 65, ")) && lastAnnouncement(answer).endsWith(QStringLiteral(" left.")),
                 qPrintable(lastAnnouncement(answer)));
    }

    // The score sheet says the score and the verdict once it is in front,
    // and why the exam ended when the time ran out.
    void scoreSheetSaysTheScoreOnArrival_data()
    {
        QTest::addColumn<bool>("timeUp");
        QTest::addColumn<QString>("said");
        QTest::newRow("End Exam") << false << "Your score: 0 of 1000. Sorry, please try again!";
        QTest::newRow("time up") << true << "Time is up. Your score: 0 of 1000. Sorry, please try again!";
    }

    void scoreSheetSaysTheScoreOnArrival()
    {
        QFETCH(bool, timeUp);
        QFETCH(QString, said);
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        ui::FormBase *exam = ui::windows().show(QStringLiteral("Form211"));
        tick(exam, 1); // the first tick sets the exam's minutes
        if (timeUp)
            tick(exam, examState().ExamMinutes * 60);
        else
            pressNext(exam, "cmdEndExam");
        ui::FormBase *sheet = ui::windows().find(QStringLiteral("Form3"));
        QVERIFY(sheet && sheet->isVisible());
        activate(sheet);
        QTRY_COMPARE(lastAnnouncement(sheet), said);
    }

    // Windows that are dialogs are read as dialogs; F10 opens the menu bar;
    // Escape leaves the show-answer window as Return does.
    void dialogsMenusAndEscape()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        examState().SelectedExam = 1;
        for (const char *name : {"Dialog", "frmSplash"})
            QCOMPARE(QAccessible::queryAccessibleInterface(ui::windows().window(QString::fromUtf8(name)))->role(),
                     QAccessible::Dialog);
        QCOMPARE(QAccessible::queryAccessibleInterface(ui::windows().window(QStringLiteral("frmSplash")))->text(QAccessible::Name),
                 QStringLiteral("Test Information"));

        ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
        activate(main);
        QTest::keyClick(main, Qt::Key_F10);
        auto *bar = main->findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QVERIFY(bar->activeAction());
        QCOMPARE(bar->activeAction()->text(), QStringLiteral("&Exam"));
        QTRY_VERIFY(bar->activeAction()->menu()->isVisible());
        bar->activeAction()->menu()->hide();

        ui::FormBase *answer = openWindow(QStringLiteral("Form5"));
        QVERIFY(answer && answer->isVisible());
        activate(answer);
        QTest::keyClick(answer, Qt::Key_Escape);
        QVERIFY(!answer->isVisible());
        QVERIFY(ui::windows().find(QStringLiteral("Form211"))->isVisible());
    }

    // In the wrong-answer review Tab reaches both marks of every choice,
    // after its answer, and Page Down pages.
    void wrongAnswerMarksAreTabStops()
    {
        FixtureBank bank;
        addQuestions(bank);
        DialogRecorder dialogs;
        ui::FormBase *review = openWindow(QStringLiteral("Form41"));
        QVERIFY(review && review->isVisible());
        activate(review);
        auto *question = review->findChild<QWidget *>(QStringLiteral("Text1"));
        QCOMPARE(QApplication::focusWidget(), question);
        const QString first = questionOnScreen(review);
        QStringList order;
        for (int i = 0; i < 13; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"Picture1", "Text2", "Chk1", "ChkYourChoice1", "Text3", "chk2", "ChkYourChoice2",
                                     "Text4", "ch3", "ChkYourChoice3", "Text5", "Ch4", "ChkYourChoice4"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QVERIFY(questionOnScreen(review) != first);
        QCOMPARE(QApplication::focusWidget(), question);
        QTest::keyClick(question, Qt::Key_F2);
        QCOMPARE(lastAnnouncement(review), QStringLiteral("Wrong answer 2 of 65."));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
