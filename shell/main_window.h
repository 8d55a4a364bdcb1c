#pragma once

#include "shell/form_base.h"

class QMenu;
class QMenuBar;

// The hub: a maximised window with only a menu bar. Every flow starts from
// one of its entries and ends by showing it again.
class Form1 : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    Form1();

    // Asks "Do you really want to Quit?"; Yes ends the program at once.
    void confirmExit();

protected:
    void onCloseBox() override { confirmExit(); }

private:
    void setupExamMenu(QMenuBar *bar);
    void setupReviewMenu(QMenuBar *bar);
    void setupHelpMenu(QMenuBar *bar);
    static void openFirstMenu(QMenuBar *bar);
    QAction *addEntry(QMenu *menu, const char *name, const QString &caption, void (Form1::*handler)());

    void startExam(int exam);
    void openReview(int exam);
    void showWindow(const QString &name);

    void mnuExamsub1_Click() { startExam(1); }
    void mnuExamsub2_Click() { startExam(2); }
    void mnuExamsub3_Click() { startExam(3); }
    void mnuExamPractice_Click();
    void menuFileSubExam1_Click() { openReview(1); }
    void menuFileSubExam2_Click() { openReview(2); }
    void menuFileSubExam3_Click() { openReview(3); }
    void menuFileSubProgress_Click() { showWindow(QStringLiteral("frmProgress")); }
};
