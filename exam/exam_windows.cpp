#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void registerExamWindows(WindowRegistry &)
{
}

} // namespace quizdesk::ui
