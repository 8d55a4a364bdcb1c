#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void registerHelpWindows(WindowRegistry &)
{
}

} // namespace quizdesk::ui
