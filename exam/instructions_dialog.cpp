#include "exam/instructions_dialog.h"

#include "editions/edition.h"
#include "exam/exam_launch.h"
#include "exam/exam_session.h"
#include "exam/exam_state.h"
#include "shell/accessible_text.h"
#include "shell/screen_placement.h"
#include "shell/window_registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

// Controls without a font of their own use the window's.

const ControlSpec kControls[] = {
    {"Label1", Kind::Label, "", {480, 480, 5295, 735}, {"MS Sans Serif", 9.75, true}},
    {"OKButton", Kind::Button, "OK", {1080, 1800, 1215, 375}},
    {"CancelButton", Kind::Button, "Cancel", {3360, 1800, 1215, 375}},
};

} // namespace

Dialog::Dialog() : FormBase(QStringLiteral("Dialog"), Placement::Normal)
{
    setWindowTitle(QStringLiteral("Please Note..."));
    // A fixed dialog border with a close box only, and no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(6030), twipsToPixels(3195));
    // A screen reader reads a dialog's text as it opens.
    setAccessibleRole(this, QAccessible::Dialog);
    buildFrom(kControls);
    const Edition &edition = currentEdition();
    // The demo keeps the system's dialog colour.
    if (!edition.demo)
        setBackground(0x00C0C0C0u);
    m_controls.label(QStringLiteral("Label1"))->setText(QString::fromUtf8(edition.instructionsText));
    setupWiring();
}

void Dialog::setupWiring()
{
    connect(m_controls.button(QStringLiteral("OKButton")), &QPushButton::clicked, this, &Dialog::OKButton_Click);
    connect(m_controls.button(QStringLiteral("CancelButton")), &QPushButton::clicked, this, &Dialog::CancelButton_Click);
}

// Over the main window where it fits there, else in the middle of the screen.
void Dialog::onLoad() { placeOnScreen(this, windows().find(QStringLiteral("Form1"))); }

void Dialog::keyPressEvent(QKeyEvent *event)
{
    QPushButton *ok = m_controls.button(QStringLiteral("OKButton"));
    QPushButton *cancel = m_controls.button(QStringLiteral("CancelButton"));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        (focusWidget() == cancel ? cancel : ok)->click();
        break;
    case Qt::Key_Escape:
        cancel->click();
        break;
    default:
        FormBase::keyPressEvent(event);
    }
}

void Dialog::OKButton_Click()
{
    if (!currentEdition().offersExam(examState().SelectedExam))
        return; // a review code: there is no exam to start
    openExamWindow();
}

void Dialog::CancelButton_Click()
{
    examSession().cancel();
    windows().show(QStringLiteral("Form1"));
    windows().hide(QStringLiteral("Dialog"));
}
