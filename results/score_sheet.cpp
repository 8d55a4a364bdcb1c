#include "results/score_sheet.h"

#include "build_settings.h"
#include "data/database.h"
#include "data/record_view_model.h"
#include "editions/edition.h"
#include "exam/attempt_log.h"
#include "exam/exam_launch.h"
#include "exam/exam_session.h"
#include "exam/exam_state.h"
#include "platform/clock.h"
#include "platform/data_location.h"
#include "platform/message_box.h"
#include "results/history_recorder.h"
#include "shell/accessible_text.h"
#include "shell/window_registry.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

constexpr quint32 kSystemBack = 0x8000000Au;
constexpr quint32 kDarkRed = 0x000000C0u;
constexpr quint32 kLightGrey = 0x00E0E0E0u;
constexpr quint32 kPassColour = 0x0080FF80u;
constexpr quint32 kFailColour = 0x00C0C0FFu;
constexpr Font kCentaur{"Centaur", 12, true};
constexpr Font kVerdanaBold{"Verdana", 9.75, true};
constexpr Font kGridFont{"MS Sans Serif", 8.25, false};
constexpr int kGridLines = 10; // the most categories a sheet has slots for

const ControlSpec kControls[] = {
    {"Picture1", Kind::PictureBox, "", {540, 165, 3135, 855}},
    {"lblExamTitle", Kind::Label, "", {600, 1110, 10455, 495}, {"Verdana", 12, true}, kNoColour, kSystemBack, Centre},
    {"Label4", Kind::Label, "Name", {3735, 1770, 1230, 345}, kCentaur, kNoColour, kSystemBack, Centre},
    {"lblCandName", Kind::Label, "CandidateName", {5160, 1785, 3585, 345}, kVerdanaBold, kNoColour, kSystemBack, Centre},
    {"lblDate", Kind::Label, "Date", {3735, 2235, 1215, 345}, kCentaur, kNoColour, kSystemBack, Centre},
    {"lblExamDate", Kind::Label, "ExamDate", {5160, 2235, 1335, 345}, kVerdanaBold, kNoColour, kSystemBack, Centre},
    {"lblExamTime", Kind::Label, "ExamTime", {6555, 2235, 2175, 345}, kVerdanaBold, kNoColour, kSystemBack, Centre},
    {"lblPassingScore", Kind::Label, "Pass Score:", {2850, 2700, 1695, 345}, kCentaur, kNoColour, kSystemBack, Centre},
    {"lblPassScore", Kind::Label, "PassScore", {4620, 2700, 1335, 345}, {"Verdana", 9.75, false}, kDarkRed, kSystemBack,
     Centre},
    {"lblYourScore", Kind::Label, "Your Score:", {6165, 2700, 1815, 345}, kCentaur, kNoColour, kSystemBack, Centre},
    {"lblScoreObtained", Kind::Label, "ScoreObtained", {7965, 2700, 1335, 345}, kVerdanaBold, kDarkRed, kSystemBack,
     Centre},
    {"Label1", Kind::Label, "Label1", {4350, 3330, 3615, 375}, kVerdanaBold, kDarkRed, kFailColour, Border | Centre},
    {"Label2", Kind::Label, "S e c t i o n w i s e  S c o r i n g", {1395, 3990, 5025, 375}, kCentaur, kNoColour,
     kLightGrey, Centre},
    {"Label3", Kind::Label, "% Correct", {6540, 3990, 1665, 390}, kCentaur, kNoColour, kLightGrey, Centre},
    {"DBGrid1", Kind::Grid, "", {465, 4365, 6525, 2010}},
    {"DBGrid2", Kind::Grid, "", {6975, 4365, 1020, 2010}},
    {"cmdPrint", Kind::Button, "&Print", {8550, 4380, 2775, 495}, {"Verdana", 11.25, true}},
    {"CmdAnswers", Kind::Button, "&View Wrong Answers", {8550, 5070, 2775, 495}, {"Verdana", 11.25, true}},
    {"CmdExit", Kind::Button, "&Exit ", {8550, 5790, 2775, 495}, {"Verdana", 11.25, true}},
};

const AccessibleText kAccessibleTexts[] = {
    {"Picture1", "Banner"},
    {"lblExamTitle", nullptr, "Exam title"},
    {"lblCandName", nullptr, "Candidate name"},
    {"lblExamDate", nullptr, "Exam date"},
    {"lblExamTime", nullptr, "Exam time"},
    {"lblPassScore", nullptr, "Pass score"},
    {"lblScoreObtained", nullptr, "Your score"},
    {"Label1", nullptr, "Result"},
    {"Label2", "Sectionwise Scoring"},
    {"DBGrid1", "Section-wise scoring"},
    {"DBGrid2", "% Correct"},
};

// The banner stored with the window: the program's name on a dark band.
QPixmap bannerPicture()
{
    QPixmap picture(204, 49);
    picture.fill(QColor(0x1f, 0x3a, 0x68));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 3));
    painter.drawLine(14, 38, 34, 10);
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("Verdana"));
    title.setPixelSize(20);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(42, 2, 160, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(QUIZDESK_TITLE));
    QFont small(QStringLiteral("Verdana"));
    small.setPixelSize(10);
    painter.setFont(small);
    painter.drawText(QRect(42, 28, 160, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvane+ Practice Exam"));
    return picture;
}

void setupView(data::RecordView &view, const char *name, const char *source)
{
    view.setObjectName(QString::fromUtf8(name));
    view.declare(data::RecordView::Kind::Updatable, QString::fromUtf8(source));
}

// Shows only the named columns of a grid, each at its width in twips.
void showColumns(QTableView *grid, const data::RecordView &view, std::initializer_list<std::pair<const char *, int>> shown)
{
    for (int column = 0; column < view.fieldCount(); ++column)
        grid->setColumnHidden(column, true);
    for (const auto &[field, width] : shown) {
        const int column = view.fieldIndex(QString::fromUtf8(field));
        if (column < 0)
            continue;
        grid->setColumnHidden(column, false);
        grid->setColumnWidth(column, twipsToPixels(width));
    }
}

QString wrongAnswerWindowFor(int exam)
{
    return isTakenExam(exam) ? QStringLiteral("Form4%1").arg(exam) : QString();
}

} // namespace

// The locale's short date where it is written in digits and fits the label.
// Some short forms name the month (the C locale's "d MMM yyyy") or take more
// room than the label has; those dates are shown in the ISO form.
QString scoreSheetDate(const QDate &date, const QLocale &locale, const QLabel *label)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const QString text = locale.toString(date, format);
    const bool numeric = !format.contains(QStringLiteral("MMM"));
    if (numeric && label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width())
        return text;
    return date.toString(Qt::ISODate);
}

QString scoreSheetTime(const QDateTime &when)
{
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s')))
        format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return QLocale::system().toString(when.time(), format);
}

Form3::Form3() : FormBase(QStringLiteral("Form3"), Placement::Maximized), m_data1(this), m_data2(this), m_data3(this), m_data4(this)
{
    setWindowTitle(QStringLiteral("Score Sheet"));
    setFont(fontFromTable({"MS Sans Serif", 12, true}, font()));
    setBackground(kLightGrey);
    buildFrom(kControls);
    nameControls(m_controls, kAccessibleTexts);
    m_controls.label(QStringLiteral("Picture1"))->setPixmap(bannerPicture());
    for (int i = 0; i < 10; ++i) {
        slotLabel(QStringLiteral("Lbl_sc_totals"), i);
        slotLabel(QStringLiteral("Lbl_score_correct"), i);
        slotLabel(QStringLiteral("Lbl_score"), i);
    }
    setupViews();
    setupGrids();
    setupButtons();
}

void Form3::setupViews()
{
    setupView(m_data1, "Data1", "IIS_Exam1");
    setupView(m_data2, "Data2", "iis_Exam1");
    setupView(m_data3, "Data3", "cat");
    setupView(m_data4, "Data4", "cat_scores");
}

void Form3::setupGrids()
{
    QTableView *categories = m_controls.grid(QStringLiteral("DBGrid1"));
    QTableView *scores = m_controls.grid(QStringLiteral("DBGrid2"));
    // The two grids read as one table, so their lines must stay level: same
    // line height, and the right grid's scroll bar scrolls both. Ten lines
    // fill each grid's fixed height, so up to ten categories show without
    // scrolling, on the screen and in the printed image of the window; the
    // small font is what fits such a line.
    for (QTableView *grid : {categories, scores}) {
        grid->setFont(fontFromTable(kGridFont, grid->font()));
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setMinimumSectionSize(1);
        grid->verticalHeader()->setDefaultSectionSize((grid->height() - 2 * grid->frameWidth()) / kGridLines);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setFocusPolicy(Qt::NoFocus);
    }
    categories->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(scores->verticalScrollBar(), &QScrollBar::valueChanged, categories->verticalScrollBar(), &QScrollBar::setValue);
    connect(categories->verticalScrollBar(), &QScrollBar::valueChanged, scores->verticalScrollBar(), &QScrollBar::setValue);
    m_categoryModel = new data::RecordViewModel(&m_data3, this);
    m_categoryModel->setReadOnly(true);
    categories->setModel(m_categoryModel);
    m_scoreModel = new data::RecordViewModel(&m_data4, this);
    m_scoreModel->setReadOnly(true);
    scores->setModel(m_scoreModel);
    // Connected after the models, so the columns are arranged once the model has reset.
    connect(&m_data3, &data::RecordView::rowsReset, this, &Form3::arrangeCategoryGrid);
    connect(&m_data4, &data::RecordView::rowsReset, this, &Form3::arrangeScoreGrid);
}

void Form3::arrangeCategoryGrid()
{
    showColumns(m_controls.grid(QStringLiteral("DBGrid1")), m_data3, {{"sl_no", 495}, {"cat_desc", 6000}});
}

void Form3::arrangeScoreGrid()
{
    if (m_unsavedScores)
        return; // the grid shows the counted percentages, not cat_scores
    showColumns(m_controls.grid(QStringLiteral("DBGrid2")), m_data4, {{"cat_scores", 1005}});
}

void Form3::setupButtons()
{
    connect(m_controls.button(QStringLiteral("cmdPrint")), &QPushButton::clicked, this, &Form3::cmdPrint_Click);
    connect(m_controls.button(QStringLiteral("CmdAnswers")), &QPushButton::clicked, this, &Form3::CmdAnswers_Click);
    connect(m_controls.button(QStringLiteral("CmdExit")), &QPushButton::clicked, this, &Form3::CmdExit_Click);
}

// The slots grow with the number of categories, so they are made as scoring
// needs them rather than listed in the table.
QLabel *Form3::slotLabel(const QString &array, int index)
{
    const QString name = QStringLiteral("%1_%2").arg(array).arg(index);
    if (QLabel *existing = m_controls.label(name))
        return existing;
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->hide();
    m_controls.add(label);
    return label;
}

void Form3::onLoad()
{
    if (!m_scored) {
        m_scored = true;
        scoreExam();
    } else {
        openGridViews();
    }
}

void Form3::onUnload()
{
    for (data::RecordView *view : {&m_data1, &m_data2, &m_data3, &m_data4})
        view->close();
}

void Form3::tell(const QString &message)
{
    platform::dialogs().message(message, platform::Buttons::Ok, platform::Icon::Warning);
}

// Scores the exam of SelectedExam once per window: the count through Data1,
// the heading, then the categories through Data2 and Data3, stored into
// cat_scores through Data4. What cannot be read is told and left blank; the
// categories are shown from the counts even when they cannot be stored.
void Form3::scoreExam()
{
    ExamState &state = examState();
    state.QuestionCount = attemptLog().questionCount(currentEdition().questionCount);
    clearDesignCaptions();
    QString error;
    // cat_scores is emptied before Data4 opens on it; rows added on top of
    // old ones would show twice, so none are added when it cannot be emptied.
    QString unsaved;
    if (!scoring::clearCategoryScores(platform::databasePath(), &error))
        unsaved = error;
    const int exam = state.SelectedExam;
    if (!isTakenExam(exam)) {
        openGridViews();
        return;
    }
    const int drawn = scoring::countRows(m_data1, scoring::drawnStatement(exam), &error);
    const int count = drawn < 0 ? -1 : scoring::countRows(m_data1, scoring::countStatement(exam), &error);
    if (count < 0) {
        announceOnArrival(this, QString()); // the reason the exam ended, if it was the time
        // Without a score there is nothing to record; the candidate is told so.
        if (attemptLog().awaitsRecord()) {
            error += QStringLiteral("\n\nYour answers could not be scored, so this exam was not added to your "
                                    "progress history.");
            attemptLog().markRecorded();
        }
        tell(error);
        return;
    }
    const int score = scoring::examScore(exam, count, state.QuestionCount, drawn);
    showHeading(score);
    // The score is known from here on: the attempt is recorded whatever the
    // categories' views can show.
    QList<scoring::CategoryScore> categories;
    if (!openGridViews()) { // told there
        recordInHistory(score, {});
        return;
    }
    if (!scoring::countCategories(exam, m_data3, m_data2, &categories, &error)) {
        tell(error);
        recordInHistory(score, {});
        return;
    }
    showCategorySlots(categories);
    if (unsaved.isEmpty() && !scoring::storeCategoryScores(m_data4, categories, &error))
        unsaved = error;
    if (!unsaved.isEmpty()) {
        showUnsavedCategories(categories);
        tell(QStringLiteral("The results by category could not be saved: %1.\n\n"
                            "Your score and the results by category are shown on this sheet all the same; "
                            "print it if you want to keep them.")
                 .arg(unsaved));
    }
    recordInHistory(score, categories);
}

// The captions the window is designed with stand for values; after a
// failure the value is left empty rather than showing the placeholder.
void Form3::clearDesignCaptions()
{
    for (const char *name : {"lblCandName", "lblExamDate", "lblExamTime", "lblPassScore", "lblScoreObtained", "Label1"})
        m_controls.label(QString::fromUtf8(name))->clear();
}

// The percentages as scoring counted them, in place of the rows of
// cat_scores that could not be stored.
void Form3::showUnsavedCategories(const QList<scoring::CategoryScore> &categories)
{
    auto *model = new QStandardItemModel(int(categories.size()), 1, this);
    for (int i = 0; i < categories.size(); ++i) {
        auto *item = new QStandardItem(QString::number(categories[i].percent));
        item->setEditable(false);
        model->setItem(i, 0, item);
    }
    QTableView *grid = m_controls.grid(QStringLiteral("DBGrid2"));
    m_unsavedScores = model;
    grid->setModel(model);
    grid->setColumnHidden(0, false);
    grid->setColumnWidth(0, twipsToPixels(1005));
}

// The exam joins the progress history once, when its sheet is first filled.
// A failure is told and may be tried again; the sheet goes on either way.
void Form3::recordInHistory(int score, const QList<scoring::CategoryScore> &categories)
{
    QString error;
    while (!history::recordFinishedExam(score, scoring::passes(score, examState().PassScore), categories, &error)) {
        const auto answer = platform::dialogs().message(
            QStringLiteral("Your score is shown, but it could not be added to your progress history.\n\n%1\n\n"
                           "Try again?")
                .arg(error),
            platform::Buttons::YesNo, platform::Icon::Warning, {}, platform::Answer::No);
        if (answer != platform::Answer::Yes)
            return;
    }
}

bool Form3::openGridViews()
{
    for (data::RecordView *view : {&m_data3, &m_data4}) {
        if (!view->refresh()) {
            tell(view->errorString());
            return false;
        }
    }
    return true;
}

void Form3::showHeading(int score)
{
    const QDateTime now = platform::clock().now();
    m_controls.label(QStringLiteral("lblScoreObtained"))->setText(QStringLiteral("%1/1000").arg(score));
    m_controls.label(QStringLiteral("lblCandName"))->setText(examState().CandidateName);
    QLabel *date = m_controls.label(QStringLiteral("lblExamDate"));
    date->setText(scoreSheetDate(now.date(), QLocale::system(), date));
    m_controls.label(QStringLiteral("lblExamTime"))->setText(scoreSheetTime(now));
    SetExamTitleAndPassScore(m_controls.label(QStringLiteral("lblExamTitle")),
                             m_controls.label(QStringLiteral("lblPassScore")));
    showBanner(scoring::passes(score, examState().PassScore));
    // "Your score: 250 of 1000. Sorry, please try again!"
    announceOnArrival(this, QStringLiteral("Your score: %1 of 1000. %2")
                                .arg(score)
                                .arg(m_controls.label(QStringLiteral("Label1"))->text()));
}

void Form3::showBanner(bool passed)
{
    QLabel *banner = m_controls.label(QStringLiteral("Label1"));
    banner->setText(passed ? QStringLiteral("Congratulations!") : QStringLiteral("Sorry, please try again!"));
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, colourFromTable(passed ? kPassColour : kFailColour));
    banner->setPalette(palette);
}

void Form3::showCategorySlots(const QList<scoring::CategoryScore> &scores)
{
    for (int i = 0; i < scores.size(); ++i) {
        slotLabel(QStringLiteral("Lbl_sc_totals"), i)->setText(QString::number(scores[i].total));
        slotLabel(QStringLiteral("Lbl_score_correct"), i)->setText(QString::number(scores[i].correct));
        slotLabel(QStringLiteral("Lbl_score"), i)->setText(QString::number(scores[i].percent));
    }
}

void Form3::cmdPrint_Click() { printWindow(); }

void Form3::CmdAnswers_Click()
{
    hide();
    const QString review = wrongAnswerWindowFor(examState().SelectedExam);
    // Without a review window for this exam the sheet comes back rather than
    // leaving no window on screen.
    if (review.isEmpty() || !windows().show(review))
        windows().show(objectName());
}

void Form3::CmdExit_Click()
{
    m_data1.close();
    ExamState &state = examState();
    const QString reset = scoring::resetStatement(state.SelectedExam);
    if (!reset.isEmpty()) {
        data::Database db;
        if (!db.open(platform::databasePath()) || !db.execute(reset))
            tell(QStringLiteral("The answers of this exam could not be cleared: %1").arg(db.errorString()));
    }
    state.QuestionNumber = 0;
    state.ReviewedExam = 0;
    state.SelectedExam = 0;

    hide();
    discardExamWindows();
    examSession().close();
    windows().show(QStringLiteral("Form1"));
}
