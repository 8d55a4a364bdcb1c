#pragma once

#include "shell/form_base.h"

#include <QPointer>

namespace quizdesk::data {
class FieldBinding;
class RecordView;
} // namespace quizdesk::data

namespace quizdesk::ui {
class ElapsedClock;
}

// Shows the correct answer of the question on the exam window, which stays
// hidden meanwhile, with a clock of the time spent here. The question is the
// one the exam window wrote into showans; nothing here writes anything.
class Form5 : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    Form5();

protected:
    void onLoad() override;
    void onUnload() override;
    // The close box returns to the exam as the Return button does.
    void onCloseBox() override { cmdEnd_Click(); }

private:
    void setupControls();
    void setupBindings();
    void setupHandlers();
    void setupAccessibility();
    void setupWindowKeys();
    // Closes this window together with the exam that it stands in for.
    void watchExamWindow();

    void cmdEnd_Click();
    // Leaves without showing the exam window: the full edition discards the
    // window so the next opening starts afresh; the demo only unloads it and
    // its clock goes on from where it stood.
    void leave();

    quizdesk::data::RecordView *m_data1;
    quizdesk::data::FieldBinding *m_binding;
    quizdesk::ui::ElapsedClock *m_clock = nullptr;
    QPointer<quizdesk::ui::FormBase> m_exam;
};
