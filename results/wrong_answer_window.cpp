/*
 * Builds and runs the window in which the candidate pages read-only through one exam's wrongly
 * answered questions, with the key's marks on the left and the candidate's own marks on the right,
 * plus the explanation and category. A WrongAnswerLayout chooses the exam, the captions and the
 * names of the check boxes and their bound fields. The constructor builds the controls first,
 * since the record view's bindings, the buttons and the accessibility setup all look controls up
 * by name. onLoad points the record view at the exam's wrong-answer statement, and each move goes
 * through showExhibitControl to update the exhibit, the flag and the spoken position. The window
 * shares ReviewedExam and ExhibitName with other windows through examState(), and reaches the
 * exhibit and score windows by name through windows().
 */
#include "results/wrong_answer_window.h"

#include "editions/edition.h"
#include "exam/attempt_log.h"
#include "exam/exam_state.h"
#include "platform/message_box.h"
#include "results/scoring.h"
#include "shell/accessible_text.h"
#include "shell/choice_keys.h"
#include "shell/clickable.h"
#include "shell/read_only_controls.h"
#include "shell/window_registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

using namespace wrong_answer_look;

// One control table serves both the exam 1 layout and the practice layout, so only the field and
// box names in each layout tell them apart. Places use the same units as the flagged label's
// Place, which twipsToPixels converts.
const ControlSpec kForm41Controls[] = {
    {"lblAnsEspl", Kind::Label, "Correct Answers With Explanations", {240, 120, 6735, 495}, {"MS Sans Serif", 12, true},
     0x00000040u, kNoColour, Centre},
    {"Text1", Kind::TextBox, "", {240, 600, 8415, 1335}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Picture1", Kind::Button, "E x h i b i t", {8760, 600, 1335, 735}, {"MS Sans Serif", 12, false}},
    {"LblCorrect", Kind::Label, "Correct Choice(s):", {0, 1920, 1335, 255}, {}, 0x00008000u, kNoColour, AutoSize},
    {"LblYourChoice", Kind::Label, "Your Choice(s):", {8400, 1920, 1335, 255}, {}, 0x000000FFu, kNoColour, AutoSize},
    {"Chk1", Kind::CheckBox, "", {240, 2160, 375, 495}},
    {"Text2", Kind::TextBox, "", {600, 2280, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"ChkYourChoice1", Kind::CheckBox, "", {8760, 2160, 855, 495}},
    {"chk2", Kind::CheckBox, "", {240, 3120, 375, 495}},
    {"Text3", Kind::TextBox, "", {600, 3240, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"ChkYourChoice2", Kind::CheckBox, "", {8760, 3120, 735, 495}},
    {"ch3", Kind::CheckBox, "", {240, 4080, 375, 495}},
    {"Text4", Kind::TextBox, "", {600, 4200, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"ChkYourChoice3", Kind::CheckBox, "", {8760, 4080, 735, 495}},
    {"Ch4", Kind::CheckBox, "", {240, 4920, 375, 495}},
    {"Text5", Kind::TextBox, "", {600, 5040, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"ChkYourChoice4", Kind::CheckBox, "", {8760, 4920, 735, 495}},
    {"Label2", Kind::Label, "Explanation:", {600, 5640, 1215, 255}},
    {"Text6", Kind::TextBox, "", {600, 5880, 8055, 1950}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Label3", Kind::Label, "Category:", {630, 7920, 840, 270}},
    {"Text7", Kind::TextBox, "", {1425, 7890, 5865, 285}, {}, kMenuText, kWhite, Locked},
    {"cmdPrevQ", Kind::Button, "&Previous Question", {9720, 4920, 1575, 495}},
    {"cmdNextQ", Kind::Button, "&Next Question", {9720, 5640, 1575, 495}},
    {"cmdPrintQ", Kind::Button, "&Print Question", {9720, 6360, 1575, 495}},
    {"cmdScoreRep", Kind::Button, "&Score Report", {9720, 7080, 1575, 495}},
};

// The key's boxes read the IIS_Exam11 fields and the candidate's boxes read the IIS_Exam1 fields,
// one pair per choice in index order 0 to 3.
const WrongAnswerLayout kForm41{
    "Form41",
    1,
    "Exam #1 wrong answers",
    "ssql",
    kForm41Controls,
    {"Chk1", "chk2", "ch3", "Ch4"},
    {"IIS_Exam11.correctanswer1", "IIS_Exam11.correctanswer2", "IIS_Exam11.correctanswer3", "IIS_Exam11.correctanswer4"},
    {"ChkYourChoice1", "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"},
    {"iis_exam1.correctanswer1", "IIS_Exam1.correctanswer2", "IIS_Exam1.correctanswer3", "IIS_Exam1.correctanswer4"},
};

// The demo's exhibit control is a picture on a grey face, hidden until a
// question with an exhibit is reached; the full edition's is a button.
ControlSpec demoExhibitControl(const Place &place)
{
    // The picture keeps the place of the row it replaces and starts Hidden, so it appears only
    // after showExhibitControl finds an exhibit for the current record.
    return {"Picture1", Kind::PictureBox, "Exhibit", place, {"MS Sans Serif", 12, true}, kNoColour, 0x00C0C0C0u,
            Hidden | Border | Centre};
}

// The same in the three windows; the check boxes are named by their layout.
const AccessibleText kAccessibleTexts[] = {
    {"Text1", "Question"}, {"Picture1", "Exhibit"}, {"Text2", "Answer A"},    {"Text3", "Answer B"},
    {"Text4", "Answer C"}, {"Text5", "Answer D"},   {"Text6", "Explanation"}, {"Text7", "Category"},
};

// Indexed by the same choice number as the layout's box arrays, so describeChoice can put each
// answer's text box just before its two marks in the Tab order.
const char *const kAnswerBoxes[] = {"Text2", "Text3", "Text4", "Text5"};

// Pairs of a control name and a record field; setupBindings binds every pair for every layout.
const char *const kTextFields[][2] = {
    {"Text1", "question"}, {"Text2", "answer1"},     {"Text3", "answer2"}, {"Text4", "answer3"},
    {"Text5", "answer4"},  {"Text6", "explanation"}, {"Text7", "cat_desc"},
};

} // namespace

// The window keeps its layout by reference, so it relies on these file-scope constants living as
// long as the program does.
const WrongAnswerLayout &firstWrongAnswerLayout() { return kForm41; }

// A practice session's wrong answers, laid out as exam 1's, in both editions.
const WrongAnswerLayout kForm44{
    "Form44",
    kPracticeExam,
    "Custom Practice wrong answers",
    "ssql",
    kForm41Controls,
    {"Chk1", "chk2", "ch3", "Ch4"},
    {"IIS_Exam44.correctanswer1", "IIS_Exam44.correctanswer2", "IIS_Exam44.correctanswer3", "IIS_Exam44.correctanswer4"},
    {"ChkYourChoice1", "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"},
    {"IIS_Exam4.correctanswer1", "IIS_Exam4.correctanswer2", "IIS_Exam4.correctanswer3", "IIS_Exam4.correctanswer4"},
};

const WrongAnswerLayout &practiceWrongAnswerLayout() { return kForm44; }

// The setup order matters: buildControls must run before any step that calls m_controls.widget, or
// those lookups would find nothing to bind, connect or name.
WrongAnswerWindow::WrongAnswerWindow(const WrongAnswerLayout &layout)
    : FormBase(QString::fromUtf8(layout.name), Placement::Maximized), m_layout(layout), m_iis(this), m_binding(&m_iis, this)
{
    // In the full edition this caption lasts only until onLoad replaces it with the layout's
    // loadCaption.
    setWindowTitle(currentEdition().demo ? QStringLiteral("Correct Answers -Demo Exam") : QStringLiteral("Correct Answers"));
    setBackground(0x00E0E0E0u);
    buildControls();
    setupView();
    setupBindings();
    setupButtons();
    makeAnswersReadOnly();
    setupAccessibility();
}

void WrongAnswerWindow::buildControls()
{
    // The rows are copied because the table is shared and const; the demo swaps one row in the
    // copy and leaves the table the other layouts use unchanged.
    std::vector<ControlSpec> rows(m_layout.controls.begin(), m_layout.controls.end());
    if (currentEdition().demo)
        for (ControlSpec &row : rows)
            if (qstrcmp(row.name, "Picture1") == 0)
                row = demoExhibitControl(row.place);
    buildFrom(rows);
    // Beside the heading: the candidate flagged this question for review.
    auto *flagged = new QLabel(QStringLiteral("Flagged"), this);
    flagged->setObjectName(QStringLiteral("lblFlagged"));
    flagged->setGeometry(twipsToPixels(Place{7080, 240, 1455, 255}));
    flagged->setFont(fontFromTable(Font{"MS Sans Serif", 9.75, true}, font()));
    QPalette palette = flagged->palette();
    palette.setColor(QPalette::WindowText, colourFromTable(0x000050A0u));
    flagged->setPalette(palette);
    flagged->hide();
    // Registering the label with m_controls lets showFlag find it by the name lblFlagged.
    m_controls.add(flagged);
}

void WrongAnswerWindow::showFlag()
{
    // The first field of the view is the question's ID.
    const bool flagged = m_iis.hasCurrent() && attemptLog().isFlagged(m_iis.value(m_iis.currentRow(), 0).toInt());
    m_controls.widget(QStringLiteral("lblFlagged"))->setVisible(flagged);
}

void WrongAnswerWindow::setupView()
{
    m_iis.setObjectName(QStringLiteral("iis"));
    // The initial source serves only until onLoad sets the exam's wrong-answer statement as the
    // record source.
    m_iis.declare(data::RecordView::Kind::ReadOnly, QString::fromUtf8(m_layout.initialSource));
}

void WrongAnswerWindow::setupBindings()
{
    for (const auto &[control, field] : kTextFields)
        m_binding.bind(m_controls.widget(QString::fromUtf8(control)), QString::fromUtf8(field));
    // Index i ties the key's box to its field and the candidate's box to its field for one choice,
    // so both layout arrays must stay in the same order.
    for (int i = 0; i < 4; ++i) {
        m_binding.bind(m_controls.widget(QString::fromUtf8(m_layout.correctBoxes[i])),
                       QString::fromUtf8(m_layout.correctFields[i]));
        m_binding.bind(m_controls.widget(QString::fromUtf8(m_layout.choiceBoxes[i])),
                       QString::fromUtf8(m_layout.choiceFields[i]));
    }
}

void WrongAnswerWindow::setupButtons()
{
    connect(m_controls.button(QStringLiteral("cmdNextQ")), &QPushButton::clicked, this, &WrongAnswerWindow::cmdNextQ_Click);
    connect(m_controls.button(QStringLiteral("cmdPrevQ")), &QPushButton::clicked, this, &WrongAnswerWindow::cmdPrevQ_Click);
    connect(m_controls.button(QStringLiteral("cmdPrintQ")), &QPushButton::clicked, this, &WrongAnswerWindow::cmdPrintQ_Click);
    connect(m_controls.button(QStringLiteral("cmdScoreRep")), &QPushButton::clicked, this,
            &WrongAnswerWindow::cmdScoreRep_Click);
    // In the full edition the exhibit control is a button and in the demo a PictureBox, so a
    // qobject_cast picks which clicked signal to connect.
    if (auto *button = qobject_cast<QPushButton *>(exhibitControl()))
        connect(button, &QPushButton::clicked, this, &WrongAnswerWindow::Picture1_Click);
    else if (auto *picture = qobject_cast<PictureBox *>(exhibitControl())) {
        picture->pressableByKeyboard();
        connect(picture, &PictureBox::clicked, this, &WrongAnswerWindow::Picture1_Click);
    }
}

// The review stores nothing, so its boxes only show: clicks and keys pass them by.
void WrongAnswerWindow::makeAnswersReadOnly()
{
    // Both the key's box and the candidate's box for each of the four choices are made read-only.
    for (int i = 0; i < 4; ++i)
        makeReadOnly({m_controls.checkBox(QString::fromUtf8(m_layout.correctBoxes[i])),
                      m_controls.checkBox(QString::fromUtf8(m_layout.choiceBoxes[i]))});
}

void WrongAnswerWindow::setupAccessibility()
{
    nameControls(m_controls, kAccessibleTexts);
    for (int i = 0; i < 4; ++i)
        describeChoice(i);
    // ChoiceKeys sends a choice index, which showChoice uses to move the focus between that
    // choice's two marks.
    auto *keys = new ChoiceKeys(this);
    connect(keys, &ChoiceKeys::choicePressed, this, &WrongAnswerWindow::showChoice);
    setupWindowKeys();
}

// Both marks of a choice are Tab stops, the key's right after its answer's
// text box, the candidate's after that, and each says in words what its tick
// means: "correct" or "not correct", "your choice" or "not your choice".
void WrongAnswerWindow::describeChoice(int choice)
{
    QCheckBox *correct = m_controls.checkBox(QString::fromUtf8(m_layout.correctBoxes[choice]));
    QCheckBox *own = m_controls.checkBox(QString::fromUtf8(m_layout.choiceBoxes[choice]));
    QPlainTextEdit *answer = m_controls.textBox(QString::fromUtf8(kAnswerBoxes[choice]));
    correct->setAccessibleName(choiceName(choice));
    own->setAccessibleName(choiceName(choice));
    for (QCheckBox *box : {correct, own})
        box->setFocusPolicy(Qt::TabFocus);
    setTabOrder(answer, correct);
    setTabOrder(correct, own);
    // A single lambda refreshes both descriptions, so a toggle of either box, for example when the
    // binding loads a new record, leaves both descriptions current.
    const auto describe = [correct, own] {
        correct->setAccessibleDescription(correct->isChecked() ? QStringLiteral("correct") : QStringLiteral("not correct"));
        own->setAccessibleDescription(own->isChecked() ? QStringLiteral("your choice") : QStringLiteral("not your choice"));
    };
    connect(correct, &QCheckBox::toggled, this, describe);
    connect(own, &QCheckBox::toggled, this, describe);
    // Running it once at setup describes the starting state, before any toggle has fired.
    describe();
}

// Page Down and Page Up page as Next Question and Previous Question do, and
// the time key says where the candidate is among the wrong answers.
void WrongAnswerWindow::setupWindowKeys()
{
    addWindowKey(this, QKeySequence(Qt::Key_PageDown), [this] { cmdNextQ_Click(); });
    addWindowKey(this, QKeySequence(Qt::Key_PageUp), [this] { cmdPrevQ_Click(); });
    // For example, with the third of five records current, pressing the time key says "Wrong
    // answer 3 of 5."
    addWindowKey(this, timeKey(), [this] { announce(position() + QLatin1Char('.'), this); });
}

// "Wrong answer 2 of 5", "No wrong answers".
QString WrongAnswerWindow::position() const
{
    if (!m_iis.hasCurrent())
        return QStringLiteral("No wrong answers");
    // currentRow is zero-based, so row 1 of a five-record view reads "Wrong answer 2 of 5".
    return QStringLiteral("Wrong answer %1 of %2").arg(m_iis.currentRow() + 1).arg(m_iis.recordCount());
}

void WrongAnswerWindow::showChoice(int choice)
{
    QWidget *correct = m_controls.widget(QString::fromUtf8(m_layout.correctBoxes[choice]));
    QWidget *own = m_controls.widget(QString::fromUtf8(m_layout.choiceBoxes[choice]));
    (correct->hasFocus() ? own : correct)->setFocus(Qt::ShortcutFocusReason);
}

QWidget *WrongAnswerWindow::exhibitControl() const { return m_controls.widget(QStringLiteral("Picture1")); }

void WrongAnswerWindow::onLoad()
{
    // Other windows read ReviewedExam to learn which exam is under review.
    examState().ReviewedExam = m_layout.exam;
    if (!currentEdition().demo)
        setWindowTitle(QString::fromUtf8(m_layout.loadCaption));
    m_iis.setRecordSource(scoring::wrongAnswerStatement(m_layout.exam));
    // When the refresh fails, the view's error is shown as a warning and the load still goes on to
    // the moves below.
    if (!m_iis.refresh())
        platform::dialogs().message(m_iis.errorString(), platform::Buttons::Ok, platform::Icon::Warning);
    // With no wrong answer these moves find nothing and the window stays empty.
    m_iis.moveLast();
    m_iis.moveFirst();
    showFlag();
    showQuestion(m_controls.textBox(QStringLiteral("Text1")), position());
}

// Closing the view on unload lets the next load refresh it from scratch.
void WrongAnswerWindow::onUnload() { m_iis.close(); }

void WrongAnswerWindow::showExhibitControl()
{
    // The current record's diagram1 field names the exhibit, and hasExhibit decides whether the
    // exhibit control is shown.
    examState().ExhibitName = m_iis.value(QStringLiteral("diagram1"));
    exhibitControl()->setVisible(examState().hasExhibit());
    showFlag();
    showQuestion(m_controls.textBox(QStringLiteral("Text1")), position());
}

void WrongAnswerWindow::cmdNextQ_Click()
{
    // With no current record, for example when there are no wrong answers, the click does nothing.
    if (!m_iis.hasCurrent())
        return;
    m_iis.moveNext();
    // Moving past the last record steps back onto it. For example, at row 4 of 5 (zero-based),
    // moveNext reaches eof and movePrevious returns to row 4, so the last question stays on
    // screen.
    if (m_iis.eof())
        m_iis.movePrevious();
    showExhibitControl();
}

void WrongAnswerWindow::cmdPrevQ_Click()
{
    if (!m_iis.hasCurrent())
        return;
    m_iis.movePrevious();
    // This is the mirror of the Next clamp: stepping before the first record returns to it.
    if (m_iis.bof())
        m_iis.moveNext();
    showExhibitControl();
}

void WrongAnswerWindow::Picture1_Click()
{
    if (!m_iis.hasCurrent())
        return;
    // The exhibit name is reread from the current record so that the exhibit window opens the
    // exhibit of the question on screen.
    examState().ExhibitName = m_iis.value(QStringLiteral("diagram1"));
    if (!examState().hasExhibit())
        return;
    // The demo shows the exhibit over this window; the full edition swaps
    // the two, and the exhibit's Return brings this one back.
    if (windows().show(QStringLiteral("Form2C")) && !currentEdition().demo)
        hide();
}

void WrongAnswerWindow::cmdPrintQ_Click() { printWindow(); }

void WrongAnswerWindow::cmdScoreRep_Click()
{
    // This window is hidden first, and the main window is the fallback when the score report
    // window cannot be shown.
    hide();
    // The demo opens the review afresh every time.
    if (currentEdition().demo)
        windows().discard(objectName());
    if (!windows().show(QStringLiteral("Form3")))
        windows().show(QStringLiteral("Form1"));
}
