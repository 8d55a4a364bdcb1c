#pragma once

#include "data/field_binding.h"
#include "data/record_view.h"
#include "shell/form_base.h"

#include <span>

// What tells the three wrong-answer windows apart: the exam, captions, the
// names of the controls that differ and their places.
// Looks shared by the control tables of the three windows.
namespace wrong_answer_look {
constexpr quint32 kWhite = 0x00FFFFFFu;
constexpr quint32 kMenuText = 0x80000007u;
constexpr quizdesk::ui::Font kAnswerFont{"MS Sans Serif", 9.75, false};
constexpr unsigned kLockedBox = quizdesk::ui::MultiLine | quizdesk::ui::VScroll | quizdesk::ui::Locked;
} // namespace wrong_answer_look

struct WrongAnswerLayout {
    const char *name;          // the window's name, "Form41"
    int exam;
    const char *loadCaption;   // set by the load in the full edition
    const char *initialSource; // the view's record source until the load
    std::span<const quizdesk::ui::ControlSpec> controls;
    const char *correctBoxes[4];  // the key's choices 1-4
    const char *correctFields[4];
    const char *choiceBoxes[4];   // the candidate's marks on choices 1-4
    const char *choiceFields[4];
};

// After an exam the candidate pages through the drawn questions answered
// wrongly: the key's choices on the left, the candidate's own on the right,
// with the explanation. One class serves every exam through its layout.
class WrongAnswerWindow : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    explicit WrongAnswerWindow(const WrongAnswerLayout &layout);

    const WrongAnswerLayout &layout() const { return m_layout; }

protected:
    void onLoad() override;
    void onUnload() override;
    // The close box leads back to the score sheet, so a window stays on screen.
    void onCloseBox() override { cmdScoreRep_Click(); }

private:
    void buildControls();
    void setupView();
    void setupBindings();
    void setupButtons();
    void makeAnswersReadOnly();
    void setupAccessibility();
    void describeChoice(int choice);
    void setupWindowKeys();
    QString position() const;
    // Keys 1 to 4 and A to D: the focus goes to that choice's correct mark,
    // and from there to the candidate's own.
    void showChoice(int choice);

    void showExhibitControl();
    void showFlag();
    QWidget *exhibitControl() const;

    void cmdNextQ_Click();
    void cmdPrevQ_Click();
    void Picture1_Click();
    void cmdPrintQ_Click();
    void cmdScoreRep_Click();

    const WrongAnswerLayout &m_layout;
    quizdesk::data::RecordView m_iis;
    quizdesk::data::FieldBinding m_binding;
};

// The layouts of this deliverable: exam 1's always, exams 2 and 3 only in the
// full edition.
const WrongAnswerLayout &firstWrongAnswerLayout();
const WrongAnswerLayout &practiceWrongAnswerLayout();
std::span<const WrongAnswerLayout> editionWrongAnswerLayouts();
