#include "exam/exam_window.h"

#include "data/field_binding.h"
#include "data/record_view.h"
#include "data/store_failure.h"
#include "editions/edition.h"
#include "exam/attempt_log.h"
#include "exam/clock_text.h"
#include "exam/exam_session.h"
#include "exam/exam_state.h"
#include "exam/exam_statements.h"
#include "exam/practice_session.h"
#include "exam/question_overview.h"
#include "exam/question_draw.h"
#include "platform/clock.h"
#include "platform/data_location.h"
#include "platform/message_box.h"
#include "shell/accessible_text.h"
#include "shell/choice_keys.h"
#include "shell/clickable.h"
#include "shell/window_registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

// Controls without a font of their own use the window's.

constexpr quint32 kLightGrey = 0x00E0E0E0u;
constexpr quint32 kWhite = 0x00FFFFFFu;
constexpr Font kAnswerFont{"Courier New", 9.75};
constexpr unsigned kAnswerFlags = MultiLine | VScroll | Locked;

const ControlSpec kControls[] = {
    {"lblID", Kind::Label, "ID", {0, 0, 1215, 495}},
    // Read-only: the ID box shows which question is on screen; typing must
    // not change what Show Answer reports.
    {"Text1", Kind::TextBox, "", {1320, 0, 1215, 495}, {}, kNoColour, kNoColour, Locked},
    {"Text3", Kind::TextBox, "", {2640, 240, 1815, 375}, {}, kNoColour, kNoColour, Hidden | Locked},
    {"Label2", Kind::Label, "Question No.", {3240, 0, 1575, 255}, {"MS Sans Serif", 9.75, true}},
    {"LblRec_Count", Kind::Label, "Record_count", {4920, 0, 615, 375}, {"MS Sans Serif", 12, true}},
    // LblPause and lblClock are wider than the classic 1455 twips, so that
    // "Restart Timer" and "ClockDisplay" fit beside the border's indent in the
    // stand-in for MS Sans Serif.
    {"LblPause", Kind::PictureBox, "Pause Timer", {6000, 120, 1545, 375}, {"MS Sans Serif", 12}, kNoColour, kNoColour, Border},
    {"Label1", Kind::Label, "Time Left:", {7560, 240, 1215, 255}, {"MS Sans Serif", 8.25, true}, kNoColour, kNoColour, Right},
    {"lblClock", Kind::Label, "ClockDisplay", {8880, 120, 1620, 465}, {"MS Sans Serif", 12, true}, 0x00000080u, 0x80000000u, Border},
    {"text2_0", Kind::TextBox, "", {120, 600, 10215, 1830}, kAnswerFont, kNoColour, kWhite, kAnswerFlags},
    {"Picture1", Kind::PictureBox, "", {10320, 600, 1575, 735}, {}, kNoColour, 0x00C0C0C0u, Hidden},
    {"lblBestChoice", Kind::Label, "Select the best Choice(s). Choose only ONE choice unless specified above.",
     {600, 2835, 5775, 255}, {}, 0x000000C0u},
    {"Check1", Kind::CheckBox, "", {105, 3000, 375, 495}, {}, kNoColour, kLightGrey},
    {"Option1", Kind::OptionButton, "", {90, 3105, 375, 255}, {}, kNoColour, kLightGrey},
    {"text2_1", Kind::TextBox, "", {585, 3120, 9735, 855}, kAnswerFont, kNoColour, kWhite, kAnswerFlags},
    {"Check2", Kind::CheckBox, "", {105, 3960, 375, 495}, {}, kNoColour, kLightGrey},
    {"Option2", Kind::OptionButton, "", {90, 4050, 375, 255}, {}, kNoColour, kLightGrey},
    {"text2_2", Kind::TextBox, "", {585, 4080, 9735, 855}, kAnswerFont, kNoColour, kWhite, kAnswerFlags},
    {"Check3", Kind::CheckBox, "", {105, 4920, 375, 495}, {}, kNoColour, kLightGrey},
    {"Option3", Kind::OptionButton, "", {90, 5010, 375, 375}, {}, kNoColour, kLightGrey},
    {"text2_4", Kind::TextBox, "", {585, 5040, 9735, 855}, kAnswerFont, kNoColour, kWhite, kAnswerFlags},
    {"Check4", Kind::CheckBox, "", {105, 5880, 375, 495}, {}, kNoColour, kLightGrey},
    {"Option4", Kind::OptionButton, "", {90, 5970, 375, 375}, {}, kNoColour, kLightGrey},
    {"text2_5", Kind::TextBox, "", {585, 6000, 9735, 855}, kAnswerFont, 0x00000040u, kWhite, kAnswerFlags},
    // Under Show Answer Now !, clear of every other control; listed here so
    // that Tab reaches them right after the choices.
    {"chkFlag", Kind::CheckBox, "Flag for &Review", {7785, 7680, 1455, 300}},
    {"cmdOverview", Kind::Button, "&Overview", {9285, 7650, 1035, 375}},
    {"cmdEndExam", Kind::Button, "&End Exam", {2385, 6960, 5175, 495}},
    {"Command1", Kind::Button, "Show Answer Now !", {7785, 6975, 2535, 615}},
    {"cmdPrevQ", Kind::Button, "&Previous Question", {2385, 7440, 2535, 495}},
    {"CmdNextQ", Kind::Button, "&Next Question", {4905, 7440, 2655, 495}},
    // A practice session in study mode only: feedback on the question on screen.
    {"cmdCheckAnswer", Kind::Button, "&Check Answer", {105, 6960, 2175, 495}, {}, kNoColour, kNoColour, Hidden},
    {"txtFeedback", Kind::TextBox, "", {105, 8160, 10215, 1455}, kAnswerFont, kNoColour, kWhite, kAnswerFlags | Hidden},
};

const AccessibleText kAccessibleTexts[] = {
    {"Text1", "Question ID"},
    {"Text3", "Question type"},
    {"LblRec_Count", nullptr, "Question number"},
    {"LblPause", nullptr, "Pauses or restarts the exam clock"},
    {"lblClock", nullptr, "Time left"},
    {"text2_0", "Question"},
    {"Picture1", "Exhibit"},
    {"text2_1", "Answer A"},
    {"text2_2", "Answer B"},
    {"text2_4", "Answer C"},
    {"text2_5", "Answer D"},
    {"txtFeedback", "Feedback"},
};

// The answer boxes of choices 1 to 4.
const char *const kAnswerBoxes[] = {"text2_1", "text2_2", "text2_4", "text2_5"};

// The clock tells the candidate as it passes these times left.
const struct {
    qint64 seconds;
    const char *text;
} kTimeWarnings[] = {{300, "5 minutes left."}, {60, "1 minute left."}};

// Fields of the question view shown by the text boxes; they are never
// written back.
const struct {
    const char *control;
    const char *field;
} kShownFields[] = {
    {"Text1", "tblrandom.ID"}, {"Text3", "question_type"}, {"text2_0", "question"}, {"text2_1", "answer1"},
    {"text2_2", "answer2"},    {"text2_4", "answer3"},     {"text2_5", "answer4"},
};

// The few ways in which the demo's exam window differs, decided here only.
struct EditionDifferences {
    QString fixedCaption;    // empty: the opening names the exam ("Exam #1")
    int questionsDrawn;
    bool exhibitHidesWindow; // the demo leaves the exam window visible beneath
};

// "question 12", "questions 3 and 12", "questions 3, 7 and 12": the rows of
// the view are the questions in the order the candidate meets them.
QString questionList(const QList<int> &rows)
{
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row + 1);
    if (numbers.size() == 1)
        return QStringLiteral("question ") + numbers.first();
    const QString last = numbers.takeLast();
    return QStringLiteral("questions %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

// "Your answer to question 12 could not be saved: the disk is full"
QString unsavedAnswers(const data::RecordView &view)
{
    const QList<int> rows = view.pendingRows();
    return QStringLiteral("%1 %2 could not be saved: %3")
        .arg(rows.size() == 1 ? QStringLiteral("Your answer to") : QStringLiteral("Your answers to"), questionList(rows),
             data::failureReason(view.lastStoreFailure(), view.errorString()));
}

EditionDifferences editionDifferences()
{
    const Edition &edition = currentEdition();
    return {QString::fromUtf8(edition.examWindowCaption), edition.questionsDrawn, !edition.demo};
}

// The exhibit button's face: a small framed picture above the word Exhibit.
QPixmap exhibitFace(QSize size)
{
    QPixmap face(size);
    face.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    const int h = size.height();
    const QRect picture(size.width() / 2 - h / 2, 4, h, h / 2);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0xFF, 0xFF, 0xE0));
    painter.drawRect(picture);
    painter.setBrush(QColor(0x40, 0x80, 0x40));
    painter.drawPolygon(QPolygon({picture.bottomLeft(), picture.center() + QPoint(-2, -2),
                                  picture.center() + QPoint(4, 2), picture.bottomRight()}));
    painter.setBrush(QColor(0xE0, 0xA0, 0x20));
    painter.drawEllipse(picture.topRight() + QPoint(-h / 6, h / 12), h / 12, h / 12);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, picture.bottom() + 2, size.width(), h - picture.bottom() - 2), Qt::AlignCenter,
                     QStringLiteral("Exhibit"));
    return face;
}

} // namespace

Form211::Form211() : FormBase(QStringLiteral("Form211"), Placement::Maximized)
{
    const EditionDifferences edition = editionDifferences();
    setWindowTitle(edition.fixedCaption.isEmpty() ? QStringLiteral("Exam") : edition.fixedCaption);
    setBackground(kLightGrey);
    buildFrom(kControls);
    for (int k = 0; k < 4; ++k) {
        m_checks[k] = m_controls.checkBox(QStringLiteral("Check%1").arg(k + 1));
        m_options[k] = m_controls.optionButton(QStringLiteral("Option%1").arg(k + 1));
    }
    auto *pause = m_controls.label(QStringLiteral("LblPause"));
    pause->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *exhibit = m_controls.label(QStringLiteral("Picture1"));
    exhibit->setPixmap(exhibitFace(exhibit->size()));
    exhibit->setCursor(Qt::PointingHandCursor);
    setupViews();
    setupAnswerControls();
    setupNavigation();
    setupClock();
    setupReviewAids();
    setupStudyMode();
    setupAccessibility();
}

void Form211::setupViews()
{
    m_iis = new data::RecordView(this);
    m_iis->setObjectName(QStringLiteral("iis"));
    m_iis->declare(data::RecordView::Kind::Updatable, QStringLiteral("strQuerySQL"));

    m_data1 = new data::RecordView(this);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->declare(data::RecordView::Kind::Updatable, QStringLiteral("showans"));

    // The marks go back to the answer sheet when the view moves; the texts are
    // locked, so they never change and are never written.
    m_binding = new data::FieldBinding(m_iis, this);
    for (int k = 0; k < 4; ++k)
        m_binding->bind(m_checks[k], QStringLiteral("correctanswer%1").arg(k + 1));
    for (const auto &shown : kShownFields)
        m_binding->bind(m_controls.widget(QString::fromUtf8(shown.control)), QString::fromUtf8(shown.field));
}

void Form211::setupAnswerControls()
{
    for (int k = 0; k < 4; ++k)
        connect(m_options[k], &QRadioButton::clicked, this, [this, k] { optionClicked(k); });
}

void Form211::setupAccessibility()
{
    nameControls(m_controls, kAccessibleTexts);
    for (int k = 0; k < 4; ++k) {
        QPlainTextEdit *answer = m_controls.textBox(QString::fromUtf8(kAnswerBoxes[k]));
        for (QAbstractButton *choice : {static_cast<QAbstractButton *>(m_checks[k]), static_cast<QAbstractButton *>(m_options[k])}) {
            choice->setAccessibleName(choiceName(k));
            describeByAnswer(choice, answer);
        }
    }
    auto *keys = new ChoiceKeys(this);
    connect(keys, &ChoiceKeys::choicePressed, this, &Form211::choiceKeyPressed);
    setupSpokenClock();
    setupPageKeys();
}

// The counter and the clock are Tab stops, read with the labels beside
// them; the time key says both in words.
void Form211::setupSpokenClock()
{
    for (const auto &[label, value] : {std::pair{"Label2", "LblRec_Count"}, std::pair{"Label1", "lblClock"}}) {
        QLabel *shown = m_controls.label(QString::fromUtf8(value));
        shown->setFocusPolicy(Qt::TabFocus);
        m_controls.label(QString::fromUtf8(label))->setBuddy(shown);
    }
    m_controls.widget(QStringLiteral("LblPause"))->setAccessibleName(QStringLiteral("Pause Timer"));
    addWindowKey(this, timeKey(), [this] { sayPositionAndTime(); });
}

void Form211::sayPositionAndTime() { announce(positionAndTimeText(), this); }

// "Question 4 of 20, 12 minutes 24 seconds left."
QString Form211::positionAndTimeText() const
{
    SetExamMinutes();
    const qint64 left = remainingSeconds(qint64(examState().ExamMinutes) * 60, m_elapsed);
    QString text = questionPosition(examState().QuestionNumber, m_iis->recordCount()) + QStringLiteral(", ")
                   + spokenDuration(left) + QStringLiteral(" left");
    if (!m_timer1->isActive())
        text += QStringLiteral(", the timer is paused");
    return text + QLatin1Char('.');
}

// Page Down and Page Up page as Next Question and Previous Question do.
void Form211::setupPageKeys()
{
    addWindowKey(this, QKeySequence(Qt::Key_PageDown), [this] { CmdNextQ_Click(); });
    addWindowKey(this, QKeySequence(Qt::Key_PageUp), [this] { cmdPrevQ_Click(); });
}

// Another question is on screen: the screen reader says its number and text.
void Form211::sayQuestion()
{
    showQuestion(m_controls.textBox(QStringLiteral("text2_0")),
                 questionPosition(examState().QuestionNumber, m_iis->recordCount()));
}

void Form211::choiceKeyPressed(int choice)
{
    if (isLocked())
        return;
    QAbstractButton *control = m_checks[choice]->isVisible() ? static_cast<QAbstractButton *>(m_checks[choice])
                                                             : static_cast<QAbstractButton *>(m_options[choice]);
    control->setFocus(Qt::ShortcutFocusReason);
    control->click();
}

void Form211::setupNavigation()
{
    connect(m_controls.button(QStringLiteral("CmdNextQ")), &QPushButton::clicked, this, &Form211::CmdNextQ_Click);
    connect(m_controls.button(QStringLiteral("cmdPrevQ")), &QPushButton::clicked, this, &Form211::cmdPrevQ_Click);
    connect(m_controls.button(QStringLiteral("cmdEndExam")), &QPushButton::clicked, this, &Form211::endExam);
    connect(m_controls.button(QStringLiteral("Command1")), &QPushButton::clicked, this, &Form211::Command1_Click);
    auto *exhibit = qobject_cast<PictureBox *>(m_controls.widget(QStringLiteral("Picture1")));
    exhibit->pressableByKeyboard();
    connect(exhibit, &PictureBox::clicked, this, &Form211::Picture1_Click);
}

void Form211::setupStudyMode()
{
    connect(m_controls.button(QStringLiteral("cmdCheckAnswer")), &QPushButton::clicked, this, &Form211::checkAnswer);
}

// Study mode: the answer on screen is stored and locked, then judged with
// the key and the explanation, in words. The lock is stored with the marks,
// so that a resume after a crash keeps it.
void Form211::checkAnswer()
{
    if (!attemptLog().isStudy() || !m_iis->hasCurrent())
        return;
    const int id = currentQuestionId();
    if (attemptLog().isChecked(id))
        return;
    m_binding->submit();
    attemptLog().setChecked(id, true);
    if (!m_iis->save()) {
        attemptLog().setChecked(id, false);
        tellUnsavedAnswers();
        return;
    }
    applyAnswerControlRule();
    if (showFeedback())
        announce(m_controls.widget(QStringLiteral("txtFeedback")), m_feedback.value(id).verdict());
}

// The feedback of a question already checked, and its answer locked. The
// feedback is judged from the stored marks the first time it is shown (after
// a resume too). False when it could not be judged (told).
bool Form211::showFeedback()
{
    const bool study = attemptLog().isStudy();
    const int id = currentQuestionId();
    const bool checked = study && m_iis->hasCurrent() && attemptLog().isChecked(id);
    if (checked && !m_feedback.contains(id)) {
        QString error;
        const std::optional<practice::StudyFeedback> feedback =
            practice::judgeAnswer(platform::databasePath(), examState().SelectedExam, id, &error);
        if (feedback)
            m_feedback.insert(id, *feedback);
        else
            platform::dialogs().message(error, platform::Buttons::Ok, platform::Icon::Warning);
    }
    const auto found = m_feedback.constFind(id);
    const bool shown = checked && found != m_feedback.constEnd();
    auto *box = m_controls.textBox(QStringLiteral("txtFeedback"));
    box->setPlainText(shown ? found->text() : QString());
    box->setVisible(shown);
    auto *check = m_controls.button(QStringLiteral("cmdCheckAnswer"));
    check->setVisible(study);
    check->setEnabled(study && !checked && m_iis->hasCurrent());
    return shown;
}

bool Form211::isLocked() const { return attemptLog().isStudy() && attemptLog().isChecked(currentQuestionId()); }

void Form211::setupReviewAids()
{
    m_flag = m_controls.checkBox(QStringLiteral("chkFlag"));
    connect(m_flag, &QCheckBox::clicked, this, &Form211::flagClicked);
    m_overview = m_controls.button(QStringLiteral("cmdOverview"));
    m_overview->setAccessibleDescription(QStringLiteral("Lists every question with its state and flag"));
    connect(m_overview, &QPushButton::clicked, this, &Form211::openOverview);
}

void Form211::openOverview()
{
    if (!m_timer1->isActive() || !m_iis->hasCurrent())
        return; // paused: the questions are not for looking at now
    m_binding->submit(); // the marks on screen count in the overview
    windows().show(QStringLiteral("frmOverview"));
}

QList<QuestionState> Form211::questionStates(QString *error) const
{
    QList<QuestionState> states;
    QHash<int, int> asked;
    if (!readAskedCounts(platform::databasePath(), examState().SelectedExam, &asked, error))
        return states;
    const int type = m_iis->fieldIndex(QStringLiteral("question_type"));
    const int id = m_iis->fieldIndex(QStringLiteral("tblrandom.ID"));
    for (int row = 0; row < m_iis->recordCount(); ++row) {
        int ticks = 0;
        for (int k = 1; k <= 4; ++k)
            ticks += m_iis->value(row, m_iis->fieldIndex(QStringLiteral("correctanswer%1").arg(k))).toInt() != 0 ? 1 : 0;
        QuestionState question;
        question.number = row + 1;
        question.questionId = m_iis->value(row, id).toInt();
        const bool single = m_iis->value(row, type).toString() == QLatin1String("single_answer");
        question.state = answerState(ticks, single, asked.value(question.questionId, 1));
        question.flagged = attemptLog().isFlagged(question.questionId);
        states << question;
    }
    return states;
}

// A jump from the overview: the marks of the question left are stored, and
// the window shows the question as Next and Previous would have left it.
void Form211::goToQuestion(int row)
{
    if (row < 0 || row >= m_iis->recordCount())
        return;
    m_iis->moveTo(row);
    applyAnswerControlRule();
    examState().QuestionNumber = row + 1;
    showQuestionNumber();
    showQuestionAids();
    sayQuestion();
    tellUnsavedAnswers();
}

int Form211::currentRow() const { return m_iis->currentRow(); }

QString Form211::timeLeftText() const { return m_controls.label(QStringLiteral("lblClock"))->text(); }

void Form211::setupClock()
{
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer1, &QTimer::timeout, this, &Form211::Timer1_Timer);
    auto *pause = qobject_cast<PictureBox *>(m_controls.widget(QStringLiteral("LblPause")));
    pause->pressableByKeyboard();
    connect(pause, &PictureBox::clicked, this, &Form211::LblPause_Click);
}

void Form211::onLoad()
{
    m_ending = false;
    m_feedback.clear();
    m_opening = true;
    m_timer1->setInterval(1000);
    startClock();
    const int exam = examState().SelectedExam;
    if (exam == kPracticeExam)
        setWindowTitle(QStringLiteral("Custom Practice"));
    else if (editionDifferences().fixedCaption.isEmpty() && exam >= 1 && exam <= 3)
        setWindowTitle(QStringLiteral("Exam #%1").arg(exam));
    examSession().begin(platform::clock().now());
    keepResumePoint();
    if (const SessionCheckpoint *resume = examSession().resumePoint())
        reopenQuestions(*resume);
    else
        openQuestions();
    if (!m_iis->hasCurrent())
        examSession().abandon(); // no question, no attempt to record
    applyAnswerControlRule();
    showQuestionAids();
    // The question is what the candidate reads first; Tab goes on to the choices.
    sayQuestion();
    m_opening = false;
}

// Every store of the marks carries the point a resume would start from:
// the question moved to and the time counted so far.
void Form211::keepResumePoint()
{
    m_iis->setCompanion([this](const std::shared_ptr<data::Connection> &connection, int row, int *code, QString *error) {
        const int last = std::max(0, m_iis->recordCount() - 1);
        return writeCheckpoint(connection, examSession().checkpoint(std::clamp(row, 0, last), m_elapsed), code, error);
    });
}

void Form211::forgetResumePoint()
{
    m_iis->setCompanion(nullptr);
    QString error;
    clearCheckpoint(platform::databasePath(), &error);
}

// An exam cut short in an earlier run: its draw and marks are still in the
// database; it goes on at the question last shown with the time it had left.
void Form211::reopenQuestions(const SessionCheckpoint &resume)
{
    m_elapsed = resume.secondsUsed;
    examState().QuestionNumber = resume.position + 1;
    showQuestionNumber();
    showTimeLeft();
    m_iis->setRecordSource(examQuestionsStatement(examState().SelectedExam));
    if (!m_iis->refresh()) {
        platform::dialogs().message(m_iis->errorString());
        return;
    }
    m_iis->moveTo(resume.position);
    if (!m_data1->refresh())
        platform::dialogs().message(m_data1->errorString());
}

// Clears marks left by an exam that never reached the score sheet, draws the
// questions and opens the view on them. A failure is told once; the window
// then opens with no question.
void Form211::openQuestions()
{
    ++examState().QuestionNumber;
    showQuestionNumber();
    const int exam = examState().SelectedExam;
    QString error;
    if (!clearExamMarks(exam, &error)) {
        platform::dialogs().message(error);
        return;
    }
    const DrawResult draw = attemptLog().hasChosenQuestions() ? DrawChosenQuestions(attemptLog().retakeQuestions())
                                                    : DrawQuestions(editionDifferences().questionsDrawn);
    if (!draw.ok) {
        platform::dialogs().message(draw.message);
        if (!draw.tooFewQuestions)
            return;
    }
    m_iis->setRecordSource(examQuestionsStatement(exam));
    if (!m_iis->refresh()) {
        platform::dialogs().message(m_iis->errorString());
        return;
    }
    m_iis->save(); // the first resume point: the first question, no time used
    if (!m_data1->refresh())
        platform::dialogs().message(m_data1->errorString());
}

void Form211::onUnload()
{
    m_iis->setCompanion(nullptr);
    m_timer1->stop();
    m_binding->submit();
    m_iis->close();
    m_data1->close();
    m_showAnswerDb = data::Database();
}

void Form211::onCloseBox()
{
    const auto answer = platform::dialogs().message(
        QStringLiteral("Do you want to end the exam now? Your answers so far will be scored."), platform::Buttons::YesNo,
        platform::Icon::Question, {}, platform::Answer::No);
    if (answer == platform::Answer::Yes)
        endExam();
}

void Form211::applyAnswerControlRule()
{
    const bool single = m_controls.lineEdit(QStringLiteral("Text3"))->text() == QLatin1String("single_answer");
    if (single) {
        clearOptionGroup({m_options[0], m_options[1], m_options[2], m_options[3]});
        // The first ticked box wins: selecting its option clears the others,
        // so the window never keeps two marks on a single-answer question.
        for (int k = 0; k < 4; ++k)
            if (m_checks[k]->isChecked()) {
                m_options[k]->setChecked(true);
                optionClicked(k);
            }
    }
    const bool locked = isLocked();
    for (int k = 0; k < 4; ++k) {
        m_checks[k]->setVisible(!single);
        m_options[k]->setVisible(single);
        m_checks[k]->setEnabled(!locked);
        m_options[k]->setEnabled(!locked);
    }
}

void Form211::optionClicked(int choice)
{
    for (int k = 0; k < 4; ++k)
        m_checks[k]->setChecked(k == choice);
}

void Form211::showQuestionNumber()
{
    m_controls.label(QStringLiteral("LblRec_Count"))->setText(QString::number(examState().QuestionNumber));
}

// What goes with the question on screen besides its texts and marks: its
// exhibit button and its flag.
void Form211::showQuestionAids()
{
    examState().ExhibitName = m_iis->value(QStringLiteral("diagram1"));
    showExhibitButton();
    m_flag->setChecked(attemptLog().isFlagged(currentQuestionId()));
    showFeedback();
}

int Form211::currentQuestionId() const { return m_iis->value(QStringLiteral("tblrandom.ID")).toInt(); }

void Form211::flagClicked(bool flagged)
{
    if (!m_iis->hasCurrent()) {
        m_flag->setChecked(false);
        return;
    }
    attemptLog().setFlagged(currentQuestionId(), flagged);
    m_iis->writeCompanionNow();
}

void Form211::showExhibitButton()
{
    QWidget *exhibit = m_controls.widget(QStringLiteral("Picture1"));
    exhibit->setVisible(examState().hasExhibit());
}

void Form211::CmdNextQ_Click()
{
    m_iis->moveNext();
    applyAnswerControlRule();
    ++examState().QuestionNumber;
    showQuestionNumber();
    if (m_iis->eof()) {
        m_iis->moveLast();
        applyAnswerControlRule();
        --examState().QuestionNumber;
        showQuestionNumber();
    }
    showQuestionAids();
    sayQuestion();
    tellUnsavedAnswers();
}

void Form211::cmdPrevQ_Click()
{
    m_iis->movePrevious();
    applyAnswerControlRule();
    --examState().QuestionNumber;
    showQuestionNumber();
    if (m_iis->bof()) {
        m_iis->moveNext();
        applyAnswerControlRule();
        ++examState().QuestionNumber;
        showQuestionNumber();
    }
    showQuestionAids();
    sayQuestion();
    tellUnsavedAnswers();
}

void Form211::Picture1_Click()
{
    examState().ExhibitName = m_iis->value(QStringLiteral("diagram1"));
    if (!examState().hasExhibit())
        return;
    if (editionDifferences().exhibitHidesWindow)
        swapTo(QStringLiteral("Form2C"));
    else
        windows().show(QStringLiteral("Form2C"));
}

void Form211::Command1_Click()
{
    if (!m_iis->hasCurrent())
        return; // no question, no answer to show
    // The ID comes from the record, not from the box on screen.
    const QString id = m_iis->value(QStringLiteral("tblrandom.ID")).toString();
    if (!m_showAnswerDb.isOpen() && !m_showAnswerDb.open(platform::databasePath())) {
        platform::dialogs().message(m_showAnswerDb.errorString());
        return;
    }
    if (!m_showAnswerDb.execute(QStringLiteral("delete * from showans;"))) {
        tellShowAnswerFailed(m_showAnswerDb.lastFailure(), m_showAnswerDb.errorString());
        return;
    }
    if (!m_data1->isOpen())
        m_data1->refresh();
    if (!m_data1->addNew() || !m_data1->setFieldText(1, id) || !m_data1->update()) {
        tellShowAnswerFailed(m_data1->lastStoreFailure(), m_data1->errorString());
        return;
    }
    if (swapTo(QStringLiteral("Form5"))) {
        attemptLog().noteShowAnswer(id.toInt());
        m_iis->writeCompanionNow();
    }
}

void Form211::tellShowAnswerFailed(data::StoreFailure failure, const QString &engineText)
{
    const QString remedy = data::failureRemedy(failure);
    platform::dialogs().message(QStringLiteral("The correct answer cannot be shown: %1. %2")
                                    .arg(data::failureReason(failure, engineText),
                                         remedy.isEmpty() ? QStringLiteral("Try again.")
                                                          : remedy + QStringLiteral(", then try again.")),
                                platform::Buttons::Ok, platform::Icon::Warning);
}

bool Form211::swapTo(const QString &name)
{
    if (!windows().show(name))
        return false;
    hide();
    return true;
}

void Form211::LblPause_Click()
{
    const bool wasRunning = m_timer1->isActive();
    if (wasRunning)
        m_timer1->stop();
    else
        startClock();
    attemptLog().notePause(wasRunning, platform::clock().now());
    m_iis->writeCompanionNow();
    m_overview->setEnabled(!wasRunning);
    m_overview->setToolTip(wasRunning ? QStringLiteral("Restart the timer to see the overview") : QString());
    m_controls.label(QStringLiteral("LblPause"))->setText(wasRunning ? QStringLiteral("Restart Timer") : QStringLiteral("Pause Timer"));
    sayTimerState(!wasRunning);
}

// The pause control is named by its caption; how the clock now stands is
// announced.
void Form211::sayTimerState(bool running)
{
    QWidget *pause = m_controls.widget(QStringLiteral("LblPause"));
    pause->setAccessibleName(running ? QStringLiteral("Pause Timer") : QStringLiteral("Restart Timer"));
    announce(running ? QStringLiteral("The timer is running.") : QStringLiteral("The timer is paused."), this);
}

void Form211::startClock()
{
    m_timer1->setTimerType(Qt::PreciseTimer); // a coarse timer may tick early
    m_timer1->start();
    m_sinceTick.start();
    m_uncountedMs = 0;
}

// A tick counts every whole second since the last one, so that the clock
// keeps to real time when the window could not take a tick for a while (it
// waited on a busy database, say); it never counts less than one second.
qint64 Form211::secondsSinceLastTick()
{
    m_uncountedMs += m_sinceTick.restart();
    const qint64 seconds = std::max<qint64>(1, m_uncountedMs / 1000);
    m_uncountedMs = std::max<qint64>(0, m_uncountedMs - seconds * 1000);
    return seconds;
}

// The time left, or no time at all for a practice session without a limit.
void Form211::showTimeLeft()
{
    SetExamMinutes();
    QLabel *clock = m_controls.label(QStringLiteral("lblClock"));
    clock->setText(attemptLog().hasTimeLimit()
                       ? clockText(remainingSeconds(qint64(examState().ExamMinutes) * 60, m_elapsed))
                       : QStringLiteral("--:--:--"));
    emit timeLeftChanged(clock->text());
}

void Form211::Timer1_Timer()
{
    if (!isLoaded())
        return;
    if (!attemptLog().hasTimeLimit()) {
        m_elapsed += secondsSinceLastTick();
        showTimeLeft();
        if (!m_opening)
            m_iis->writeCompanionNow();
        return;
    }
    SetExamMinutes();
    const qint64 limit = qint64(examState().ExamMinutes) * 60;
    const qint64 before = m_elapsed;
    m_elapsed += secondsSinceLastTick();
    QLabel *clock = m_controls.label(QStringLiteral("lblClock"));
    clock->setText(clockText(remainingSeconds(limit, m_elapsed)));
    emit timeLeftChanged(clock->text());
    for (const auto &warning : kTimeWarnings)
        if (limit - before > warning.seconds && limit - m_elapsed <= warning.seconds)
            announce(QString::fromUtf8(warning.text));
    // The time used goes with the resume point; a tick that finds the
    // database busy leaves it to the next one rather than stop the clock.
    if (!m_opening)
        m_iis->writeCompanionNow();
    // While the opening waits on a message box the end waits too; the first
    // tick after the opening ends the exam.
    if (m_elapsed >= limit && !m_opening)
        endExamAtTimeUp();
}

void Form211::tellUnsavedAnswers()
{
    if (!m_iis->hasPendingEdits())
        return;
    const QString remedy = data::failureRemedy(m_iis->lastStoreFailure());
    platform::dialogs().message(unsavedAnswers(*m_iis) + QStringLiteral(". ")
                                    + (remedy.isEmpty() ? QStringLiteral("Move to another question to try again.")
                                                        : remedy + QStringLiteral(", then move to another question to try again.")),
                                platform::Buttons::Ok, platform::Icon::Warning);
}

// True when the candidate chose to go back to the exam; the answers that
// are not stored are told either way before the exam is scored without them.
bool Form211::keepExamForUnsavedAnswers(bool mayStay)
{
    if (!m_iis->hasPendingEdits())
        return false;
    const bool several = m_iis->pendingRows().size() > 1;
    if (!mayStay) {
        platform::dialogs().message(QStringLiteral("The time is up. ") + unsavedAnswers(*m_iis)
                                        + (several ? QStringLiteral(", so they do not count in your score.")
                                                   : QStringLiteral(", so it does not count in your score.")),
                                    platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    QString remedy = data::failureRemedy(m_iis->lastStoreFailure());
    if (!remedy.isEmpty())
        remedy = QStringLiteral(", ") + remedy.front().toLower() + remedy.mid(1) + QStringLiteral(",");
    const auto answer = platform::dialogs().message(
        unsavedAnswers(*m_iis)
            + (several ? QStringLiteral(", so they would not count in your score.")
                       : QStringLiteral(", so it would not count in your score."))
            + QStringLiteral("\n\nEnd the exam anyway? Choose No to go back to the exam%1 then end it again.")
                  .arg(remedy.isEmpty() ? QStringLiteral(" and") : remedy),
        platform::Buttons::YesNo, platform::Icon::Warning, {}, platform::Answer::No);
    return answer != platform::Answer::Yes;
}

void Form211::endExam() { finishExam(true); }
void Form211::endExamAtTimeUp()
{
    prefixNextArrival(QStringLiteral("Time is up."));
    finishExam(false);
}

void Form211::finishExam(bool mayStay)
{
    if (m_ending || !isLoaded())
        return;
    m_ending = true;
    windows().unload(QStringLiteral("frmOverview")); // time-up may come while it is open
    const int onScreen = m_iis->currentRow();
    m_iis->moveFirst();
    m_iis->moveLast();
    if (keepExamForUnsavedAnswers(mayStay)) {
        // Back on the question the candidate left.
        m_iis->moveTo(onScreen);
        applyAnswerControlRule();
        showQuestionAids();
        m_ending = false;
        return;
    }
    examSession().end(platform::clock().now(), m_elapsed);
    forgetResumePoint();
    if (!windows().show(QStringLiteral("Form3")))
        windows().show(QStringLiteral("Form1"));
    unload();
    m_timer1->stop();
}
