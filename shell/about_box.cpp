#include "shell/about_box.h"

#include "editions/edition.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/system_registry.h"
#include "shell/screen_placement.h"
#include "shell/window_registry.h"

#include "build_settings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

const ControlSpec kControls[] = {
    {"Picture1", Kind::PictureBox, "", {120, 120, 975, 975}},
    {"lblTitle", Kind::Label, "", {1485, 90, 4245, 225}},
    {"lblVersion", Kind::Label, "", {1440, 360, 3645, 225}},
    {"lblDescription", Kind::Label, "", {1530, 1485, 3885, 690}},
    {"Line1_1", Kind::Line, "", {90, 2445, 5654, 2445}, {}, 0x00808080u},
    {"Line1_0", Kind::Line, "", {105, 2460, 5654, 2460}, {nullptr, 2}, 0x00FFFFFFu},
    {"cmdOK", Kind::Button, "OK", {4245, 2625, 1260, 345}, {}, kNoColour, kNoColour, DefaultButton | CancelButton},
    {"cmdSysInfo", Kind::Button, "&System Info...", {4260, 3075, 1245, 345}},
};

constexpr Place kFrame{2340, 1935, 5730, 3780};
constexpr int kSeparatorTop = 2445;
constexpr int kMargin = 120;
// The labels' fixed boxes are measured for the classic dialog font.

// Programs that Linux desktops ship to show what the computer is made of,
// tried in this order where there is no registry to ask.
constexpr const char *kDesktopInfoPrograms[] = {
    "kinfocenter", "hardinfo2", "hardinfo", "gnome-system-monitor", "mate-system-monitor", "xfce4-taskmanager", "lxtask",
};

bool startTool(const QString &path) { return !path.isEmpty() && platform::desktop().startProgram(path); }

// The tool a Windows registry names: the MSINFO path itself, or else
// MSINFO32.EXE in the shared-tools folder. Once the first value is found the
// second key is not asked, whether or not its program starts.
bool startRegisteredTool(platform::SystemRegistry &registry)
{
    using platform::RegistryRoot;
    const platform::RegistryValue tool = platform::readRegistryValue(
        registry, RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"));
    if (tool.found)
        return startTool(tool.text);
    const platform::RegistryValue folder =
        platform::readRegistryValue(registry, RegistryRoot::LocalMachine,
                                    QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"));
    if (!folder.found)
        return false;
    const QString path = folder.text + QStringLiteral("\\MSINFO32.EXE");
    return platform::desktop().fileExists(path) && startTool(path);
}

bool startDesktopTool()
{
    for (const char *name : kDesktopInfoPrograms)
        if (startTool(QStandardPaths::findExecutable(QString::fromUtf8(name))))
            return true;
    return false;
}

bool startSystemInformation()
{
    platform::SystemRegistry &registry = platform::systemRegistry();
    try {
        return registry.present() ? startRegisteredTool(registry) : startDesktopTool();
    } catch (...) {
        return false; // whatever went wrong, the candidate is told the tool is unavailable
    }
}

} // namespace

frmAbout::frmAbout() : FormBase(QStringLiteral("frmAbout"), Placement::Normal)
{
    buildFrom(kControls);
    setupFrame();
    setupPicture();
    setupButtons();
}

void frmAbout::setupFrame()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const QRect frame = twipsToPixels(kFrame);
    setFixedSize(frame.size());
    move(frame.topLeft());
}

void frmAbout::setupPicture()
{
    QLabel *picture = m_controls.label(QStringLiteral("Picture1"));
    picture->setPixmap(QPixmap(QStringLiteral(":/help/about_picture.png")));
    picture->setAccessibleName(QStringLiteral("Logo"));
}

void frmAbout::setupButtons()
{
    connect(m_controls.button(QStringLiteral("cmdOK")), &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(m_controls.button(QStringLiteral("cmdSysInfo")), &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::onLoad()
{
    const QString title = QStringLiteral(QUIZDESK_TITLE);
    setWindowTitle(QStringLiteral("About ") + title);
    m_controls.label(QStringLiteral("lblVersion"))
        ->setText(QStringLiteral("Version %1.%2.%3")
                      .arg(QUIZDESK_VERSION_MAJOR)
                      .arg(QUIZDESK_VERSION_MINOR)
                      .arg(QUIZDESK_VERSION_REVISION));
    m_controls.label(QStringLiteral("lblTitle"))->setText(title);
    setDescription(QString::fromUtf8(currentEdition().aboutDescription));
    m_controls.button(QStringLiteral("cmdOK"))->setFocus();
    keepOffTaskbar();
    keepOnScreen(this);
}

// A description longer than its box first takes the width up to the right
// margin, then the height down to the etched separator.
void frmAbout::setDescription(const QString &text)
{
    QLabel *label = m_controls.label(QStringLiteral("lblDescription"));
    label->setText(text);
    if (label->heightForWidth(label->width()) <= label->height())
        return;
    const int width = twipsToPixels(kFrame.width - kMargin) - label->x();
    const int room = twipsToPixels(kSeparatorTop) - label->y();
    label->resize(width, qBound(label->height(), label->heightForWidth(width), room));
}

// Tied to the main window, the box is a dialog of the program: desktops keep
// it off the taskbar and above the main window.
void frmAbout::keepOffTaskbar()
{
    FormBase *main = windows().find(QStringLiteral("Form1"));
    if (!main || main == this)
        return;
    winId();
    main->winId();
    windowHandle()->setTransientParent(main->windowHandle());
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        m_controls.button(QStringLiteral("cmdOK"))->click();
        break;
    default:
        FormBase::keyPressEvent(event);
    }
}

void frmAbout::cmdOK_Click() { unload(); }

void frmAbout::cmdSysInfo_Click()
{
    if (!startSystemInformation())
        platform::dialogs().message(QStringLiteral("System Information Is Unavailable At This Time"), platform::Buttons::Ok);
}
