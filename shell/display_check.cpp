/*
 * Guards the toolkit's start against a missing display in two steps. displayAvailable() reads the
 * command line and environment beforehand. An ExitWhenNoDisplay holds the toolkit's messages and
 * turns a fatal one into kNoDisplayMessage and status 1; release() restores the previous handler
 * and replays what was held.
 */
#include "shell/display_check.h"

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace quizdesk::ui {

namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
};

QtMessageHandler g_previous = nullptr;
QList<HeldMessage> g_held;

void holdOrExit(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        // _Exit ends the process at once, running no destructors or exit handlers.
        std::_Exit(1);
    }
    g_held.append({type, text});
}

bool platformNamedOnCommandLine(int argc, char *argv[])
{
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

} // namespace

bool displayAvailable(int argc, char *argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (platformNamedOnCommandLine(argc, argv))
        return true; // the toolkit's own check decides
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty())
        return x11 || wayland;
    // A list of platforms to try in turn, each possibly with options after ':'.
    for (const QByteArray &entry : chosen.split(';')) {
        // "wayland;xcb" with only DISPLAY set skips the wayland entry and accepts xcb;
        // "xcb:dpi=96" is judged by the part before ':'.
        const QByteArray name = entry.split(':').constFirst().trimmed();
        if (name == "xcb") {
            if (x11)
                return true;
        } else if (name.startsWith("wayland")) {
            if (wayland)
                return true;
        } else if (!name.isEmpty()) {
            return true; // offscreen, vnc, eglfs and the like need no desktop
        }
    }
    return false;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

ExitWhenNoDisplay::ExitWhenNoDisplay() { g_previous = qInstallMessageHandler(holdOrExit); }

ExitWhenNoDisplay::~ExitWhenNoDisplay() { release(); }

void ExitWhenNoDisplay::release()
{
    // Runs once; the destructor after an explicit release() does nothing.
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(g_previous);
    // The list is emptied before the replay; messages pass on in arrival order, with an empty
    // context.
    const QList<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &message : held)
        g_previous(message.type, QMessageLogContext(), message.text);
}

} // namespace quizdesk::ui
