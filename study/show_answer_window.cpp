#include "study/show_answer_window.h"

#include "data/field_binding.h"
#include "data/record_view.h"
#include "editions/edition.h"
#include "exam/exam_state.h"
#include "exam/exam_window.h"
#include "platform/message_box.h"
#include "shell/accessible_text.h"
#include "shell/choice_keys.h"
#include "shell/window_registry.h"
#include "study/elapsed_clock.h"
#include "shell/read_only_controls.h"
#include "study/study_rules.h"
#include "study/window_return.h"


#include <QCheckBox>
#include <QPushButton>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

constexpr Font kCourier{"Courier New", 9.75};
constexpr unsigned kAnswerBox = MultiLine | VScroll | Locked;

const ControlSpec kControls[] = {
    {"lblID", Kind::Label, "ID", {0, 0, 1215, 495}},
    {"text2_1", Kind::TextBox, "", {1320, 0, 1215, 495}, {}, kNoColour, kNoColour, Disabled},
    {"Label2", Kind::Label, "Click \"Return\" to close this Window and resume test.", {2760, 120, 6015, 375}, {"MS Sans Serif", 12}, 0x000000FF},
    // Wider than the classic 1455 twips, so that "ClockDisplay" fits in the
    // stand-in for MS Sans Serif.
    {"lblClock", Kind::Label, "ClockDisplay", {8880, 120, 1620, 465}, {"MS Sans Serif", 12, true}, 0x00000080, kNoColour, Border},
    {"text2_0", Kind::TextBox, "", {120, 600, 10215, 1935}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Check1", Kind::CheckBox, "", {120, 2760, 495, 495}},
    {"text2_2", Kind::TextBox, "", {600, 2880, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Check2", Kind::CheckBox, "", {120, 3555, 495, 495}},
    {"text2_3", Kind::TextBox, "", {600, 3720, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Check3", Kind::CheckBox, "", {120, 4485, 495, 495}},
    {"text2_4", Kind::TextBox, "", {600, 4680, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Check4", Kind::CheckBox, "", {120, 5520, 495, 495}},
    {"text2_5", Kind::TextBox, "", {600, 5640, 9735, 615}, kCourier, kNoColour, kNoColour, kAnswerBox},
    {"Label1", Kind::Label, "Explanation", {600, 6240, 1215, 255}},
    // Locked: nothing typed here could be stored.
    {"Text3", Kind::TextBox, "", {600, 6480, 9735, 1695}, {"MS Sans Serif", 9.75}, kNoColour, kNoColour, kAnswerBox},
    {"cmdEnd", Kind::Button, "&Return", {10440, 6495, 1335, 600}, {"MS Sans Serif", 12, true}},
};

const AccessibleText kAccessibleTexts[] = {
    {"text2_1", "Question ID"}, {"lblClock", nullptr, "Time elapsed"}, {"text2_0", "Question"},
    {"text2_2", "Answer A"},    {"text2_3", "Answer B"},               {"text2_4", "Answer C"},
    {"text2_5", "Answer D"},    {"Text3", "Explanation"},
};

const char *const kChecks[] = {"Check1", "Check2", "Check3", "Check4"};
const char *const kAnswerBoxes[] = {"text2_2", "text2_3", "text2_4", "text2_5"};

const QString kExamWindow = QStringLiteral("Form211");

// How the demo's show-answer window differs, chosen in this one place.
struct EditionDifferences {
    int fixedExam;      // the exam whose key is shown whatever SelectedExam holds; 0: SelectedExam's
    bool keepsWindow;   // Return only unloads, so the clock goes on at the next opening
};

EditionDifferences editionDifferences()
{
    return currentEdition().demo ? EditionDifferences{1, true} : EditionDifferences{0, false};
}

} // namespace

Form5::Form5()
    : FormBase(QStringLiteral("Form5"), Placement::Maximized),
      m_data1(new data::RecordView(this)),
      m_binding(new data::FieldBinding(m_data1, this))
{
    setupControls();
    setupBindings();
    setupHandlers();
}

void Form5::setupControls()
{
    setWindowTitle(QString::fromUtf8(currentEdition().showAnswerCaption));
    setBackground(0x00E0E0E0);
    buildFrom(kControls);
    m_clock = new ElapsedClock(this, m_controls.label(QStringLiteral("lblClock")));
    makeReadOnly({m_controls.checkBox(QStringLiteral("Check1")), m_controls.checkBox(QStringLiteral("Check2")),
                  m_controls.checkBox(QStringLiteral("Check3")), m_controls.checkBox(QStringLiteral("Check4"))});
    setupAccessibility();
}

void Form5::setupAccessibility()
{
    nameControls(m_controls, kAccessibleTexts);
    for (int i = 0; i < 4; ++i) {
        QWidget *check = m_controls.widget(QString::fromUtf8(kChecks[i]));
        check->setAccessibleName(choiceName(i));
        describeByAnswer(check, m_controls.textBox(QString::fromUtf8(kAnswerBoxes[i])));
    }
    // Keys 1 to 4 and A to D bring the focus to that choice's mark.
    auto *keys = new ChoiceKeys(this);
    connect(keys, &ChoiceKeys::choicePressed, this, [this](int choice) {
        m_controls.widget(QString::fromUtf8(kChecks[choice]))->setFocus(Qt::ShortcutFocusReason);
    });
    setupWindowKeys();
}

// Escape returns as Return does; the time key says the exam's question and
// time left, as it does in the exam window.
void Form5::setupWindowKeys()
{
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { cmdEnd_Click(); });
    addWindowKey(this, timeKey(), [this] {
        if (auto *exam = qobject_cast<Form211 *>(windows().find(kExamWindow)); exam && exam->isLoaded())
            announce(exam->positionAndTimeText(), this);
        else
            announce(spokenDuration(m_clock->seconds()) + QStringLiteral(" in this window."), this);
    });
}

void Form5::setupBindings()
{
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->declare(data::RecordView::Kind::ReadOnly, QStringLiteral("sql"));
    const struct {
        const char *control;
        const char *field;
    } bindings[] = {
        {"text2_1", "ID"},        {"text2_0", "question"},      {"text2_2", "answer1"},
        {"text2_3", "answer2"},   {"text2_4", "answer3"},       {"text2_5", "answer4"},
        {"Text3", "explanation"}, {"Check1", "correctanswer1"}, {"Check2", "correctanswer2"},
        {"Check3", "correctanswer3"}, {"Check4", "correctanswer4"},
    };
    for (const auto &binding : bindings)
        m_binding->bind(m_controls.widget(QString::fromUtf8(binding.control)), QString::fromUtf8(binding.field));
}

void Form5::setupHandlers()
{
    connect(m_controls.button(QStringLiteral("cmdEnd")), &QPushButton::clicked, this, &Form5::cmdEnd_Click);
}

void Form5::watchExamWindow()
{
    m_exam = windows().find(kExamWindow);
    if (m_exam)
        connect(m_exam, &FormBase::unloaded, this, &Form5::leave);
}

void Form5::onLoad()
{
    m_clock->start();
    const int fixed = editionDifferences().fixedExam;
    const int exam = fixed ? fixed : examState().SelectedExam;
    const QString statement = study::showAnswerStatement(exam);
    if (!statement.isEmpty())
        m_data1->setRecordSource(statement);
    if (!m_data1->refresh())
        platform::dialogs().message(m_data1->errorString(), platform::Buttons::Ok, platform::Icon::Critical);
    watchExamWindow();
}

void Form5::onUnload()
{
    if (m_exam)
        disconnect(m_exam, &FormBase::unloaded, this, &Form5::leave);
    m_exam = nullptr;
    m_clock->stop();
    m_data1->close();
}

void Form5::leave()
{
    if (editionDifferences().keepsWindow)
        windows().unload(objectName());
    else
        windows().discard(objectName());
}

void Form5::cmdEnd_Click()
{
    // An exam that ended meanwhile is not brought back: the score sheet is
    // in front already.
    if (!showIfOpen(kExamWindow))
        showMainIfNothingElse(this);
    leave();
}
