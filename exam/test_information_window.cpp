#include "exam/test_information_window.h"

#include "build_settings.h"
#include "data/field_binding.h"
#include "data/record_view.h"
#include "editions/edition.h"
#include "exam/exam_session.h"
#include "platform/message_box.h"
#include "shell/clickable.h"
#include "shell/accessible_text.h"
#include "shell/screen_placement.h"
#include "shell/window_registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

// Controls without a font of their own use the window's.

constexpr Font kFieldFont{"MS Sans Serif", 9.75};
constexpr Font kHeadingFont{"Arial", 12, true};

const ControlSpec kControls[] = {
    {"Frame1", Kind::Frame, "", {120, 120, 7080, 1635}, {}, kNoColour, 0x00E0E0E0u},
    {"imgLogo", Kind::PictureBox, "", {120, 240, 900, 900}, {}, kNoColour, kNoColour, Stretch, "Frame1"},
    {"lblCompanyProduct", Kind::Label, "Quillmark", {2280, 240, 0, 0}, {"Comic Sans MS", 18, true}, kNoColour, kNoColour,
     AutoSize, "Frame1"},
    {"lblProductName", Kind::Label, "", {2280, 840, 0, 0}, kHeadingFont, kNoColour, kNoColour, AutoSize, "Frame1"},
    {"lblVersion", Kind::Label, "", {4200, 1200, 0, 0}, kHeadingFont, kNoColour, kNoColour, Right | AutoSize, "Frame1"},
    {"Label2", Kind::Label, "Exam Name:", {240, 2040, 1695, 495}, kFieldFont},
    {"Text1", Kind::TextBox, "", {2040, 2040, 4575, 495}, kFieldFont, kNoColour, kNoColour, MultiLine | Locked},
    {"Label1", Kind::Label, "Author Name", {240, 2715, 1695, 495}, kFieldFont},
    {"Text2", Kind::TextBox, "", {2040, 2715, 4575, 495}, kFieldFont, kNoColour, kNoColour, Locked},
    {"Label3", Kind::Label, "Copy Right", {240, 3390, 1695, 495}, kFieldFont},
    {"Text3", Kind::TextBox, "", {2040, 3390, 4575, 495}, kFieldFont, kNoColour, kNoColour, Locked},
    {"Label4", Kind::Label, "Test Description", {240, 4050, 1695, 495}, kFieldFont},
    {"Text4", Kind::TextBox, "", {2040, 3960, 5055, 735}, {}, kNoColour, kNoColour, MultiLine | VScroll | Locked},
    {"Label5", Kind::Label, "Software Agreement(EULA) and  Disclaimer", {240, 4725, 1695, 735}, kFieldFont},
    {"Text5", Kind::TextBox, "", {2040, 4725, 5055, 735}, {}, kNoColour, kNoColour, MultiLine | VScroll | Locked},
    {"Label6", Kind::Label, "Number Of Questions", {240, 5640, 1575, 495}, kFieldFont},
    {"Text6", Kind::TextBox, "", {2040, 5640, 1215, 495}, kFieldFont, kNoColour, kNoColour, MultiLine | Locked},
    {"Command1", Kind::Button, "&Next >>", {3960, 6120, 3135, 495}, {"MS Sans Serif", 9.75, true}},
};

// The text boxes are named by the labels beside them; Text5's label differs
// by edition and is named in setupEditionTexts().
const AccessibleText kAccessibleTexts[] = {
    {"Frame1", "Quillmark"},         {"imgLogo", "Logo"},        {"lblProductName", nullptr, "Exam title"},
    {"Text1", "Exam Name"},          {"Text2", "Author Name"},
    {"Text3", "Copy Right"},         {"Text4", "Test Description"}, {"Text6", "Number Of Questions"},
};

const struct {
    const char *control;
    const char *field;
} kBoundFields[] = {
    {"lblProductName", "test_name"}, {"Text1", "test_name"},        {"Text2", "author_name"},
    {"Text3", "copyright_date"},     {"Text4", "test_description"}, {"Text5", "test_disclaimer"},
    {"Text6", "number_of_questions"},
};

// A plain mark for the logo box: a quill over the program's initial.
QPixmap logoPicture()
{
    QPixmap logo(96, 96);
    logo.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x30, 0x80), 4));
    painter.setBrush(QColor(0xF0, 0xF0, 0xFF));
    painter.drawEllipse(QRect(8, 8, 80, 80));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(52);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(8, 6, 80, 80), Qt::AlignCenter, QStringLiteral("Q"));
    painter.setPen(QPen(QColor(0x80, 0x20, 0x20), 3));
    painter.drawLine(QPoint(70, 14), QPoint(40, 74));
    return logo;
}

} // namespace

frmSplash::frmSplash() : FormBase(QStringLiteral("frmSplash"), Placement::Normal)
{
    // No title bar, no taskbar entry, a fixed size.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(twipsToPixels(7380), twipsToPixels(6915));
    setBackground(0x00C0C0C0u);
    buildFrom(kControls);
    m_controls.label(QStringLiteral("imgLogo"))->setPixmap(logoPicture());
    setupEditionTexts();
    setupScreenReading();
    setupBinding();
    setupKeys();
    setupWiring();
}

void frmSplash::setupEditionTexts()
{
    const Edition &edition = currentEdition();
    m_controls.label(QStringLiteral("Label5"))->setText(QString::fromUtf8(edition.splashDisclaimerLabel));
    nameControls(m_controls, kAccessibleTexts);
    m_controls.widget(QStringLiteral("Text5"))->setAccessibleName(QString::fromUtf8(edition.splashDisclaimerLabel));
    for (int i = 1; i <= 6; ++i) {
        QWidget *label = m_controls.widget(QStringLiteral("Label%1").arg(i));
        QFont font = label->font();
        font.setBold(edition.splashFieldLabelsBold);
        label->setFont(font);
    }
}

// Read as a dialog named "Test Information": its heading as it opens, and
// each text box with the label beside it.
void frmSplash::setupScreenReading()
{
    setWindowTitle(QStringLiteral("Test Information"));
    setAccessibleRole(this, QAccessible::Dialog);
    for (int i = 1; i <= 6; ++i)
        m_controls.label(QStringLiteral("Label%1").arg(i))->setBuddy(m_controls.widget(QStringLiteral("Text%1").arg(i)));
}

void frmSplash::setupBinding()
{
    m_data1 = new data::RecordView(this);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->declare(data::RecordView::Kind::ReadOnly, QStringLiteral("Test Information"));
    auto *binding = new data::FieldBinding(m_data1, this);
    for (const auto &bound : kBoundFields)
        binding->bind(m_controls.widget(QString::fromUtf8(bound.control)), QString::fromUtf8(bound.field));
}

// The screen sees every key before its controls do.
void frmSplash::setupKeys()
{
    installEventFilter(this);
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

void frmSplash::setupWiring()
{
    connect(m_controls.button(QStringLiteral("Command1")), &QPushButton::clicked, this, &frmSplash::Command1_Click);
    auto *frame = qobject_cast<ClickFrame *>(m_controls.widget(QStringLiteral("Frame1")));
    connect(frame, &ClickFrame::clicked, this, &frmSplash::closeScreen);
}

void frmSplash::onLoad()
{
    auto *version = m_controls.label(QStringLiteral("lblVersion"));
    version->setText(QStringLiteral("Version %1.%2.%3").arg(QUIZDESK_VERSION_MAJOR).arg(QUIZDESK_VERSION_MINOR).arg(QUIZDESK_VERSION_REVISION));
    version->adjustSize();
    auto *product = m_controls.label(QStringLiteral("lblProductName"));
    product->setText(QStringLiteral(QUIZDESK_TITLE));
    if (!m_data1->refresh())
        platform::dialogs().message(m_data1->errorString());
    product->adjustSize();
    placeOnScreen(this);
    m_controls.widget(QStringLiteral("Command1"))->setFocus();
}

void frmSplash::onUnload() { m_data1->close(); }

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return FormBase::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    auto *next = m_controls.button(QStringLiteral("Command1"));
    // Enter and space on "Next >>" press the button rather than close the screen.
    if (watched == next
        && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
        next->click();
        return true;
    }
    if (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
        closeScreen();
        return true;
    }
    return false;
}

void frmSplash::paintEvent(QPaintEvent *event)
{
    FormBase::paintEvent(event);
    // The fixed dialog border that a window without a title bar keeps.
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void frmSplash::Command1_Click()
{
    windows().show(QStringLiteral("Dialog"));
    windows().hide(QStringLiteral("frmSplash"));
}

// Closing the screen gives the exam up before it began.
void frmSplash::closeScreen()
{
    examSession().cancel();
    unload();
}
