/*
 * Registers five windows with the registry under the names used to find, show and hide them
 * elsewhere, such as Form211 and Dialog; each factory lambda builds a new window every time it is
 * called.
 */
#include "exam/exam_window.h"
#include "exam/instructions_dialog.h"
#include "exam/overview_window.h"
#include "exam/practice_window.h"
#include "exam/test_information_window.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void registerExamWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmSplash"), [] { return new frmSplash; });
    registry.add(QStringLiteral("Dialog"), [] { return new Dialog; });
    // frmOverview finds the exam window under this name and casts it to Form211, so the two must
    // agree.
    registry.add(QStringLiteral("Form211"), [] { return new Form211; });
    registry.add(QStringLiteral("frmOverview"), [] { return new frmOverview; });
    registry.add(QStringLiteral("frmPractice"), [] { return new frmPractice; });
}

} // namespace quizdesk::ui
