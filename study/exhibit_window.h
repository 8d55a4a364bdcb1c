#pragma once

#include "shell/form_base.h"

#include <QList>
#include <QPointer>

// Shows a question's exhibit picture, named by ExhibitName, in place of the
// window that asked for it, and hands back to that window on Return. The
// picture is read from the working folder at every opening.
class Form2C : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    Form2C();

protected:
    void onLoad() override;
    void onUnload() override;
    // The close box returns as the Return button does.
    void onCloseBox() override { Command1_Click(); }

private:
    void setupControls();
    void setupHandlers();
    // Draws the picture unscaled at the box's top left, or says in the box
    // why there is none.
    void loadPicture();
    void showDescription();
    // Closes this window together with the window it stands in for (the exam
    // ending by time, a wrong-answer review being left).
    void watchCallers();

    void Command1_Click();
    // Closes without showing another window: the full edition hides and
    // unloads, the demo discards the window object as well.
    void leave();

    QList<QPointer<quizdesk::ui::FormBase>> m_callers;
};
