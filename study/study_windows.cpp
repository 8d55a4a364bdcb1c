#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void registerStudyWindows(WindowRegistry &)
{
}

} // namespace quizdesk::ui
