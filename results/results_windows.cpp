#include "results/progress_window.h"
#include "results/score_sheet.h"
#include "results/wrong_answer_window.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void registerResultsWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("Form3"), [] { return new Form3; });
    registry.add(QStringLiteral("frmProgress"), [] { return new ProgressWindow; });
    const auto addReview = [&registry](const WrongAnswerLayout &layout) {
        registry.add(QString::fromUtf8(layout.name), [&layout] { return new WrongAnswerWindow(layout); });
    };
    addReview(firstWrongAnswerLayout());
    addReview(practiceWrongAnswerLayout());
    for (const WrongAnswerLayout &layout : editionWrongAnswerLayouts())
        addReview(layout);
}

} // namespace quizdesk::ui
