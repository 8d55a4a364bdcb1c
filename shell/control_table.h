#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <span>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// Every window is built from a declarative table of its controls: name, kind,
// caption, place in twips, font and colours. One builder reads the tables, so
// all windows convert measures and colours the same way.
namespace quizdesk::ui {

enum class Kind {
    Label,
    TextBox,      // one line (QLineEdit), or QPlainTextEdit with MultiLine
    CheckBox,
    OptionButton, // option buttons in one parent form one group
    Button,
    Frame,        // a clickable frame that holds other controls
    PictureBox,   // a clickable picture (QLabel)
    Grid,         // QTableView
    Line,         // place holds x1, y1, x2, y2
    HyperLink,    // a label showing its caption as a link
};

enum Flag : unsigned {
    NoFlags = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Locked = 1u << 2,      // read-only text
    MultiLine = 1u << 3,
    VScroll = 1u << 4,
    Border = 1u << 5,
    Centre = 1u << 6,
    Right = 1u << 7,
    AutoSize = 1u << 8,    // the label sizes itself to its text
    Stretch = 1u << 9,     // a picture stretched to the box
    DefaultButton = 1u << 10,
    CancelButton = 1u << 11,
};

// Twips, 1440 to the inch: left, top, width, height.
struct Place {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Font {
    const char *family = nullptr; // null: the window's font
    double points = 0;
    bool bold = false;
};

// Colours as the tables write them: &H00BBGGRR&, or &H800000xx& for the
// system colour with index xx.
constexpr quint32 kNoColour = 0xFFFFFFFFu;

struct ControlSpec {
    const char *name;
    Kind kind;
    const char *caption = "";
    Place place = {};
    Font font = {};
    quint32 foreColour = kNoColour;
    quint32 backColour = kNoColour;
    unsigned flags = NoFlags;
    const char *parent = nullptr; // another control of the table; null: the window
};

int twipsToPixels(int twips);
QRect twipsToPixels(const Place &place);
QColor colourFromTable(quint32 colour);
QFont fontFromTable(const Font &font, const QFont &base);

// The controls of one window by name.
class Controls {
public:
    QWidget *widget(const QString &name) const;
    QLabel *label(const QString &name) const;
    QLineEdit *lineEdit(const QString &name) const;
    QPlainTextEdit *textBox(const QString &name) const;
    QCheckBox *checkBox(const QString &name) const;
    QRadioButton *optionButton(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QTableView *grid(const QString &name) const;
    void add(QWidget *widget) { m_byName.insert(widget->objectName(), widget); }

private:
    QHash<QString, QWidget *> m_byName;
};

// Creates the controls of `specs` on `form`, in table order, each named by
// its name; the form owns them.
Controls buildControls(QWidget *form, std::span<const ControlSpec> specs);

// Selects no option of a group (Qt's exclusive groups cannot clear the
// checked button by itself).
void clearOptionGroup(std::initializer_list<QRadioButton *> options);

// Sets a text on a control showing text, whatever its kind.
void setControlText(QWidget *control, const QString &text);

} // namespace quizdesk::ui
