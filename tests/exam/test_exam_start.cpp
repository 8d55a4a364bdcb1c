#include "exam_test_support.h"

#include "support/recorders.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace quizdesk;
using namespace quizdesk::test;

// The way into an exam: Exam entry, name prompt, test information screen,
// instructions dialog, exam window, and the ways back out of it.
class ExamStartTest : public QObject {
    Q_OBJECT

private:
    void chooseMenuEntry(const char *name)
    {
        ui::windows().find(QStringLiteral("Form1"))->findChild<QAction *>(QString::fromUtf8(name))->trigger();
    }
    ui::FormBase *splash() { return ui::windows().find(QStringLiteral("frmSplash")); }
    ui::FormBase *dialog() { return ui::windows().find(QStringLiteral("Dialog")); }

private slots:
    void initTestCase() { registerExamTestWindows(); }
    void init()
    {
        resetProgram();
        ui::windows().show(QStringLiteral("Form1"));
    }
    void cleanup() { resetProgram(); }

    void wholeRunFromMenuToEnd()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 70);
        DialogRecorder dialogs;
        dialogs.inputs << QStringLiteral("Alice");

        chooseMenuEntry("mnuExamsub1");
        QCOMPARE(dialogs.prompts, QStringList{QStringLiteral("Please Type your Name")});
        QCOMPARE(dialogs.inputTitles, QStringList{QStringLiteral("Type_Name")});
        QCOMPARE(dialogs.inputDefaults, QStringList{QStringLiteral("Name1")});
        QCOMPARE(examState().CandidateName, QStringLiteral("Alice"));
        QVERIFY(isShown(QStringLiteral("frmSplash")));
        QVERIFY(isShown(QStringLiteral("Form1")));
        QCOMPARE(control<QPlainTextEdit>(splash(), "Text1")->toPlainText(), QStringLiteral("Fixture Exam"));
        QCOMPARE(control<QLabel>(splash(), "lblProductName")->text(), QStringLiteral("Fixture Exam"));
        QCOMPARE(control<QLabel>(splash(), "lblVersion")->text(), QStringLiteral("Version 2.6.0"));

        click(splash(), "Command1");
        QVERIFY(isShown(QStringLiteral("Dialog")));
        QVERIFY(!isShown(QStringLiteral("frmSplash")));
        QCOMPARE(control<QLabel>(dialog(), "Label1")->text(),
                 QStringLiteral("You will have 65 questions and have to answer in 90 minutes or less. "));

        click(dialog(), "OKButton");
        ui::FormBase *exam = ui::windows().find(QStringLiteral("Form211"));
        QVERIFY(exam && exam->isVisible());
        for (const char *hidden : {"frmSplash", "Form1", "Dialog"})
            QVERIFY2(!isShown(QString::fromUtf8(hidden)), hidden);
        QCOMPARE(exam->windowTitle(), QStringLiteral("Exam #1"));
        QCOMPARE(questionNumber(exam), QStringLiteral("1"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM tblRandom")).toInt(), 65);

        moveTo(exam, isSingle);
        const int answered = currentId(exam);
        clickChoice(exam, QStringLiteral("Option2"));
        click(exam, "cmdEndExam");
        QVERIFY(isShown(QStringLiteral("Form3")));
        QVERIFY(!exam->isVisible());
        QVERIFY(!exam->isLoaded());
        QCOMPARE(marks(bank, answered), (QList<int>{0, 1, 0, 0}));
        QCOMPARE(examState().CandidateName, QStringLiteral("Alice"));
        QCOMPARE(examState().SelectedExam, 1);
    }

    // Return presses the focused button (OK at first), Esc means Cancel.
    void keysAnswerTheInstructions_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("started");
        QTest::newRow("Return on OK") << "OKButton" << int(Qt::Key_Return) << true;
        QTest::newRow("Enter on OK") << "OKButton" << int(Qt::Key_Enter) << true;
        QTest::newRow("Return on Cancel") << "CancelButton" << int(Qt::Key_Return) << false;
        QTest::newRow("Esc on OK") << "OKButton" << int(Qt::Key_Escape) << false;
    }

    void keysAnswerTheInstructions()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, started);
        FixtureBank bank;
        addExamQuestions(bank, 1, 70);
        DialogRecorder dialogs;
        dialogs.inputs << QStringLiteral("Alice");
        chooseMenuEntry("mnuExamsub1");
        click(splash(), "Command1");
        QVERIFY(isShown(QStringLiteral("Dialog")));
        auto *button = control<QPushButton>(dialog(), focus.toUtf8().constData());
        button->setFocus();
        QTest::keyClick(button, Qt::Key(key));

        QCOMPARE(isShown(QStringLiteral("Form211")), started);
        QCOMPARE(isShown(QStringLiteral("Form1")), !started);
        QVERIFY(!isShown(QStringLiteral("Dialog")));
    }

    void cancelledNameStillShowsTheScreen()
    {
        FixtureBank bank;
        DialogRecorder dialogs;
        dialogs.inputs << QString(); // Cancel answers the empty text
        chooseMenuEntry("mnuExamsub3");
        QCOMPARE(examState().SelectedExam, 3);
        QCOMPARE(examState().CandidateName, QString());
        QVERIFY(isShown(QStringLiteral("frmSplash")));
    }

    void characterKeyOrFrameClickClosesTheScreen_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter on the screen") << QString() << int(Qt::Key_Q) << QStringLiteral("q");
        QTest::newRow("digit in a text box") << QStringLiteral("Text4") << int(Qt::Key_7) << QStringLiteral("7");
        QTest::newRow("space in a text box") << QStringLiteral("Text2") << int(Qt::Key_Space) << QStringLiteral(" ");
        QTest::newRow("click on the frame") << QStringLiteral("Frame1") << 0 << QString();
    }

    void characterKeyOrFrameClickClosesTheScreen()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(QString, text);
        FixtureBank bank;
        DialogRecorder dialogs;
        chooseMenuEntry("mnuExamsub2");
        QWidget *receiver = target.isEmpty() ? splash() : splash()->findChild<QWidget *>(target);
        if (key) {
            QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key(key), text, Qt::NoModifier);
        } else {
            const QPoint free(receiver->width() - 6, receiver->height() - 6); // clear of the controls inside
            QVERIFY(!receiver->childAt(free));
            QTest::mouseClick(receiver, Qt::LeftButton, {}, free);
        }

        QVERIFY(!splash()->isVisible());
        QVERIFY(!splash()->isLoaded());
        QVERIFY(!ui::windows().find(QStringLiteral("Dialog")));
        QVERIFY(!ui::windows().find(QStringLiteral("Form211")));
        QVERIFY(isShown(QStringLiteral("Form1")));
        QCOMPARE(examState().SelectedExam, 2);

        // Choosing the entry again loads the screen anew.
        control<QLabel>(splash(), "lblVersion")->clear();
        chooseMenuEntry("mnuExamsub1");
        QVERIFY(splash()->isVisible());
        QCOMPARE(control<QLabel>(splash(), "lblVersion")->text(), QStringLiteral("Version 2.6.0"));
    }

    void clickOnAControlInTheFrameKeepsTheScreen_data()
    {
        QTest::addColumn<QString>("target");
        for (const char *name : {"imgLogo", "lblCompanyProduct", "lblProductName", "lblVersion"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void clickOnAControlInTheFrameKeepsTheScreen()
    {
        QFETCH(QString, target);
        FixtureBank bank;
        DialogRecorder dialogs;
        chooseMenuEntry("mnuExamsub1");
        QWidget *control = splash()->findChild<QWidget *>(target);
        QCOMPARE(control->parentWidget()->objectName(), QStringLiteral("Frame1"));
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(splash()->isVisible());
        QVERIFY(splash()->isLoaded());
    }

    void enterOrSpaceOnNextPressesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Return") << int(Qt::Key_Return) << QStringLiteral("\r");
        QTest::newRow("Enter") << int(Qt::Key_Enter) << QStringLiteral("\r");
        QTest::newRow("space") << int(Qt::Key_Space) << QStringLiteral(" ");
    }

    void enterOrSpaceOnNextPressesIt()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        FixtureBank bank;
        DialogRecorder dialogs;
        chooseMenuEntry("mnuExamsub1");
        QTest::sendKeyEvent(QTest::Click, control(splash(), "Command1"), Qt::Key(key), text, Qt::NoModifier);
        QVERIFY(isShown(QStringLiteral("Dialog")));
        QVERIFY(!splash()->isVisible());
        QVERIFY(splash()->isLoaded()); // hidden, not closed
    }

    void cancelInTheDialogReturnsToTheMainWindow()
    {
        FixtureBank bank;
        DialogRecorder dialogs;
        dialogs.inputs << QStringLiteral("Bob");
        chooseMenuEntry("mnuExamsub2");
        click(splash(), "Command1");
        ui::windows().hide(QStringLiteral("Form1"));
        click(dialog(), "CancelButton");
        QVERIFY(isShown(QStringLiteral("Form1")));
        QVERIFY(!dialog()->isVisible());
        QVERIFY(!ui::windows().find(QStringLiteral("Form211")));
        QCOMPARE(examState().SelectedExam, 2);
        QCOMPARE(examState().CandidateName, QStringLiteral("Bob"));
    }

    void secondExamEntryWhileScreenIsOpenStartsThatExam()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        addExamQuestions(bank, 2, 65, 1001);
        DialogRecorder dialogs;
        chooseMenuEntry("mnuExamsub1");
        chooseMenuEntry("mnuExamsub2");
        QCOMPARE(dialogs.prompts.size(), 2);
        QVERIFY(splash()->isVisible());
        click(splash(), "Command1");
        click(dialog(), "OKButton");
        ui::FormBase *exam = ui::windows().find(QStringLiteral("Form211"));
        QCOMPARE(exam->windowTitle(), QStringLiteral("Exam #2"));
        QVERIFY(currentId(exam) > 1000);
    }

    void reviewEntryWhileDialogIsOpenMakesOkDoNothing()
    {
        FixtureBank bank;
        addExamQuestions(bank, 1, 65);
        DialogRecorder dialogs;
        chooseMenuEntry("mnuExamsub1");
        click(splash(), "Command1");
        chooseMenuEntry("menuFileSubExam2");
        QCOMPARE(examState().SelectedExam, 22);
        click(dialog(), "OKButton");
        QVERIFY(!ui::windows().find(QStringLiteral("Form211")));
        QVERIFY(dialog()->isVisible());
    }
};

QTEST_MAIN(ExamStartTest)
#include "test_exam_start.moc"
