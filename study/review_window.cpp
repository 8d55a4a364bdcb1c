#include "study/review_window.h"

#include "data/field_binding.h"
#include "data/record_view.h"
#include "editions/edition.h"
#include "exam/exam_state.h"
#include "platform/message_box.h"
#include "shell/accessible_text.h"
#include "shell/choice_keys.h"
#include "shell/clickable.h"
#include "shell/window_registry.h"
#include "study/elapsed_clock.h"
#include "shell/read_only_controls.h"
#include "study/wrapped_caption.h"


#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

constexpr Font kCourier{"Courier New", 9.75};
constexpr unsigned kAnswerBox = MultiLine | VScroll | Locked;

// The counter label and the exhibit control stand here under placeholder
// rows; controlsFor() puts in the ones of the window and the edition.
const ControlSpec kControls[] = {
    {"lblID", Kind::Label, "ID", {0, 0, 1215, 495}},
    {"Text1", Kind::TextBox, "", {1320, 0, 1215, 495}, {}, kNoColour, kNoColour, Disabled},
    {"Label2", Kind::Label, "Question No.", {2880, 120, 1575, 255}, {"MS Sans Serif", 9.75, true}},
    // The counter is a pixel taller and the clock wider than the classic
    // boxes, so that their texts fit in the stand-in for MS Sans Serif.
    {"LblRec_Count", Kind::Label, "Record_count", {4560, 120, 615, 270}, {"MS Sans Serif", 12, true}},
    {"Text4", Kind::TextBox, "", {6240, 120, 1575, 285}, {}, kNoColour, kNoColour, Hidden | Locked},
    {"lblClock", Kind::Label, "ClockDisplay", {8880, 120, 1620, 465}, {"MS Sans Serif", 12, true}, 0x00000080, kNoColour, Border},
    {"text2_0", Kind::TextBox, "", {120, 600, 10215, 1455}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Picture1", Kind::Button, "", {}},
    {"Check1", Kind::CheckBox, "", {120, 2280, 495, 495}},
    {"Option1", Kind::OptionButton, "", {120, 2400, 375, 255}, {}, kNoColour, kNoColour, Hidden},
    {"text2_1", Kind::TextBox, "", {600, 2400, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Check2", Kind::CheckBox, "", {120, 3075, 495, 495}},
    {"Option2", Kind::OptionButton, "", {120, 3225, 375, 255}, {}, kNoColour, kNoColour, Hidden},
    {"text2_2", Kind::TextBox, "", {600, 3240, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Check3", Kind::CheckBox, "", {120, 4005, 495, 495}},
    {"Option3", Kind::OptionButton, "", {120, 4080, 375, 375}, {}, kNoColour, kNoColour, Hidden},
    {"text2_4", Kind::TextBox, "", {600, 4080, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Check4", Kind::CheckBox, "", {120, 4800, 495, 495}},
    {"Option4", Kind::OptionButton, "", {120, 4800, 375, 375}, {}, kNoColour, kNoColour, Hidden},
    {"text2_5", Kind::TextBox, "", {600, 4920, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"cmdPrevQ", Kind::Button, "&Previous Question", {10560, 4080, 1215, 495}},
    {"CmdNextQ", Kind::Button, "&Next Question", {10560, 5220, 1215, 495}},
    {"Label1", Kind::Label, "Explanation", {4800, 5640, 1455, 375}, {"MS Sans Serif", 12}},
    // Locked: nothing typed here could be stored.
    {"Text3", Kind::TextBox, "", {600, 6000, 9735, 1575}, {"MS Sans Serif", 9.75}, kNoColour, kNoColour, kAnswerBox},
    {"cmdEnd", Kind::Button, "&End", {10560, 6240, 1215, 495}},
};

// The full edition's exhibit control is a button, visible until the first move.
constexpr ControlSpec kExhibitButton{"Picture1", Kind::Button, "E x h i b i t", {10440, 600, 1335, 735}, {"MS Sans Serif", 12}};
// The demo's is a clickable picture, hidden until a question with an exhibit.
constexpr ControlSpec kExhibitPicture{"Picture1", Kind::PictureBox, "E x h i b i t", {10440, 600, 1335, 735},
                                      {"MS Sans Serif", 12}, kNoColour, 0x00C0C0C0, Hidden | Border};

// How the demo's review window differs, chosen in this one place.
struct EditionDifferences {
    ControlSpec exhibitControl;
    bool exhibitHidesWindow; // the demo's exhibit opens over this window
};

const EditionDifferences &editionDifferences()
{
    static const EditionDifferences full{kExhibitButton, true};
    static const EditionDifferences demo{kExhibitPicture, false};
    return currentEdition().demo ? demo : full;
}

// The record counter is named by the window's row; setupAccessibility() describes it.
const AccessibleText kAccessibleTexts[] = {
    {"Text1", "Question ID"},  {"Text4", "Question type"}, {"lblClock", nullptr, "Time elapsed"},
    {"text2_0", "Question"},   {"Picture1", "Exhibit"},    {"text2_1", "Answer A"},
    {"text2_2", "Answer B"},   {"text2_4", "Answer C"},    {"text2_5", "Answer D"},
    {"Text3", "Explanation"},
};

const char *const kAnswerBoxes[] = {"text2_1", "text2_2", "text2_4", "text2_5"};

const char *const kChecks[] = {"Check1", "Check2", "Check3", "Check4"};
const char *const kOptions[] = {"Option1", "Option2", "Option3", "Option4"};

std::vector<ControlSpec> controlsFor(const ReviewWindowRow &row)
{
    std::vector<ControlSpec> table(std::begin(kControls), std::end(kControls));
    for (ControlSpec &control : table) {
        if (qstrcmp(control.name, "LblRec_Count") == 0)
            control.name = row.counterLabel;
        else if (qstrcmp(control.name, "Picture1") == 0)
            control = editionDifferences().exhibitControl;
    }
    return table;
}

} // namespace

ReviewWindow::ReviewWindow(const ReviewWindowRow &row)
    : FormBase(QString::fromUtf8(row.name), Placement::Maximized),
      m_row(row),
      m_iis(new data::RecordView(this)),
      m_binding(new data::FieldBinding(m_iis, this))
{
    setupControls();
    setupBindings();
    setupHandlers();
    setupAccessibility();
}

void ReviewWindow::setupControls()
{
    setWindowTitle(QString::fromUtf8(m_row.caption));
    setBackground(0x00C0C0C0);
    const std::vector<ControlSpec> table = controlsFor(m_row);
    buildFrom(table);
    m_counter = m_controls.label(QString::fromUtf8(m_row.counterLabel));
    m_clock = new ElapsedClock(this, m_controls.label(QStringLiteral("lblClock")));
    for (int i = 0; i < 4; ++i)
        makeReadOnly({m_controls.checkBox(QString::fromUtf8(kChecks[i])), m_controls.optionButton(QString::fromUtf8(kOptions[i]))});
    for (const char *name : {"cmdPrevQ", "CmdNextQ", "cmdEnd", "Picture1"})
        wrapCaption(m_controls.button(QString::fromUtf8(name))); // null for the demo's exhibit picture
}

void ReviewWindow::setupBindings()
{
    m_iis->setObjectName(QStringLiteral("iis"));
    m_iis->declare(data::RecordView::Kind::ReadOnly, QString::fromUtf8(m_row.recordSource));
    const struct {
        const char *control;
        const char *field;
    } bindings[] = {
        {"Text1", "ID"},          {"Text4", "question_type"},   {"text2_0", "question"},
        {"text2_1", "answer1"},   {"text2_2", "answer2"},       {"text2_4", "answer3"},
        {"text2_5", "answer4"},   {"Text3", "explanation"},     {"Check1", "correctanswer1"},
        {"Check2", "correctanswer2"}, {"Check3", "correctanswer3"}, {"Check4", "correctanswer4"},
    };
    for (const auto &binding : bindings)
        m_binding->bind(m_controls.widget(QString::fromUtf8(binding.control)), QString::fromUtf8(binding.field));
}

void ReviewWindow::setupHandlers()
{
    connect(m_controls.button(QStringLiteral("CmdNextQ")), &QPushButton::clicked, this, &ReviewWindow::CmdNextQ_Click);
    connect(m_controls.button(QStringLiteral("cmdPrevQ")), &QPushButton::clicked, this, &ReviewWindow::cmdPrevQ_Click);
    connect(m_controls.button(QStringLiteral("cmdEnd")), &QPushButton::clicked, this, &ReviewWindow::cmdEnd_Click);
    QWidget *exhibit = m_controls.widget(QStringLiteral("Picture1"));
    if (auto *button = qobject_cast<QPushButton *>(exhibit))
        connect(button, &QPushButton::clicked, this, &ReviewWindow::Picture1_Click);
    else if (auto *picture = qobject_cast<PictureBox *>(exhibit)) {
        picture->pressableByKeyboard();
        connect(picture, &PictureBox::clicked, this, &ReviewWindow::Picture1_Click);
    }
}

void ReviewWindow::setupAccessibility()
{
    nameControls(m_controls, kAccessibleTexts);
    m_counter->setAccessibleDescription(QStringLiteral("Question number"));
    for (int i = 0; i < 4; ++i) {
        auto *answer = m_controls.textBox(QString::fromUtf8(kAnswerBoxes[i]));
        for (QWidget *choice : {m_controls.widget(QString::fromUtf8(kChecks[i])), m_controls.widget(QString::fromUtf8(kOptions[i]))}) {
            choice->setAccessibleName(choiceName(i));
            describeByAnswer(choice, answer);
        }
    }
    auto *keys = new ChoiceKeys(this);
    connect(keys, &ChoiceKeys::choicePressed, this, &ReviewWindow::showChoice);
    setupSpokenClock();
}

// The counter and the clock are Tab stops, read with the labels beside
// them; the time key says both in words, and Page Down and Page Up page.
void ReviewWindow::setupSpokenClock()
{
    m_counter->setFocusPolicy(Qt::TabFocus);
    m_controls.label(QStringLiteral("Label2"))->setBuddy(m_counter);
    m_controls.widget(QStringLiteral("lblClock"))->setFocusPolicy(Qt::TabFocus);
    addWindowKey(this, timeKey(), [this] {
        announce(questionPosition(m_recordCount, m_iis->recordCount()) + QStringLiteral(", ")
                     + spokenDuration(m_clock->seconds()) + QStringLiteral(" in review."),
                 this);
    });
    addWindowKey(this, QKeySequence(Qt::Key_PageDown), [this] { CmdNextQ_Click(); });
    addWindowKey(this, QKeySequence(Qt::Key_PageUp), [this] { cmdPrevQ_Click(); });
}

void ReviewWindow::showChoice(int choice)
{
    QWidget *check = m_controls.widget(QString::fromUtf8(kChecks[choice]));
    QWidget *option = m_controls.widget(QString::fromUtf8(kOptions[choice]));
    (check->isVisible() ? check : option)->setFocus(Qt::ShortcutFocusReason);
}

void ReviewWindow::onLoad()
{
    m_clock->start();
    setRecordCount(m_recordCount + 1);
    if (!m_iis->refresh())
        platform::dialogs().message(m_iis->errorString(), platform::Buttons::Ok, platform::Icon::Critical);
    applyAnswerRule();
    showQuestion(m_controls.textBox(QStringLiteral("text2_0")), questionPosition(m_recordCount, m_iis->recordCount()));
}

void ReviewWindow::onUnload()
{
    m_clock->stop();
    m_iis->close();
}

void ReviewWindow::applyAnswerRule()
{
    QRadioButton *options[4];
    QCheckBox *checks[4];
    for (int i = 0; i < 4; ++i) {
        options[i] = m_controls.optionButton(QString::fromUtf8(kOptions[i]));
        checks[i] = m_controls.checkBox(QString::fromUtf8(kChecks[i]));
    }
    const bool single = m_controls.lineEdit(QStringLiteral("Text4"))->text() == QLatin1String("single_answer");
    if (single) {
        // One group: the highest ticked choice is the one left selected.
        clearOptionGroup({options[0], options[1], options[2], options[3]});
        for (int i = 3; i >= 0; --i) {
            if (checks[i]->isChecked()) {
                options[i]->setChecked(true);
                break;
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        checks[i]->setVisible(!single);
        options[i]->setVisible(single);
    }
}

void ReviewWindow::setRecordCount(int count)
{
    m_recordCount = count;
    m_counter->setText(QString::number(count));
}

void ReviewWindow::takeExhibitName()
{
    examState().ExhibitName = m_iis->hasCurrent() ? m_iis->value(QStringLiteral("diagram1")) : QVariant();
    QWidget *exhibit = m_controls.widget(QStringLiteral("Picture1"));
    exhibit->setVisible(examState().hasExhibit());
    if (isVisible())
        showQuestion(m_controls.textBox(QStringLiteral("text2_0")), questionPosition(m_recordCount, m_iis->recordCount()));
}

void ReviewWindow::CmdNextQ_Click()
{
    m_iis->moveNext();
    applyAnswerRule();
    setRecordCount(m_recordCount + 1);
    if (m_iis->eof()) {
        m_iis->movePrevious();
        applyAnswerRule();
        setRecordCount(m_recordCount - 1);
    }
    takeExhibitName();
}

void ReviewWindow::cmdPrevQ_Click()
{
    m_iis->movePrevious();
    applyAnswerRule();
    setRecordCount(m_recordCount - 1);
    if (m_iis->bof()) {
        m_iis->moveNext();
        applyAnswerRule();
        setRecordCount(m_recordCount + 1);
    }
    takeExhibitName();
}

void ReviewWindow::Picture1_Click()
{
    examState().ExhibitName = m_iis->hasCurrent() ? m_iis->value(QStringLiteral("diagram1")) : QVariant();
    if (!examState().hasExhibit())
        return;
    if (windows().show(QStringLiteral("Form2C")) && editionDifferences().exhibitHidesWindow)
        hide();
}

void ReviewWindow::cmdEnd_Click()
{
    m_iis->moveFirst();
    applyAnswerRule();
    setRecordCount(1);
    takeExhibitName();
    windows().show(QStringLiteral("Form1"));
    hide();
}
