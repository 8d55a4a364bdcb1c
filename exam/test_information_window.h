#pragma once

#include "shell/form_base.h"

namespace quizdesk::data {
class RecordView;
} // namespace quizdesk::data

// The test information screen between the name prompt and the instructions:
// it shows the test's description from the database, closes on any typed
// character or a click on its frame, and leads on with "Next >>".
class frmSplash : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    frmSplash();

protected:
    void onLoad() override;
    void onUnload() override;
    // The screen has no close box; it closes by a key or a click on its frame.
    void onCloseBox() override {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setupBinding();
    void setupEditionTexts();
    void setupScreenReading();
    void setupKeys();
    void setupWiring();

    void Command1_Click();
    void closeScreen();

    quizdesk::data::RecordView *m_data1 = nullptr;
};
