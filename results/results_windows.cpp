#include "platform/message_box.h"
#include "platform/on_demand.h"
#include "results/score_sheet.h"
#include "results/wrong_answer_window.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

namespace {

// The Progress window comes with its chart and the class server's seat in a
// module loaded when it is first opened. Null, once told, when the module
// cannot be loaded; the next opening tries again.
FormBase *createProgressWindow()
{
    using Create = FormBase *(*)();
    QString error;
    const auto create = reinterpret_cast<Create>(
        platform::onDemandEntry(platform::OnDemand::Progress, "quizdesk_progress_window", &error));
    if (!create) {
        platform::dialogs().message(QStringLiteral("The Progress window cannot be opened. %1").arg(error),
                                    platform::Buttons::Ok, platform::Icon::Critical);
        return nullptr;
    }
    return create();
}

} // namespace

void registerResultsWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("Form3"), [] { return new Form3; });
    registry.add(QStringLiteral("frmProgress"), &createProgressWindow);
    const auto addReview = [&registry](const WrongAnswerLayout &layout) {
        registry.add(QString::fromUtf8(layout.name), [&layout] { return new WrongAnswerWindow(layout); });
    };
    addReview(firstWrongAnswerLayout());
    addReview(practiceWrongAnswerLayout());
    for (const WrongAnswerLayout &layout : editionWrongAnswerLayouts())
        addReview(layout);
}

} // namespace quizdesk::ui
