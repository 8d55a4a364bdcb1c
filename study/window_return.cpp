#include "study/window_return.h"

#include "shell/form_base.h"
#include "shell/window_registry.h"

#include <QApplication>

namespace quizdesk::ui {

bool showIfOpen(const QString &name)
{
    FormBase *form = windows().find(name);
    if (!form || !form->isLoaded())
        return false;
    return windows().show(name) != nullptr;
}

void showMainIfNothingElse(const QWidget *leaving)
{
    const QWidgetList windowsShown = QApplication::topLevelWidgets();
    for (const QWidget *widget : windowsShown)
        if (widget != leaving && widget->isVisible() && qobject_cast<const FormBase *>(widget))
            return;
    windows().show(QStringLiteral("Form1"));
}

} // namespace quizdesk::ui
