#include "exam/exam_state.h"
#include "shell/main_window.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "support/recorders.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace quizdesk;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::registerAllWindows(ui::windows()); }
    void init() { test::resetProgram(); }
    void startupShowsMainWindowOnly();
    void menuCaptions();
    void exitAnswered_data();
    void exitAnswered();
    void closeBoxAsksTheSameQuestion();
};

void TestMainWindow::startupShowsMainWindowOnly()
{
    ui::FormBase *main = ui::windows().show("Form1");
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->windowTitle(), QString("Quillmark"));
    QVERIFY(main->windowState() & Qt::WindowMaximized);
    QCOMPARE(examState().SelectedExam, 0);
    QCOMPARE(examState().QuestionNumber, 0);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != main && qobject_cast<ui::FormBase *>(window))
            QVERIFY(!window->isVisible());
}

void TestMainWindow::menuCaptions()
{
    ui::FormBase *main = ui::windows().show("Form1");
    const QList<QPair<QString, QString>> expected = {
        {"mnuExamsub1", "Corvane+ Practice E&xam #1"}, {"mnuExamsub2", "Corvane+ Practice E&xam #2"},
        {"mnuExamsub3", "Corvane+ Practice Ex&am #3"}, {"mnuFileSubExit", "&Exit"},
        {"menuFileSubExam1", "Re&view Exam #1"},      {"menuFileSubExam2", "Rev&iew Exam #2"},
        {"menuFileSubExam3", "Revi&ew Exam #3"},      {"mnuHelpsubNavigate", "&Navigation"},
        {"mnuHelpSubCer", "&Certification"},          {"mnuhelpsubmnureadme", "&Read Me"},
        {"mnuhelpsubmnuorder", "&Ordering"},          {"mnuHelpsubCertification", "&About "},
    };
    for (const auto &[name, caption] : expected) {
        auto *action = main->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        QVERIFY(action->isEnabled());
    }
    QStringList menus;
    for (QAction *action : main->findChild<QMenuBar *>()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"&Exam", "&Review", "&Help"}));
}

void TestMainWindow::exitAnswered_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No changes nothing") << false;
    QTest::newRow("Yes ends the program") << true;
}

void TestMainWindow::exitAnswered()
{
    QFETCH(bool, yes);
    test::DialogRecorder dialogs;
    dialogs.answers.enqueue(yes ? platform::Answer::Yes : platform::Answer::No);
    ui::FormBase *main = ui::windows().show("Form1");
    examState().SelectedExam = 2;
    main->findChild<QAction *>("mnuFileSubExit")->trigger();
    QCOMPARE(dialogs.messages.size(), 1);
    const test::RecordedMessage &box = dialogs.messages.first();
    QCOMPARE(box.text, QString("Do you really want to Quit?"));
    QCOMPARE(box.title, QString("Quillmark"));
    QVERIFY(box.buttons == platform::Buttons::YesNo);
    QVERIFY(box.icon == platform::Icon::Warning);
    QVERIFY(box.defaultAnswer == platform::Answer::Yes);
    QCOMPARE(ui::windows().find("Form1") != nullptr, !yes);
    QCOMPARE(main->isVisible(), !yes);
    QCOMPARE(examState().SelectedExam, 2);
}

void TestMainWindow::closeBoxAsksTheSameQuestion()
{
    test::DialogRecorder dialogs;
    dialogs.answers.enqueue(platform::Answer::No);
    ui::FormBase *main = ui::windows().show("Form1");
    main->close();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, QString("Do you really want to Quit?"));
    QVERIFY(main->isVisible()); // No: the program goes on with its window
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
