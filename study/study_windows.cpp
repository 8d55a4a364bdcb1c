#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "study/exhibit_window.h"
#include "study/review_window.h"
#include "study/show_answer_window.h"

namespace quizdesk::ui {

void registerStudyWindows(WindowRegistry &registry)
{
    for (const ReviewWindowRow &row : reviewWindowRows())
        registry.add(QString::fromUtf8(row.name), [&row] { return new ReviewWindow(row); });
    registry.add(QStringLiteral("Form5"), [] { return new Form5; });
    registry.add(QStringLiteral("Form2C"), [] { return new Form2C; });
}

} // namespace quizdesk::ui
