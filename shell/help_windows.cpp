#include "shell/about_box.h"
#include "shell/help_page.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void registerHelpWindows(WindowRegistry &registry)
{
    for (const HelpPageSpec &page : helpPages())
        registry.add(QString::fromUtf8(page.name), [&page] { return new HelpPage(page); });
    registry.add(QStringLiteral("frmAbout"), [] { return new frmAbout; });
}

} // namespace quizdesk::ui
