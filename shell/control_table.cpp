/*
 * Turns control tables into widgets. buildControls() walks the rows in order and makes each widget
 * through createControl(), under the window or under an earlier row named as its parent. It then
 * applies font, colours, place, size, visibility and enabled state, and records the widget by name
 * in a Controls. Measures pass through twipsToPixels() and colours through colourFromTable().
 */
#include "shell/control_table.h"

#include "shell/accessible_text.h"
#include "shell/clickable.h"
#include "shell/read_only_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>

namespace quizdesk::ui {

namespace {

double pixelsPerTwip()
{
    // Worked out once, from the primary screen at the first call; with no screen or a non-positive
    // reading it assumes 96 dpi, giving one pixel per 15 twips.
    static const double ratio = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
        return (dpi > 0 ? dpi : 96.0) / 1440.0;
    }();
    return ratio;
}

// Maps the index in a system colour's low byte to a role of the application palette; any index not
// listed gives Window.
QPalette::ColorRole systemColourRole(quint32 index)
{
    switch (index) {
    case 0x00: return QPalette::Button;     // scroll bars
    case 0x01: return QPalette::Mid;        // desktop
    case 0x04: return QPalette::Window;     // menu
    case 0x05: return QPalette::Base;       // window background
    case 0x07: return QPalette::WindowText; // menu text
    case 0x08: return QPalette::Text;       // window text
    case 0x0A: return QPalette::Window;     // active border
    case 0x0F: return QPalette::Button;     // button face
    case 0x12: return QPalette::ButtonText;
    case 0x14: return QPalette::Light;      // 3-D highlight
    default: return QPalette::Window;
    }
}

void applyColours(QWidget *widget, const ControlSpec &row)
{
    // A row with neither colour keeps the inherited palette untouched.
    if (row.foreColour == kNoColour && row.backColour == kNoColour)
        return;
    QPalette palette = widget->palette();
    if (row.foreColour != kNoColour) {
        const QColor fore = colourFromTable(row.foreColour);
        palette.setColor(QPalette::WindowText, fore);
        palette.setColor(QPalette::Text, fore);
        palette.setColor(QPalette::ButtonText, fore);
    }
    if (row.backColour != kNoColour) {
        const QColor back = colourFromTable(row.backColour);
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Button, back);
        // Without auto-fill the widget would not paint the new Window colour behind itself.
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

Qt::Alignment alignmentOf(unsigned flags)
{
    // Centre wins over Right; neither gives top-left.
    if (flags & Centre)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (flags & Right)
        return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

QWidget *createControl(const ControlSpec &row, QWidget *parent)
{
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.kind) {
    case Kind::Label: {
        auto *label = new QLabel(caption, parent);
        // Labels show names typed by the candidate and texts of the database:
        // markup in them is shown as typed, never followed.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(alignmentOf(row.flags));
        // An AutoSize label stays on one line so that adjustSize() in buildControls() can fit it
        // to its text.
        label->setWordWrap(!(row.flags & AutoSize));
        if (row.flags & Border)
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        return label;
    }
    case Kind::TextBox: {
        if (row.flags & MultiLine) {
            auto *box = new QPlainTextEdit(caption, parent);
            box->setReadOnly(row.flags & (Locked | Disabled));
            box->setVerticalScrollBarPolicy((row.flags & VScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Tab moves to the next control instead of being typed into the box.
            box->setTabChangesFocus(true);
            return box;
        }
        auto *line = new QLineEdit(caption, parent);
        // A disabled box is read-only too, so that no assistive tool edits it.
        line->setReadOnly(row.flags & (Locked | Disabled));
        return line;
    }
    case Kind::CheckBox:
        return new QCheckBox(caption, parent);
    case Kind::OptionButton:
        return new QRadioButton(caption, parent);
    case Kind::Button: {
        auto *button = new QPushButton(caption, parent);
        button->setDefault(row.flags & DefaultButton);
        // Only the row flagged DefaultButton answers Return; a button does not become the default
        // by taking the focus.
        button->setAutoDefault(false);
        return button;
    }
    case Kind::Frame: {
        auto *frame = new ClickFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return frame;
    }
    case Kind::PictureBox: {
        auto *picture = new PictureBox(parent);
        picture->setTextFormat(Qt::PlainText);
        picture->setScaledContents(row.flags & Stretch);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (row.flags & Border)
            picture->setFrameStyle(QFrame::Box | QFrame::Plain);
        // A caption is shown as centred plain text in place of a picture.
        if (!caption.isEmpty()) {
            picture->setText(caption);
            picture->setAlignment(Qt::AlignCenter);
        }
        return picture;
    }
    case Kind::Grid: {
        auto *grid = new QTableView(parent);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        return grid;
    }
    case Kind::Line: {
        // For a line the place fields are the two end points; the pen is black unless a fore
        // colour is given, and its width is the font points, or 1 when none are set.
        const QPoint from(twipsToPixels(row.place.left), twipsToPixels(row.place.top));
        const QPoint to(twipsToPixels(row.place.width), twipsToPixels(row.place.height));
        const QColor colour = row.foreColour == kNoColour ? QColor(Qt::black) : colourFromTable(row.foreColour);
        return new LineControl(parent, from, to, colour, row.font.points > 0 ? int(row.font.points) : 1);
    }
    case Kind::HyperLink: {
        auto *link = new QLabel(parent);
        // The caption is escaped so that only the link markup around it is read as HTML.
        link->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setCursor(Qt::PointingHandCursor);
        return link;
    }
    }
    return new QWidget(parent);
}

} // namespace

// Rounded to the nearest pixel: 100 twips at 96 dpi is 6.67, so 7.
int twipsToPixels(int twips) { return int(std::lround(twips * pixelsPerTwip())); }

QRect twipsToPixels(const Place &place)
{
    return {twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width), twipsToPixels(place.height)};
}

QColor colourFromTable(quint32 colour)
{
    // A high byte of 0x80 marks a system colour, looked up in the current application palette.
    // Otherwise the low three bytes are red, green and blue: 0x00FF8040 gives red 0x40, green
    // 0x80, blue 0xFF.
    if ((colour & 0xFF000000u) == 0x80000000u)
        return QApplication::palette().color(systemColourRole(colour & 0xFFu));
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QFont fontFromTable(const Font &font, const QFont &base)
{
    QFont result = base;
    if (font.family)
        result.setFamily(QString::fromUtf8(font.family));
    if (font.points > 0)
        result.setPointSizeF(font.points);
    // Bold always comes from the table, so a bold base font turns regular unless the row asks for
    // bold.
    result.setBold(font.bold);
    return result;
}

Controls buildControls(QWidget *form, std::span<const ControlSpec> specs)
{
    // Installed before any control exists, so that they are in place before any control's
    // interface is first asked for.
    installReadOnlyAccessibility();
    installRoleAccessibility();
    Controls controls;
    for (const ControlSpec &row : specs) {
        // A parent must come earlier in the table; a name not yet built gives null, and the
        // control then goes on the form.
        QWidget *parent = row.parent ? controls.widget(QString::fromUtf8(row.parent)) : form;
        QWidget *widget = createControl(row, parent ? parent : form);
        widget->setObjectName(QString::fromUtf8(row.name));
        // Only rows that set some font field get one; the rest inherit the window's font.
        if (row.font.family || row.font.points > 0 || row.font.bold)
            widget->setFont(fontFromTable(row.font, widget->font()));
        applyColours(widget, row);
        // A line already set its geometry from its end points in its constructor.
        if (row.kind != Kind::Line) {
            widget->setGeometry(twipsToPixels(row.place));
            if (row.flags & AutoSize)
                widget->adjustSize();
        }
        widget->setVisible(!(row.flags & Hidden));
        widget->setEnabled(!(row.flags & Disabled));
        // A later row with the same name replaces the earlier one in the lookup; both widgets stay
        // on the form.
        controls.add(widget);
    }
    return controls;
}

// An unknown name gives null, and each typed getter also gives null when the control is of another
// kind.
QWidget *Controls::widget(const QString &name) const { return m_byName.value(name); }
QLabel *Controls::label(const QString &name) const { return qobject_cast<QLabel *>(widget(name)); }
QLineEdit *Controls::lineEdit(const QString &name) const { return qobject_cast<QLineEdit *>(widget(name)); }
QPlainTextEdit *Controls::textBox(const QString &name) const { return qobject_cast<QPlainTextEdit *>(widget(name)); }
QCheckBox *Controls::checkBox(const QString &name) const { return qobject_cast<QCheckBox *>(widget(name)); }
QRadioButton *Controls::optionButton(const QString &name) const { return qobject_cast<QRadioButton *>(widget(name)); }
QPushButton *Controls::button(const QString &name) const { return qobject_cast<QPushButton *>(widget(name)); }
QTableView *Controls::grid(const QString &name) const { return qobject_cast<QTableView *>(widget(name)); }

void clearOptionGroup(std::initializer_list<QRadioButton *> options)
{
    for (QRadioButton *option : options) {
        // An auto-exclusive button cannot be unchecked directly, so exclusivity is dropped around
        // the uncheck.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

void setControlText(QWidget *control, const QString &text)
{
    // A control of any other kind is left unchanged.
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(text);
    else if (auto *box = qobject_cast<QPlainTextEdit *>(control))
        box->setPlainText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
}

} // namespace quizdesk::ui
