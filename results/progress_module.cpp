// The module loaded when the Progress window or the class server's seat is
// first needed (platform/on_demand.h): the window with its chart, the Class
// Server window, and the sender with libpq and the keyring.
#include "classroom/class_window.h"
#include "results/progress_window.h"

#include "build_settings.h"

namespace {

// The sender counts what waits in the outbox (the Progress window tells it)
// and, on a seat connected to a class server, sends it.
void startClassSendingOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    quizdesk::classroom::startClassSending();
}

} // namespace

extern "C" {

Q_DECL_EXPORT const char *quizdesk_module_version() { return QUIZDESK_VERSION; }

Q_DECL_EXPORT quizdesk::ui::FormBase *quizdesk_progress_window()
{
    startClassSendingOnce();
    return new ProgressWindow;
}

Q_DECL_EXPORT void quizdesk_start_class_sending() { startClassSendingOnce(); }

} // extern "C"
