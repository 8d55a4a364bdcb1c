#include "shell/window_catalog.h"
#include "shell/window_registry.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    // The program ends only through Exit: windows hide and show in turn, and
    // a moment with none visible must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    quizdesk::ui::registerFontSubstitutes();
    quizdesk::ui::registerAllWindows(quizdesk::ui::windows());
    quizdesk::ui::windows().show(QStringLiteral("Form1"));
    return app.exec();
}
