#pragma once

#include "shell/form_base.h"

// The instructions before an exam: the number of questions and the time
// limit, with OK to start the exam and Cancel to go back to the main window.
class Dialog : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    Dialog();

protected:
    void onLoad() override;
    // The close box leaves the way Cancel does.
    void onCloseBox() override { CancelButton_Click(); }
    // Return presses the button that has the focus (OK at first), Esc Cancel.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupWiring();

    void OKButton_Click();
    void CancelButton_Click();
};
