#include "shell/main_window.h"

#include "editions/edition.h"
#include "exam/exam_launch.h"
#include "exam/exam_session.h"
#include "exam/exam_state.h"
#include "exam/exam_statements.h"
#include "platform/message_box.h"
#include "shell/accessible_text.h"
#include "shell/window_registry.h"

#include <QMenuBar>
#include <QVBoxLayout>

using namespace quizdesk;
using namespace quizdesk::ui;

Form1::Form1() : FormBase(QStringLiteral("Form1"), Placement::Maximized)
{
    setWindowTitle(QStringLiteral("Quillmark"));
    setBackground(0x80000001u);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setNativeMenuBar(false);
    layout->setMenuBar(bar);
    setupExamMenu(bar);
    setupReviewMenu(bar);
    setupHelpMenu(bar);
    // F10 opens the menu bar's first menu on its first entry, as on most desktops.
    addWindowKey(this, QKeySequence(Qt::Key_F10), [bar] { openFirstMenu(bar); });
}

void Form1::openFirstMenu(QMenuBar *bar)
{
    QAction *first = bar->actions().value(0);
    if (!first)
        return;
    bar->setActiveAction(first);
    if (QMenu *menu = first->menu()) {
        const QList<QAction *> entries = menu->actions();
        const auto enabled = std::find_if(entries.begin(), entries.end(), [](QAction *a) { return a->isEnabled() && !a->isSeparator(); });
        if (enabled != entries.end())
            menu->setActiveAction(*enabled);
    }
}

QAction *Form1::addEntry(QMenu *menu, const char *name, const QString &caption, void (Form1::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromUtf8(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void Form1::setupExamMenu(QMenuBar *bar)
{
    const Edition &edition = currentEdition();
    QMenu *menu = bar->addMenu(QStringLiteral("&Exam"));
    menu->setObjectName(QStringLiteral("mnuExam"));
    const char *names[] = {"mnuExamsub1", "mnuExamsub2", "mnuExamsub3"};
    void (Form1::*handlers[])() = {&Form1::mnuExamsub1_Click, &Form1::mnuExamsub2_Click, &Form1::mnuExamsub3_Click};
    for (int i = 0; i < 3; ++i)
        addEntry(menu, names[i], QString::fromUtf8(edition.examEntries[i].caption), handlers[i])
            ->setEnabled(edition.examEntries[i].enabled);
    menu->addSeparator();
    addEntry(menu, "mnuExamPractice", QStringLiteral("&Custom Practice..."), &Form1::mnuExamPractice_Click);
    addEntry(menu, "mnuFileSubExit", QStringLiteral("&Exit"), &Form1::confirmExit);
}

void Form1::setupReviewMenu(QMenuBar *bar)
{
    const Edition &edition = currentEdition();
    QMenu *menu = bar->addMenu(QStringLiteral("&Review"));
    menu->setObjectName(QStringLiteral("mnuFile"));
    const char *names[] = {"menuFileSubExam1", "menuFileSubExam2", "menuFileSubExam3"};
    void (Form1::*handlers[])() = {&Form1::menuFileSubExam1_Click, &Form1::menuFileSubExam2_Click,
                                   &Form1::menuFileSubExam3_Click};
    for (int i = 0; i < 3; ++i)
        addEntry(menu, names[i], QString::fromUtf8(edition.reviewEntries[i].caption), handlers[i])
            ->setEnabled(edition.reviewEntries[i].enabled);
    menu->addSeparator();
    addEntry(menu, "menuFileSubProgress", QStringLiteral("&Progress..."), &Form1::menuFileSubProgress_Click);
}

void Form1::setupHelpMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(QStringLiteral("&Help"));
    menu->setObjectName(QStringLiteral("mnuhelp"));
    struct Entry {
        const char *name;
        const char *caption;
        const char *window;
    };
    static const Entry entries[] = {
        {"mnuHelpsubNavigate", "&Navigation", "Form31"},   {"mnuHelpSubCer", "&Certification", "Form32"},
        {"mnuhelpsubmnureadme", "&Read Me", "Form33"},     {"mnuhelpsubmnuorder", "&Ordering", "Form34"},
        {"mnuHelpsubCertification", "&About ", "frmAbout"},
    };
    for (const Entry &entry : entries) {
        QAction *action = menu->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QString::fromUtf8(entry.name));
        const QString window = QString::fromUtf8(entry.window);
        connect(action, &QAction::triggered, this, [this, window] { showWindow(window); });
    }
}

void Form1::showWindow(const QString &name)
{
    if (!windows().has(name)) {
        platform::dialogs().message(QStringLiteral("This part of the program is not available in this version."),
                                    platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    windows().show(name);
}

void Form1::startExam(int exam)
{
    if (!currentEdition().offersExam(exam))
        return; // a greyed entry does nothing
    if (const QString refusal = examStartRefusal(); !refusal.isEmpty()) {
        platform::dialogs().message(refusal, platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    if (QString busy; !examSession().prepareExam(exam, &busy)) {
        platform::dialogs().message(busy, platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    examSession().setCandidate(platform::dialogs().input(QStringLiteral("Please Type your Name"), QStringLiteral("Type_Name"),
                                                         QString::fromUtf8(currentEdition().namePromptDefault)));
    showWindow(QStringLiteral("frmSplash"));
}

// Practice by topic, like any exam, only when none runs.
void Form1::mnuExamPractice_Click()
{
    if (mayStartSession())
        windows().show(QStringLiteral("frmPractice"));
}

void Form1::openReview(int exam)
{
    if (!currentEdition().offersExam(exam))
        return;
    // The review takes over the exam state the running exam reads.
    if (examSession().isBusy()) {
        platform::dialogs().message(ExamSession::busyMessage(), platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    examState().SelectedExam = exam * 11;
    const QString name = QStringLiteral("Form1%1").arg(exam);
    if (!windows().has(name)) {
        showWindow(name);
        return;
    }
    windows().show(name);
    hide();
}

void Form1::confirmExit()
{
    const auto answer = platform::dialogs().message(QStringLiteral("Do you really want to Quit?"), platform::Buttons::YesNo,
                                                    platform::Icon::Warning, QStringLiteral("Quillmark"), platform::Answer::Yes);
    if (answer == platform::Answer::Yes)
        endProgram();
}
