#pragma once

#include "shell/form_base.h"

#include <span>

class QLabel;

namespace quizdesk::data {
class FieldBinding;
class RecordView;
} // namespace quizdesk::data

namespace quizdesk::ui {
class ElapsedClock;
}

// What sets one review window apart from the others.
struct ReviewWindowRow {
    const char *name;          // window name, "Form11"
    const char *caption;
    const char *recordSource;  // the exam's answer-key table
    const char *counterLabel;  // label showing the record counter
};

// The review windows of this edition. Defined in review_window_rows.cpp, which
// each edition compiles with its own settings, so the demo holds only Form11.
std::span<const ReviewWindowRow> reviewWindowRows();

// Review mode: pages through one exam's answer key with its explanations,
// without a test running. Form11, Form12 and Form13 are this class with their
// rows of ReviewWindowRow. Nothing done here writes to the database.
class ReviewWindow : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    explicit ReviewWindow(const ReviewWindowRow &row);

protected:
    void onLoad() override;
    void onUnload() override;
    // The close box leaves as End does, so the main window comes back.
    void onCloseBox() override { cmdEnd_Click(); }

private:
    void setupControls();
    void setupBindings();
    void setupHandlers();
    void setupAccessibility();
    void setupSpokenClock();
    // Keys 1 to 4 and A to D: the focus goes to that choice's mark, which the
    // screen reader then reads with its answer.
    void showChoice(int choice);

    void CmdNextQ_Click();
    void cmdPrevQ_Click();
    void Picture1_Click();
    void cmdEnd_Click();

    void applyAnswerRule();
    void setRecordCount(int count);
    // ExhibitName from the current record; the exhibit control shows when it
    // names a picture.
    void takeExhibitName();

    const ReviewWindowRow &m_row;
    quizdesk::data::RecordView *m_iis;
    quizdesk::data::FieldBinding *m_binding;
    quizdesk::ui::ElapsedClock *m_clock = nullptr;
    QLabel *m_counter = nullptr;
    int m_recordCount = 0;
};
