#include "shell/window_catalog.h"

#include "shell/main_window.h"
#include "shell/window_registry.h"

#include <QFont>

namespace quizdesk::ui {

void registerAllWindows(WindowRegistry &registry)
{
    registerShellWindows(registry);
    registerExamWindows(registry);
    registerResultsWindows(registry);
    registerStudyWindows(registry);
    registerHelpWindows(registry);
}

void registerShellWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("Form1"), [] { return new Form1; });
}

void registerFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Arimo"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Cousine"), QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue")});
    QFont::insertSubstitutions(QStringLiteral("Centaur"), {QStringLiteral("EB Garamond")});
}

} // namespace quizdesk::ui
