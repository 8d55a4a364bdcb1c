#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void registerResultsWindows(WindowRegistry &)
{
}

} // namespace quizdesk::ui
