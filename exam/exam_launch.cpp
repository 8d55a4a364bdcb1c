#include "exam/exam_launch.h"

#include "exam/exam_session.h"
#include "exam/exam_statements.h"
#include "platform/message_box.h"
#include "shell/form_base.h"
#include "shell/window_registry.h"

namespace quizdesk::ui {

void discardExamWindows()
{
    WindowRegistry &registry = windows();
    for (const char *name : {"Form211", "frmOverview", "Form3", "Form41", "Form42", "Form43", "Form44", "Form2C", "Form5"})
        registry.discard(QString::fromUtf8(name));
}

bool mayStartSession()
{
    if (const QString refusal = examStartRefusal(); !refusal.isEmpty()) {
        platform::dialogs().message(refusal, platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    if (examSession().isBusy()) {
        platform::dialogs().message(ExamSession::busyMessage(), platform::Buttons::Ok, platform::Icon::Information);
        return false;
    }
    return true;
}

bool openExamWindow()
{
    discardExamWindows();
    if (!windows().show(QStringLiteral("Form211"))) {
        examSession().cancel();
        return false;
    }
    for (const char *name : {"frmSplash", "Form1", "Dialog"})
        windows().hide(QString::fromUtf8(name));
    return true;
}

} // namespace quizdesk::ui
