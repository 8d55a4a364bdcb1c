#pragma once

#include "shell/form_base.h"

// The Help menu's about box: the program's title, version and a short
// description, and a way into the system's own information tool. It is
// loaded afresh on every opening and unloads itself on OK.
class frmAbout : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    frmAbout();

protected:
    void onLoad() override;
    void onCloseBox() override { cmdOK_Click(); }
    // Enter and Esc press OK, wherever the focus is.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupFrame();
    void setupPicture();
    void setupButtons();
    void setDescription(const QString &text);
    void keepOffTaskbar();

    void cmdOK_Click();
    void cmdSysInfo_Click();
};
