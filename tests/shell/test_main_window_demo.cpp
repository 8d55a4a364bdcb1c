#include "exam/exam_state.h"
#include "shell/form_base.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "support/recorders.h"

#include <QTest>

using namespace quizdesk;

// The demo's menus: exam and review 1 only; the others greyed and inert.
class TestMainWindowDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::registerAllWindows(ui::windows()); }
    void init() { test::resetProgram(); }
    void menuEntries();
    void greyedEntriesDoNothing();
};

void TestMainWindowDemo::menuEntries()
{
    ui::FormBase *main = ui::windows().show("Form1");
    const struct {
        const char *name;
        const char *caption;
        bool enabled;
    } expected[] = {
        {"mnuExamsub1", "Corvane+ &Exam #1 Demo", true},  {"mnuExamsub2", "Corvane+  E&xam #2", false},
        {"mnuExamsub3", "Corvane+  Ex&am #3", false},     {"mnuFileSubExit", "&Exit", true},
        {"menuFileSubExam1", "&Review Exam #1 Demo", true}, {"menuFileSubExam2", "Rev&iew Exam #2", false},
        {"menuFileSubExam3", "Revi&ew Exam #3", false},   {"mnuHelpsubNavigate", "&Navigation", true},
    };
    for (const auto &entry : expected) {
        auto *action = main->findChild<QAction *>(entry.name);
        QVERIFY2(action, entry.name);
        QCOMPARE(action->text(), QString(entry.caption));
        QCOMPARE(action->isEnabled(), entry.enabled);
    }
}

void TestMainWindowDemo::greyedEntriesDoNothing()
{
    test::DialogRecorder dialogs;
    ui::FormBase *main = ui::windows().show("Form1");
    for (const char *name : {"mnuExamsub2", "mnuExamsub3", "menuFileSubExam2", "menuFileSubExam3"}) {
        auto *action = main->findChild<QAction *>(name);
        action->trigger(); // a disabled action ignores the trigger
        QCOMPARE(examState().SelectedExam, 0);
    }
    QVERIFY(dialogs.prompts.isEmpty());
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(main->isVisible());
    QVERIFY(!ui::windows().has("Form12") && !ui::windows().has("Form13"));
    QVERIFY(!ui::windows().has("Form42") && !ui::windows().has("Form43"));
}

QTEST_MAIN(TestMainWindowDemo)
#include "test_main_window_demo.moc"
