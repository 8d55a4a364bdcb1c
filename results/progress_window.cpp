/*
 * Shows one candidate's progress from the history file: a candidate chooser, a summary verdict, a
 * failure line, a class-server line, the attempts table, the score chart, and readiness per
 * category with objectives that can be expanded, along with retake, export and delete actions.
 * refresh() is the main reading path. It opens a short-lived HistoryStore, reads the names, the
 * attempt count, readiness, the last scores, the trend and the newest attempt, and then either
 * shows them or passes the failure to showFailure(), which clears everything and offers a retry or
 * a new history. The attempts table keeps a store of its own and reads its pages as they are
 * needed. Choosing a candidate, a fetch from the class server and the session going idle all call
 * refresh() again.
 */
#include "results/progress_window.h"

#include "classroom/class_sender.h"
#include "classroom/class_window.h"
#include "editions/edition.h"
#include "exam/attempt_log.h"
#include "exam/exam_launch.h"
#include "exam/exam_session.h"
#include "exam/clock_text.h"
#include "exam/exam_state.h"
#include "exam/exam_statements.h"
#include "platform/data_location.h"
#include "platform/message_box.h"
#include "results/history_recorder.h"
#include "results/objective_readiness.h"
#include "results/progress_export.h"
#include "shell/screen_placement.h"
#include "shell/window_registry.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QTimer>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QApplication>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QGraphicsLayout>
#include <QtCharts/QLegend>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <malloc.h>
#include <numeric>

using namespace quizdesk;
using namespace quizdesk::history;

namespace {

// Column headers of the attempts table. data() and setupAttempts() both address columns by their
// position in this list.
const char *const kColumns[] = {"Date", "Exam", "Name", "Score", "Result", "Time Used", "Assisted"};

// Used both for the dashed pass line in the chart and for the ready mark drawn on each readiness
// bar.
const QColor kPassColour(0xB0, 0x20, 0x20);

// A readiness bar with the line a category has to reach drawn across it.
class ReadinessBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QProgressBar::paintEvent(event);
        QPainter painter(this);
        // The mark stands kReadyPercent of the way across the widget's width from its left edge,
        // drawn over the bar that QProgressBar has already painted.
        const int x = rect().left() + rect().width() * kReadyPercent / 100;
        painter.setPen(QPen(kPassColour, 2));
        painter.drawLine(x, rect().top(), x, rect().bottom());
    }
};

// "1 question", "5 questions".
QString counted(qint64 count, const char *singular, const char *plural)
{
    // Only a count of exactly 1 takes the singular, so 0 reads "0 questions".
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? singular : plural));
}

QString examName(int exam) { return QStringLiteral("Exam #%1").arg(exam); }

QString assistedText(const AttemptRecord &a) { return a.assisted() ? QStringLiteral("assisted") : QString(); }

// A name as typed, shortened for a list or a cell; the whole name stays in
// its tool tip.
QString shortName(const QString &name, int length = 40)
{
    if (name.isEmpty())
        return QStringLiteral("(no name)");
    // A longer name keeps length - 1 characters plus an ellipsis, so the result never exceeds
    // length: a 45-character name shows as 39 characters and the ellipsis.
    return name.size() <= length ? name : name.left(length - 1) + QChar(0x2026);
}

// What the Assisted column's word stands for.
QString assistedDetail(const AttemptRecord &a)
{
    QStringList parts;
    // Empty when no help was used. Pauses count when either a pause or a paused second was
    // recorded, matching AttemptRecord::assisted().
    if (a.showAnswerCount > 0)
        parts << QStringLiteral("Show Answer on %1").arg(counted(a.showAnswerCount, "question", "questions"));
    if (a.pauses > 0 || a.pausedSeconds > 0)
        parts << QStringLiteral("clock paused for %1").arg(clockText(a.pausedSeconds));
    return parts.join(QStringLiteral("; "));
}

QPushButton *button(const char *name, const QString &caption, const QString &description)
{
    // The caption also serves as the accessible name, and the object name lets the button be found
    // by name.
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromUtf8(name));
    b->setAccessibleName(caption);
    b->setAccessibleDescription(description);
    return b;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system's documents folder does not exist.
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace


namespace quizdesk::history {

// The attempts of one candidate, newest first, read a page at a time as the
// table scrolls to them, so that a long history opens as fast as a short one.
class AttemptTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows `candidate`'s attempts of the history at `path` (already open and
    // up to date); an empty path shows none.
    void show(const QString &path, const QString &candidate, int count)
    {
        // The reset spans the teardown, so views drop their rows before the old store and its
        // cached pages go away.
        beginResetModel();
        m_store.reset();
        m_pages.clear();
        m_count = 0;
        if (!path.isEmpty()) {
            // The model keeps a store of its own, open while the table shows, for the page reads.
            // It uses the default three-second busy timeout.
            m_store = std::make_unique<HistoryStore>(path);
            QString error;
            // The candidate and count are taken only when the store opens, so a failed open leaves
            // the table with zero rows and no message.
            if (m_store->open(&error)) {
                m_candidate = candidate;
                m_count = count;
            } else {
                m_store.reset();
            }
        }
        endResetModel();
    }

    // The attempt of a row; null when it cannot be read.
    const AttemptRecord *attempt(int row) const
    {
        // Rows outside the count, or a model without a store, give null, and data() then returns
        // an empty value.
        if (row < 0 || row >= m_count || !m_store)
            return nullptr;
        // Rows map onto pages of 200: row 450 is on page 2 at index 50, read with offset 400.
        const int page = row / kPageRows;
        auto it = m_pages.find(page);
        if (it == m_pages.end()) {
            // At most 16 pages are cached. Reading a seventeenth empties the whole cache, so at
            // most 3200 records are held at a time.
            if (m_pages.size() >= kPagesKept)
                m_pages.clear();
            QString error;
            // The read error is dropped here. A failed read is cached as an empty page, so its
            // rows give null until the page is cleared out of the cache or show() is called again.
            it = m_pages.insert(page, m_store->attemptPage(editionName(), m_candidate, page * kPageRows, kPageRows, &error));
        }
        const int index = row % kPageRows;
        // A page that holds fewer records than its rows, such as the last one, gives null for the
        // rows past its end.
        return index < it->size() ? &it->at(index) : nullptr;
    }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(std::size(kColumns)); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(std::size(kColumns)))
            return QString::fromUtf8(kColumns[section]);
        return {};
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display, tool tip and UserRole (the attempt's ID) are answered. Any other role
        // returns an empty value without reading a page.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::UserRole)
            return {};
        const AttemptRecord *a = attempt(index.row());
        if (!a)
            return {};
        if (role == Qt::UserRole)
            return a->id;
        const bool tip = role == Qt::ToolTipRole;
        switch (index.column()) {
        case 0:
            // The attempt's end time, in the system locale's short format.
            return QLocale::system().toString(a->ended, QLocale::ShortFormat);
        case 1:
            // A practice session is labelled Practice even when it also carries an exam number or
            // the retake flag.
            if (!a->practice.isEmpty())
                return QStringLiteral("Practice");
            return a->retake ? examName(a->exam) + QStringLiteral(" retake") : examName(a->exam);
        case 2:
            return tip ? QVariant(a->candidate) : QVariant(shortName(a->candidate));
        case 3:
            // Scores are shown out of 1000. An unfinished attempt shows a dash, and no cell of
            // this column has a tool tip.
            return tip ? QVariant() : a->finished ? QVariant(QStringLiteral("%1/1000").arg(a->score)) : QVariant(QStringLiteral("-"));
        case 4:
            if (!a->finished)
                return tip ? QVariant() : QVariant(QStringLiteral("Not finished"));
            if (a->retake) // it chose its questions: no sample of the exam to judge
                return tip ? QVariant(QStringLiteral("A retake is not judged against the pass mark.")) : QVariant(QString());
            if (!a->practice.isEmpty())
                return tip ? QVariant(QStringLiteral("A practice session is not judged against the pass mark."))
                           : QVariant(QString());
            return tip ? QVariant() : QVariant(a->passed ? QStringLiteral("Pass") : QStringLiteral("Fail"));
        case 5:
            return tip ? QVariant() : QVariant(clockText(a->secondsUsed));
        case 6:
            return tip ? QVariant(assistedDetail(*a)) : QVariant(assistedText(*a));
        }
        return {};
    }

private:
    static constexpr int kPageRows = 200;
    static constexpr int kPagesKept = 16;

    std::unique_ptr<HistoryStore> m_store;
    QString m_candidate;
    int m_count = 0;
    mutable QHash<int, QList<AttemptRecord>> m_pages;
};

} // namespace quizdesk::history

namespace {

// Ticks of the time axis at round moments (whole hours, days, weeks from
// Monday, first days of months, years) between `from` and `to`, so that
// labels read as dates and none lies after the last attempt.
struct TimeTicks {
    QList<QDateTime> ticks;
    QString format;
};

// Tries the steps from one hour upward and returns the first one that gives at most `most` ticks
// between from and to. Each tick loop stops as soon as it holds most + 1 ticks, so a step that is
// too fine is rejected without counting all of its ticks. If even five-year steps give too many,
// no ticks are returned, with the yyyy format.
TimeTicks roundTicks(const QDateTime &from, const QDateTime &to, int most)
{
    struct Step {
        qint64 seconds; // 0 for months
        int months;
        const char *format;
    };
    static const Step steps[] = {
        {3600, 0, "hh:mm"},          {3 * 3600, 0, "hh:mm"},     {6 * 3600, 0, "d MMM hh:mm"},
        {12 * 3600, 0, "d MMM hh:mm"}, {86400, 0, "d MMM"},       {2 * 86400, 0, "d MMM"},
        {7 * 86400, 0, "d MMM"},     {14 * 86400, 0, "d MMM"},    {0, 1, "MMM yyyy"},
        {0, 2, "MMM yyyy"},          {0, 3, "MMM yyyy"},          {0, 6, "MMM yyyy"},
        {0, 12, "yyyy"},             {0, 24, "yyyy"},             {0, 60, "yyyy"},
    };
    TimeTicks result;
    for (const Step &step : steps) {
        QList<QDateTime> ticks;
        QDateTime tick;
        if (step.months == 0) {
            // Whole hours, days or weeks from a Monday, in local time.
            const QDate firstDay = step.seconds >= 7 * 86400 ? from.date().addDays(1 - from.date().dayOfWeek()) : from.date();
            tick = QDateTime(firstDay, QTime(0, 0));
            // Moves forward to the first tick that is not before `from`.
            while (tick < from)
                tick = tick.addSecs(step.seconds);
            for (; tick <= to && ticks.size() <= most; tick = tick.addSecs(step.seconds))
                ticks << tick;
        } else {
            // Month steps start at a month aligned to the step within the year. For 3 months and a
            // start in May, (5 - 1) / 3 * 3 + 1 gives April. Steps of 12 months or more are capped
            // at 12 here, so they align to January.
            const int month0 = ((from.date().month() - 1) / std::min(step.months, 12)) * std::min(step.months, 12) + 1;
            tick = QDateTime(QDate(from.date().year(), month0, 1), QTime(0, 0));
            while (tick < from)
                tick = tick.addMonths(step.months);
            for (; tick <= to && ticks.size() <= most; tick = tick.addMonths(step.months))
                ticks << tick;
        }
        // Only a loop that ended by passing `to` can leave at most `most` ticks, so this step
        // fits.
        if (ticks.size() <= most) {
            result.ticks = ticks;
            result.format = QString::fromUtf8(step.format);
            return result;
        }
    }
    // The fallback when no step fits: no ticks at all, and years as the format.
    result.format = QStringLiteral("yyyy");
    return result;
}

} // namespace

ProgressWindow::ProgressWindow() : FormBase(QStringLiteral("frmProgress"), Placement::Normal)
{
    setWindowTitle(QStringLiteral("Progress"));
    setFont(ui::fontFromTable({"MS Sans Serif", 9.75, false}, font()));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(setupCandidate());
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    QFont larger = m_summary->font();
    // The summary is set 15 % larger than the window's own font.
    larger.setPointSizeF(larger.pointSizeF() * 1.15);
    m_summary->setFont(larger);
    layout->addWidget(m_summary);
    layout->addWidget(setupFailure());
    layout->addWidget(setupClassLine());
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(setupAttempts());
    auto *lower = new QSplitter(Qt::Horizontal);
    lower->setChildrenCollapsible(false);
    lower->addWidget(setupChart());
    lower->addWidget(setupReadiness());
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    splitter->addWidget(lower);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    layout->addLayout(setupButtons());
    // As large as the screen allows, up to what shows every part at ease.
    const QRect screen = ui::usableScreenArea(this);
    // The window is 1060 by 700, or the usable screen less 20 pixels across and 90 down when that
    // is smaller.
    resize(std::min(1060, screen.width() - 20), std::min(700, screen.height() - 90));
    // The readiness rows need about 470 pixels whatever the width; the chart
    // takes the rest.
    const int readiness = std::max(470, width() * 9 / 20);
    lower->setSizes({std::max(320, width() - readiness), readiness});
}

// The trim is queued on the application object, so it runs from the event loop after the window
// and its members are gone. malloc_trim comes from the GNU C library's malloc.h.
ProgressWindow::~ProgressWindow()
{
    // What the window read is given back to the system once it is gone, not
    // kept by the allocator for the rest of the run.
    QTimer::singleShot(0, qApp, [] { malloc_trim(0); });
}

QLayout *ProgressWindow::setupCandidate()
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Candidate:"));
    m_candidates = new QComboBox;
    m_candidates->setObjectName(QStringLiteral("cboCandidate"));
    m_candidates->setAccessibleName(QStringLiteral("Candidate"));
    m_candidates->setAccessibleDescription(
        QStringLiteral("Whose progress is shown: the names typed in the history, the last one used first"));
    // The combo box keeps room for at least 24 characters, whatever the names it holds.
    m_candidates->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_candidates->setMinimumContentsLength(24);
    label->setBuddy(m_candidates);
    // This also fires while showCandidates() refills the list; candidateChosen() ignores those
    // calls through m_filling.
    connect(m_candidates, &QComboBox::currentIndexChanged, this, &ProgressWindow::candidateChosen);
    row->addWidget(label);
    row->addWidget(m_candidates);
    row->addStretch(1);
    return row;
}

QWidget *ProgressWindow::setupFailure()
{
    m_failureBox = new QFrame;
    m_failureBox->setObjectName(QStringLiteral("fraFailure"));
    m_failureBox->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(m_failureBox);
    m_failureText = new QLabel;
    m_failureText->setObjectName(QStringLiteral("lblFailure"));
    m_failureText->setWordWrap(true);
    m_failureText->setTextFormat(Qt::PlainText);
    m_failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Try Again only re-reads, keeping the candidate who was chosen; it is shown only for failures
    // where trying again may pass.
    m_retryRead = button("cmdRetryRead", QStringLiteral("Try Again"), QStringLiteral("Reads the progress history again"));
    m_startNew = button("cmdStartNewHistory", QStringLiteral("Start a New History"),
                        QStringLiteral("Keeps the history file that cannot be used under a new name and starts an empty one"));
    connect(m_retryRead, &QPushButton::clicked, this, [this] { refresh(); });
    connect(m_startNew, &QPushButton::clicked, this, &ProgressWindow::startNewHistory);
    layout->addWidget(m_failureText, 1);
    layout->addWidget(m_retryRead);
    layout->addWidget(m_startNew);
    m_failureBox->hide();
    return m_failureBox;
}

// Where this seat stands with the class server: what waits to be sent and
// why, and whether the attempts of other seats could be read.
QWidget *ProgressWindow::setupClassLine()
{
    m_classBox = new QFrame;
    m_classBox->setObjectName(QStringLiteral("fraClass"));
    m_classBox->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(m_classBox);
    layout->setContentsMargins(6, 3, 6, 3);
    m_classText = new QLabel;
    m_classText->setObjectName(QStringLiteral("lblClassStatus"));
    m_classText->setWordWrap(true);
    m_classText->setTextFormat(Qt::PlainText);
    m_classText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sendNow = button("cmdSendNow", QStringLiteral("Send &Now"),
                       QStringLiteral("Sends the attempts waiting for the class server now"));
    // Send Now only asks the sender to send. The line updates itself when the sender emits
    // statusChanged.
    connect(m_sendNow, &QPushButton::clicked, this, [] { classroom::classSender().sendNow(); });
    layout->addWidget(m_classText, 1);
    layout->addWidget(m_sendNow);
    m_classBox->hide();
    // Both connections last as long as the window does: every status change of the sender redraws
    // the class line, and every finished fetch goes to classFetched().
    connect(&classroom::classSender(), &classroom::ClassSender::statusChanged, this, &ProgressWindow::showClassStatus);
    connect(&classroom::classSender(), &classroom::ClassSender::fetched, this, &ProgressWindow::classFetched);
    return m_classBox;
}

QWidget *ProgressWindow::setupAttempts()
{
    // The window is the model's parent, so the model and the store it holds are deleted with the
    // window.
    m_attemptModel = new AttemptTableModel(this);
    m_attempts = new QTableView;
    m_attempts->setObjectName(QStringLiteral("grdAttempts"));
    m_attempts->setAccessibleName(QStringLiteral("Attempts"));
    m_attempts->setAccessibleDescription(QStringLiteral(
        "Every recorded exam of the candidate, newest first: date, exam, name, score, result, time used and whether it "
        "was assisted"));
    m_attempts->setModel(m_attemptModel);
    m_attempts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_attempts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_attempts->setSelectionMode(QAbstractItemView::SingleSelection);
    m_attempts->setTabKeyNavigation(false); // Tab moves on to the next control
    m_attempts->setWordWrap(false);
    m_attempts->setTextElideMode(Qt::ElideRight);
    m_attempts->verticalHeader()->hide();
    // Rows of one height, so that scrolling never measures rows not shown.
    m_attempts->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed row height is the font's line height plus 6 pixels.
    m_attempts->verticalHeader()->setDefaultSectionSize(m_attempts->fontMetrics().height() + 6);
    m_attempts->horizontalHeader()->setStretchLastSection(true);
    m_attempts->setAlternatingRowColors(true);
    // Widths from sample texts, not from every row; a long name is cut
    // short and shown whole in its tool tip.
    const QFontMetrics metrics = m_attempts->fontMetrics();
    const QLocale locale = QLocale::system();
    // One sample text per column. Column 0 has none in this list; its width comes from a date
    // formatted in the locale's short format, with two-digit day, hour and minute.
    const char *const samples[] = {nullptr, "Exam #3 retake", "Wmmmmmmmmmmmmmmmmmm", "1000/1000", "Not finished",
                                   "00:00:00", "assisted"};
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        const QString sample = c == 0 ? locale.toString(QDateTime(QDate(2026, 12, 28), QTime(22, 59)), QLocale::ShortFormat)
                                      : QString::fromUtf8(samples[c]);
        const int header = metrics.horizontalAdvance(QString::fromUtf8(kColumns[c]));
        // Each column gets the wider of its sample and its header, plus 24 pixels of padding.
        m_attempts->setColumnWidth(c, std::max(metrics.horizontalAdvance(sample), header) + 24);
    }
    return m_attempts;
}

QWidget *ProgressWindow::setupChart()
{
    m_chart = new QChartView;
    m_chart->setObjectName(QStringLiteral("chtScores"));
    m_chart->setAccessibleName(QStringLiteral("Score trend"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumSize(320, 240);
    m_chart->chart()->setTitle(QStringLiteral("Scores over time"));
    // Narrow frame margins leave the plot and legend the room.
    m_chart->chart()->setMargins(QMargins(6, 6, 6, 6));
    // No inner layout margins, so only the 6-pixel chart margins set just above remain.
    m_chart->chart()->layout()->setContentsMargins(0, 0, 0, 0);
    QLegend *legend = m_chart->chart()->legend();
    legend->setAlignment(Qt::AlignBottom);
    // Small enough that five entries fit under a chart on an 800-pixel screen.
    QFont legendFont = legend->font();
    legendFont.setPointSizeF(8);
    legend->setFont(legendFont);
    return m_chart;
}

QWidget *ProgressWindow::setupReadiness()
{
    auto *box = new QGroupBox(QStringLiteral("Readiness by category, weakest first"));
    box->setObjectName(QStringLiteral("fraReadiness"));
    auto *boxLayout = new QVBoxLayout(box);
    // The note is built from the rule's constants, so it always states the window size, minimum
    // answers and ready mark the rule actually uses.
    auto *note = new QLabel(QStringLiteral("Share right over the last %1 answers of each category in exams, without "
                                           "Show Answer; retakes and unanswered questions do not count. A verdict needs "
                                           "%2 answers; %3\u00A0% is ready.")
                                .arg(kReadinessWindow)
                                .arg(kMinimumAnswers)
                                .arg(kReadyPercent));
    note->setWordWrap(true);
    boxLayout->addWidget(note);
    m_readinessRows = new QWidget;
    m_readinessGrid = new QGridLayout(m_readinessRows);
    // Column 0 holds the expand buttons, column 1 the names (stretch 3) and column 2 the bars
    // (stretch 2). Columns 3 and 4, the counts and the verdict, do not stretch.
    m_readinessGrid->setColumnStretch(1, 3);
    m_readinessGrid->setColumnStretch(2, 2);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_readinessRows);
    // Resizable, so the grid of rows takes the scroll area's width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    boxLayout->addWidget(scroll, 1);
    return box;
}

QLayout *ProgressWindow::setupButtons()
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Exam to retake:"));
    m_retakeExam = new QComboBox;
    m_retakeExam->setObjectName(QStringLiteral("cboRetakeExam"));
    m_retakeExam->setAccessibleName(QStringLiteral("Exam to retake"));
    label->setBuddy(m_retakeExam);
    // One entry per exam the edition offers. The item data holds the exam number, which retake()
    // and chooseRetakeExam() use.
    for (int exam : currentEdition().examsOffered)
        m_retakeExam->addItem(examName(exam), exam);
    m_retake = button("cmdRetake", QStringLiteral("Retake Wrong Answers"),
                      QStringLiteral("Starts an exam of the questions answered wrongly or left unanswered in the chosen "
                                     "exam's last three attempts"));
    m_retakeFlagged = button("cmdRetakeFlagged", QStringLiteral("Retake Flagged"),
                             QStringLiteral("Starts an exam of the questions flagged for review in the chosen exam's last "
                                            "attempt"));
    m_export = button("cmdExportCsv", QStringLiteral("Export CSV"),
                      QStringLiteral("Saves the attempts, their categories and their questions as three CSV files"));
    m_delete = button("cmdDeleteHistory", QStringLiteral("Delete History"),
                      QStringLiteral("Deletes every recorded attempt, after asking"));
    auto *classButton = button("cmdClass", QStringLiteral("&Class..."),
                               QStringLiteral("Sets up the class server this seat sends its attempts to"));
    auto *close = button("cmdClose", QStringLiteral("Close"), QStringLiteral("Closes the Progress window"));
    connect(classButton, &QPushButton::clicked, this, &ProgressWindow::openClassWindow);
    connect(m_retake, &QPushButton::clicked, this, &ProgressWindow::retakeWrongAnswers);
    connect(m_retakeFlagged, &QPushButton::clicked, this, &ProgressWindow::retakeFlagged);
    // Every phase change of the exam session re-checks the actions, and once the session is idle
    // the window reloads.
    connect(&examSession(), &ExamSession::phaseChanged, this, &ProgressWindow::followSession);
    connect(m_export, &QPushButton::clicked, this, &ProgressWindow::exportCsv);
    connect(m_delete, &QPushButton::clicked, this, &ProgressWindow::deleteHistory);
    connect(close, &QPushButton::clicked, this, &ProgressWindow::closeWindow);
    row->addWidget(label);
    row->addWidget(m_retakeExam);
    row->addWidget(m_retake);
    row->addWidget(m_retakeFlagged);
    row->addStretch(1);
    row->addWidget(classButton);
    row->addWidget(m_export);
    row->addWidget(m_delete);
    row->addWidget(close);
    // This must come after every control it touches exists. setupCandidate() ran first in the
    // constructor, and the buttons were created just above.
    enableActions();
    return row;
}

void ProgressWindow::onLoad()
{
    // The objectives under each category; a question database without a
    // syllabus (an imported bank) shows the categories alone.
    QString error;
    // readSyllabus fills both lists. On failure both are emptied, so no category gets an expand
    // button.
    if (!practice::readSyllabus(platform::databasePath(), &m_objectives, &m_questions, &error)) {
        m_objectives.clear();
        m_questions.clear();
    }
    // refresh(true) picks the name used last rather than the combo box's current entry, which is
    // still empty at this point.
    refresh(true);
    // On a class's seat, the candidate's attempts on other seats join these.
    classroom::classSender().fetchOwn(editionName());
    showClassStatus();
    ui::placeOnScreen(this, ui::windows().find(QStringLiteral("Form1")));
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        closeWindow();
    else
        FormBase::keyPressEvent(event);
}

bool ProgressWindow::openStore(HistoryStore &store)
{
    QString error;
    // On failure the reason is shown in a dialog, and the caller stops.
    if (store.open(&error))
        return true;
    tell(error);
    return false;
}

void ProgressWindow::tell(const QString &message, bool warning)
{
    platform::dialogs().message(message, platform::Buttons::Ok,
                                warning ? platform::Icon::Warning : platform::Icon::Information);
}

QString ProgressWindow::candidate() const { return m_candidates->currentData().toString(); }

// Nothing that reads or writes the history while it cannot be read; no retake
// while an exam runs or its results are on screen.
void ProgressWindow::enableActions()
{
    // Everything that reads or writes the history is off while the last read failed. Retake,
    // export and delete also need at least one attempt, and the chooser needs at least two names.
    const bool usable = m_failure == Failure::None;
    const bool busy = examSession().isBusy();
    for (QPushButton *retake : {m_retake, m_retakeFlagged}) {
        retake->setEnabled(usable && !busy && m_hasAttempts);
        // While a session is busy, the tool tip says why retake is off; otherwise the tool tip is
        // cleared.
        retake->setToolTip(busy ? ExamSession::busyMessage() : QString());
    }
    m_export->setEnabled(usable && m_hasAttempts);
    m_delete->setEnabled(usable && m_hasAttempts);
    m_candidates->setEnabled(usable && m_candidates->count() > 1);
}

void ProgressWindow::refresh(bool lastUsed)
{
    // With lastUsed the current choice is ignored, and the first name is taken, which candidates()
    // lists as the one used last. Otherwise the name shown now is kept if it is still in the
    // history.
    const QString shown = lastUsed ? QString() : candidate();
    // A store of its own with a one-second busy timeout, closed when refresh() returns.
    HistoryStore store(historyFilePath(), 1000);
    QString error;
    QStringList names;
    // open() and candidates() report through the same error text, so a non-empty text after either
    // one means failure. The store's failure() says which kind.
    if (store.open(&error))
        names = store.candidates(editionName(), &error);
    // On failure the window shows the failure line and clears everything else, so no stale figures
    // stay on screen.
    if (!error.isEmpty()) {
        showFailure(store.failure(), error);
        return;
    }
    // A name that is no longer there falls back to the first one, the one used last. With no names
    // at all, chosen is empty.
    const QString chosen = names.contains(shown) ? shown : names.value(0);
    showCandidates(names, chosen);
    m_hasAttempts = !names.isEmpty();

    // The count sizes the attempts table. It is read only when there is at least one name.
    const int count = m_hasAttempts ? store.attemptCount(editionName(), chosen, &error) : 0;
    QList<Readiness> readiness;
    QList<int> lastScores;
    Trend trend;
    AttemptRecord latest;
    // Each later read runs only while error is still empty, so the first failure is the one shown.
    if (error.isEmpty() && m_hasAttempts) {
        readiness = store.readiness(editionName(), chosen, &error);
        if (error.isEmpty())
            lastScores = store.lastUnaidedScores(editionName(), chosen, 3, &error);
        if (error.isEmpty())
            trend = store.trend(editionName(), chosen, &error);
        if (error.isEmpty()) {
            // A page of one record at offset 0 gives the newest attempt, whose exam becomes the
            // retake choice.
            const QList<AttemptRecord> newest = store.attemptPage(editionName(), chosen, 0, 1, &error);
            latest = newest.value(0);
        }
    }
    if (!error.isEmpty()) {
        showFailure(store.failure(), error);
        return;
    }
    m_failure = Failure::None;
    m_failureBox->hide();
    m_summary->show();
    // The table is given the path only when there are attempts, and it opens its own store on that
    // path.
    m_attemptModel->show(m_hasAttempts ? historyFilePath() : QString(), chosen, count);
    showSummary(lastScores, readiness, m_hasAttempts);
    showChart(trend);
    showReadiness(readiness);
    if (m_hasAttempts)
        chooseRetakeExam(latest);
    enableActions();
}

void ProgressWindow::showCandidates(const QStringList &names, const QString &chosen)
{
    // The guard keeps clear() and addItem() from each calling refresh() through
    // currentIndexChanged.
    m_filling = true;
    m_candidates->clear();
    for (const QString &name : names) {
        m_candidates->addItem(shortName(name), name);
        // The tool tip holds the full name, cut at 500 characters; the list shows the shortened
        // form.
        m_candidates->setItemData(m_candidates->count() - 1, name.left(500), Qt::ToolTipRole);
    }
    // indexOf gives -1 for a name not in the list, which is clamped to the first entry.
    m_candidates->setCurrentIndex(std::max(0, int(names.indexOf(chosen))));
    m_filling = false;
}

void ProgressWindow::candidateChosen()
{
    if (!m_filling)
        refresh();
}

// The verdict first: the last unaided exams against the pass mark, then the
// categories to study, weakest first, with what each figure rests on.
void ProgressWindow::showSummary(const QList<int> &lastScores, const QList<Readiness> &rows, bool anyAttempt)
{
    if (!anyAttempt) {
        m_summary->setText(QStringLiteral("No exam has been recorded yet. Every exam appears here once its score "
                                          "sheet has been shown."));
        return;
    }
    const int passScore = currentEdition().passScore;
    QString verdict;
    if (lastScores.isEmpty()) {
        verdict = QStringLiteral("No exam taken without Show Answer or a pause yet: such an exam gives the first "
                                 "figure against the pass mark of %1.")
                      .arg(passScore);
    } else {
        const int sum = std::accumulate(lastScores.cbegin(), lastScores.cend(), 0);
        // The mean is rounded to the nearest whole score: 700, 720 and 735 sum to 2155, which
        // gives 718.33 and is shown as 718.
        const int average = int(std::lround(double(sum) / double(lastScores.size())));
        // The sign of the gap picks the wording: with a pass mark of 700, an average of 718 reads
        // "18 above the pass mark".
        const int gap = average - passScore;
        const QString against = gap < 0   ? QStringLiteral("%1 below the pass mark").arg(-gap)
                                : gap > 0 ? QStringLiteral("%1 above the pass mark").arg(gap)
                                          : QStringLiteral("exactly the pass mark");
        verdict = lastScores.size() == 1
            ? QStringLiteral("Your last exam scored %1, %2.").arg(average).arg(against)
            : QStringLiteral("Your last %1 exams average %2, %3.").arg(lastScores.size()).arg(average).arg(against);
    }
    // Only judged categories below the ready mark count as weak. anyJudged separates "every judged
    // category is ready" from "nothing judged yet".
    QList<Readiness> weak;
    bool anyJudged = false;
    for (const Readiness &r : rows) {
        anyJudged = anyJudged || r.judged;
        if (r.judged && !r.ready)
            weak << r;
    }
    // A stable sort, so categories with the same percent keep the order the store gave them.
    std::stable_sort(weak.begin(), weak.end(), [](const Readiness &a, const Readiness &b) { return a.percent < b.percent; });
    QString study;
    if (!weak.isEmpty()) {
        QStringList parts;
        // At most the three weakest are named, each with its percent and the number of answers it
        // rests on.
        for (const Readiness &r : weak.mid(0, 3))
            parts << QStringLiteral("%1 (%2\u00A0% of %3)")
                         .arg(r.description.isEmpty() ? QStringLiteral("Category %1").arg(r.category + 1) : r.description)
                         .arg(r.percent)
                         .arg(counted(r.answered, "answer", "answers"));
        study = QStringLiteral("Study next: %1.").arg(parts.join(QStringLiteral(", ")));
    } else if (anyJudged) {
        study = QStringLiteral("Every category judged so far is at %1\u00A0% or more.").arg(kReadyPercent);
    } else {
        study = QStringLiteral("Too early to judge any category: each needs %1 answers from exams.").arg(kMinimumAnswers);
    }
    m_summary->setText(verdict + QLatin1Char('\n') + study);
}

// One line per exam through the attempts taken without help (means over a
// day, a week or a month when there are many), the assisted ones as markers
// of their own, and the pass mark across the whole span.
void ProgressWindow::showChart(const Trend &trend)
{
    QChart *chart = m_chart->chart();
    // removeAllSeries deletes the old series as well; the old axes are handled in the loop just
    // below.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis); // the chart lets go of it but does not delete it
        delete axis;
    }
    static const char *const titles[] = {"Scores over time", "Scores over time: daily means", "Scores over time: weekly means",
                                         "Scores over time: monthly means"};
    // The title is looked up by TrendPeriod's order: Attempt, Day, Week, Month.
    chart->setTitle(QString::fromUtf8(titles[int(trend.period)]));

    QMap<int, QLineSeries *> byExam;
    QScatterSeries *assisted = nullptr;
    QDateTime first, last;
    for (const TrendPoint &p : trend.points) {
        // The x value is milliseconds since the epoch, the same unit the time axis range and the
        // pass line use.
        const double x = double(p.time.toMSecsSinceEpoch());
        // Assisted points of every exam go into one scatter series, made when it is first needed;
        // unaided points go into one line per exam.
        if (p.assisted) {
            if (!assisted) {
                assisted = new QScatterSeries;
                assisted->setName(QStringLiteral("Assisted (Show Answer or pause)"));
                assisted->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
                assisted->setMarkerSize(7);
                assisted->setColor(QColor(0xF0, 0xA0, 0x30, 0xC0));
                assisted->setBorderColor(QColor(0x80, 0x50, 0x10));
            }
            assisted->append(x, p.score);
        } else {
            // The reference creates an empty map entry for a new exam, which is then filled with
            // the new series.
            QLineSeries *&series = byExam[p.exam];
            if (!series) {
                // A colour of its own per exam, whatever the order they appear in.
                static const QColor colours[] = {QColor(0x1F, 0x5F, 0xBF), QColor(0x2E, 0x8B, 0x3A), QColor(0x7B, 0x3F, 0xA8)};
                series = new QLineSeries;
                series->setName(examName(p.exam));
                // Exams 1 and 2 take the first two colours, and every exam from 3 up takes the
                // third. An exam number below 1 takes the first.
                series->setColor(colours[std::clamp(p.exam - 1, 0, 2)]);
            }
            series->append(x, p.score);
        }
        // The earliest and latest times are taken across every point, assisted ones included.
        first = first.isValid() ? std::min(first, p.time) : p.time;
        last = last.isValid() ? std::max(last, p.time) : p.time;
    }
    const bool empty = !first.isValid();
    // An empty trend is centred on now, so the axes still have a range to draw.
    if (empty)
        first = last = QDateTime::currentDateTime();
    // Room on either side so that the first and last points are not drawn on
    // the frame; a single moment still needs a span to draw against.
    const qint64 span = first.secsTo(last);
    // A two-day span (172800 s) gets 5760 s of margin on each side. Spans under 30 minutes get the
    // 60-second floor, and a single moment gets 30 minutes.
    const qint64 margin = span == 0 ? 1800 : std::max<qint64>(span / 30, 60);
    const QDateTime from = first.addSecs(-margin);
    const QDateTime to = last.addSecs(margin);
    auto *axisX = new QCategoryAxis;
    axisX->setRange(double(from.toMSecsSinceEpoch()), double(to.toMSecsSinceEpoch()));
    axisX->setStartValue(double(from.toMSecsSinceEpoch()));
    // Labels stand on their tick values rather than between them, from the axis start set just
    // above.
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    if (!empty) { // no times to show before the first exam
        // As many labels as fit the chart's share of the window (it may not
        // be laid out yet); none after the last attempt.
        const int most = std::clamp((width() - 500) / 90, 3, 8);
        // Ticks stop at the last attempt rather than at the margin after it.
        const TimeTicks ticks = roundTicks(from, std::min(to, last), most);
        for (const QDateTime &tick : ticks.ticks)
            axisX->append(QLocale::system().toString(tick, ticks.format), double(tick.toMSecsSinceEpoch()));
    }
    auto *axisY = new QValueAxis;
    // A score of 0 or 1000 is drawn whole inside the frame.
    axisY->setRange(-40, 1040);
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    // Gridlines every 200 points, anchored at 0, so they fall on 0, 200 and so on up to 1000.
    axisY->setTickInterval(200);
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    QStringList spoken;
    // Each series is added to the chart before its axes are attached, which is the order QChart
    // requires.
    const auto attach = [&](QXYSeries *series) {
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    };
    for (QLineSeries *series : byExam) {
        // Markers on every point while they can be told apart.
        series->setPointsVisible(series->count() <= 60);
        QPen pen = series->pen();
        // Lines with more than 60 points get a thinner pen, to go with their hidden markers.
        pen.setWidthF(series->count() > 60 ? 1.5 : 2);
        series->setPen(pen);
        attach(series);
        QStringList scores;
        // The accessible description lists each exam's scores rounded to whole numbers, oldest
        // first. Assisted points are given only as a count.
        for (const QPointF &point : series->points())
            scores << QString::number(qRound(point.y()));
        spoken << QStringLiteral("%1: %2").arg(series->name(), scores.join(QStringLiteral(", ")));
    }
    if (assisted) {
        attach(assisted);
        spoken << QStringLiteral("%1: %2").arg(assisted->name()).arg(counted(assisted->count(), "point", "points"));
    }
    const int passScore = currentEdition().passScore;
    auto *passLine = new QLineSeries;
    passLine->setName(QStringLiteral("Pass mark %1").arg(passScore));
    // The pass line runs across the whole axis range, margins included.
    passLine->append(double(from.toMSecsSinceEpoch()), passScore);
    passLine->append(double(to.toMSecsSinceEpoch()), passScore);
    passLine->setPen(QPen(kPassColour, 2, Qt::DashLine));
    attach(passLine);
    spoken << passLine->name();
    m_chart->setAccessibleDescription(QStringLiteral("%1, scores out of 1000, oldest first. ").arg(chart->title())
                                      + spoken.join(QStringLiteral(". ")));
}

void ProgressWindow::showReadiness(QList<Readiness> rows)
{
    // takeAt(0) runs until the layout is empty. A spacer item has no widget, and deleting a null
    // pointer does nothing.
    while (QLayoutItem *item = m_readinessGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The row maps are cleared with the grid, so expanding a category afterwards fills its
    // objectives again.
    m_objectiveRow.clear();
    m_objectivesFilled.clear();
    if (rows.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No answers recorded yet."));
        // The placeholder spans all five columns.
        m_readinessGrid->addWidget(none, 0, 0, 1, 5);
    }
    // Judged categories weakest first, then those too early to judge.
    std::stable_sort(rows.begin(), rows.end(), [](const Readiness &a, const Readiness &b) {
        // Judged rows come first, weakest percent first. Rows not yet judged come after, those
        // with the most answers first.
        if (a.judged != b.judged)
            return a.judged;
        return a.judged ? a.percent < b.percent : a.answered > b.answered;
    });
    int gridRow = 0;
    for (const Readiness &r : rows) {
        const QString name = r.description.isEmpty() ? QStringLiteral("Category %1").arg(r.category + 1) : r.description;
        // The category number becomes the suffix of the row's object names, such as
        // barReadiness_3.
        addReadinessRow(gridRow, name, r, QString::number(r.category), false);
        const auto objectives = std::count_if(m_objectives.cbegin(), m_objectives.cend(),
                                              [&r](const practice::SyllabusObjective &o) { return o.category == r.category; });
        if (objectives > 0) {
            // Its objectives go in the rows below, filled when first shown.
            auto *expand = new QToolButton;
            expand->setObjectName(QStringLiteral("cmdObjectives_%1").arg(r.category));
            expand->setCheckable(true);
            expand->setArrowType(Qt::RightArrow);
            expand->setAutoRaise(true);
            expand->setAccessibleName(QStringLiteral("Objectives of %1").arg(name));
            expand->setToolTip(QStringLiteral("Shows how ready you are in each objective of %1").arg(name));
            connect(expand, &QToolButton::toggled, this, [this, expand, category = r.category](bool shown) {
                expand->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
                showObjectives(category, shown);
            });
            m_readinessGrid->addWidget(expand, gridRow, 0);
            // The first objective's title row directly follows the category's own row.
            m_objectiveRow.insert(r.category, gridRow + 1);
        }
        // A category with three objectives at row 0 takes rows 0 to 6, so the next category starts
        // at row 7.
        gridRow += 1 + 2 * int(objectives); // an objective's title has a row of its own
    }
    // An empty stretching row after the last one keeps the rows packed at the top of the scroll
    // area.
    m_readinessGrid->setRowStretch(gridRow + 1, 1);
}

void ProgressWindow::addReadinessRow(int gridRow, const QString &name, const Readiness &r, const QString &id,
                                     bool objective)
{
    // "not answered yet" applies only to objectives; a category with no answers reads "too early
    // to judge".
    const QString verdict = r.answered == 0 && objective ? QStringLiteral("not answered yet")
                            : !r.judged                  ? QStringLiteral("too early to judge")
                            : r.ready                    ? QStringLiteral("ready")
                                                         : QStringLiteral("not yet");
    auto *label = new QLabel(name);
    label->setWordWrap(true);
    if (objective) // a long title gets the whole width, its figures the row below
        label->setIndent(12);
    // An objective's bar, count and verdict go on the row below its title; a category keeps
    // everything on one row.
    const int figuresRow = objective ? gridRow + 1 : gridRow;
    auto *bar = new ReadinessBar;
    bar->setObjectName(QStringLiteral("barReadiness_%1").arg(id));
    bar->setRange(0, 100);
    bar->setMinimumWidth(90);
    // A bar that is not judged shows empty, with no text, and is disabled, so it does not suggest
    // a 0 % verdict.
    bar->setValue(r.judged ? r.percent : 0);
    bar->setFormat(r.judged ? QStringLiteral("%p %") : QString());
    bar->setTextVisible(r.judged);
    bar->setEnabled(r.judged);
    // Objective bars are three quarters of the normal height, which sets them apart from the
    // category bars.
    if (objective)
        bar->setMaximumHeight(bar->sizeHint().height() * 3 / 4);
    bar->setAccessibleName(QStringLiteral("Readiness: %1").arg(name));
    bar->setAccessibleDescription(
        r.judged ? QStringLiteral("%1 % right (%2 of %3 answers); %4 % needed: %5")
                       .arg(r.percent)
                       .arg(r.right)
                       .arg(r.answered)
                       .arg(kReadyPercent)
                       .arg(verdict)
                 : QStringLiteral("%1 so far, %2 needed: %3")
                       .arg(counted(r.answered, "answer", "answers"))
                       .arg(kMinimumAnswers)
                       .arg(verdict));
    label->setBuddy(bar);
    auto *counts = new QLabel(r.judged ? QStringLiteral("%1 of %2").arg(r.right).arg(r.answered)
                                       : counted(r.answered, "answer", "answers"));
    counts->setObjectName(QStringLiteral("lblAnswers_%1").arg(id));
    auto *state = new QLabel(verdict);
    state->setObjectName(QStringLiteral("lblReadiness_%1").arg(id));
    QFont bold = state->font();
    // The verdict is bold only when the row is ready.
    bold.setBold(r.ready);
    state->setFont(bold);
    // An objective's title spans columns 1 to 4 on its own row; a category's name takes column 1
    // only.
    if (objective)
        m_readinessGrid->addWidget(label, gridRow, 1, 1, 4);
    else
        m_readinessGrid->addWidget(label, gridRow, 1);
    m_readinessGrid->addWidget(bar, figuresRow, 2);
    m_readinessGrid->addWidget(counts, figuresRow, 3);
    m_readinessGrid->addWidget(state, figuresRow, 4);
}

void ProgressWindow::showObjectives(int category, bool shown)
{
    // -1 for a category with no objective rows, which has no expand button either.
    const int first = m_objectiveRow.value(category, -1);
    if (first < 0)
        return;
    // Objectives are read once per category, on the first expand; collapsing and expanding again
    // only shows or hides the rows already made.
    if (!m_objectivesFilled.contains(category)) {
        QString error;
        QHash<QString, Readiness> readiness;
        // A fresh store with a one-second busy timeout. On failure a dialog is shown and the
        // category stays unfilled, so the next expand tries again.
        HistoryStore store(historyFilePath(), 1000);
        if (store.open(&error))
            readiness = categoryObjectiveReadiness(store, editionName(), candidate(), category, m_objectives, m_questions,
                                                   &error);
        if (!error.isEmpty()) {
            tell(error);
            return;
        }
        int row = first;
        for (const practice::SyllabusObjective &o : std::as_const(m_objectives)) {
            if (o.category != category)
                continue;
            // An objective missing from the result gets a default-constructed Readiness.
            addReadinessRow(row, o.title, readiness.value(o.key), o.key, true);
            row += 2;
        }
        // Holds the row after the last objective row, which ends the range shown or hidden below.
        m_objectivesFilled.insert(category, row);
    }
    // Only columns 1 to 4 are toggled, since column 0 of these rows is empty; the expand button
    // sits on the category's own row.
    for (int row = first; row < m_objectivesFilled.value(category); ++row)
        for (int column = 1; column < 5; ++column)
            if (QLayoutItem *cell = m_readinessGrid->itemAtPosition(row, column); cell && cell->widget())
                cell->widget()->setVisible(shown);
}

// The class line shows what waits for the class server and why, and how
// the reading of other seats' attempts went; hidden on a seat without a class.
void ProgressWindow::showClassStatus()
{
    const classroom::ClassSender &sender = classroom::classSender();
    // A seat without a class keeps its attempts queued in case it joins one;
    // that is no news to its candidate.
    if (!sender.isConnectedSeat()) {
        m_classBox->hide();
        return;
    }
    QStringList lines;
    // What the sender says about the attempts waiting in the outbox, if anything.
    if (const QString waiting = sender.statusText(); !waiting.isEmpty())
        lines << waiting;
    // The state of the fetch is given when there is one. The default line about sending is added
    // only when nothing else is to be said.
    if (sender.isFetching())
        lines << QStringLiteral("Reading your attempts on other seats from the class server at %1...")
                     .arg(sender.settings().where());
    else if (!sender.fetchFailure().isEmpty())
        lines << QStringLiteral("Your attempts on other seats could not be read from the class server: %1.")
                     .arg(sender.fetchFailure());
    else if (lines.isEmpty())
        lines << QStringLiteral("This seat sends its attempts to the class server at %1; your attempts on other seats "
                                "are shown too.")
                     .arg(sender.settings().where());
    m_classText->setText(lines.join(QLatin1Char('\n')));
    m_classBox->show();
    // Send Now shows only while attempts are waiting. It is disabled while a password is needed or
    // a send is already under way.
    m_sendNow->setVisible(sender.waiting() > 0);
    m_sendNow->setEnabled(!sender.needsPassword() && !sender.isSending());
}

// Attempts that came from the class server show at once.
void ProgressWindow::classFetched(int added, const QString &)
{
    // The window reloads only if the fetch added something and the window has already loaded; a
    // fetch during loading is covered by onLoad's own refresh.
    if (added > 0 && isLoaded())
        refresh();
}

void ProgressWindow::openClassWindow()
{
    // The dialog deletes itself on close. When it finishes, the seat's own attempts are fetched
    // again with the settings it left, and the class line is redrawn.
    auto *dialog = new ClassWindow(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] {
        classroom::classSender().fetchOwn(editionName());
        showClassStatus();
    });
    dialog->open();
}

// Says in the window what failed and what can help: trying again where it
// can pass, starting a new history (the old file kept) where it cannot.
void ProgressWindow::showFailure(Failure failure, const QString &error)
{
    // None is turned into Other, so a failure shown here always leaves actions disabled through
    // m_failure.
    m_failure = failure == Failure::None ? Failure::Other : failure;
    m_hasAttempts = false;
    clearAll();
    QString advice;
    switch (m_failure) {
    case Failure::Busy:
        advice = QStringLiteral("Another program is using the file. Try again in a moment.");
        break;
    case Failure::Full:
        advice = QStringLiteral("The disk is full. Make room on it, then try again.");
        break;
    case Failure::Damaged:
        advice = QStringLiteral("The file is damaged or is no progress history. It can be moved aside (kept under a name "
                                "with today's date) and a new, empty history started.");
        break;
    case Failure::Newer:
        advice = QStringLiteral("Use that version to see it, or move it aside (kept under a name with today's date) and "
                                "start a new, empty history.");
        break;
    case Failure::Missing:
        advice = QStringLiteral("Until a new history is started, exams are not recorded.");
        break;
    default:
        advice = QStringLiteral("Check that the file and its folder can be read and written.");
        break;
    }
    m_failureText->setText(error + QLatin1Char(' ') + advice);
    // Try Again is offered only where retrying may pass (busy or full). Starting anew is offered
    // for a damaged file, a newer schema or a missing file.
    m_retryRead->setVisible(m_failure == Failure::Busy || m_failure == Failure::Full);
    m_startNew->setVisible(m_failure == Failure::Damaged || m_failure == Failure::Newer || m_failure == Failure::Missing);
    // A missing file has nothing to move aside, so the plain caption is used.
    m_startNew->setText(m_failure == Failure::Missing ? QStringLiteral("Start a New History")
                                                      : QStringLiteral("Move Aside and Start Anew"));
    m_startNew->setAccessibleName(m_startNew->text());
    m_summary->hide();
    m_failureBox->show();
    enableActions();
}

void ProgressWindow::clearAll()
{
    // Clearing the names first also resets m_filling's refill, so no refresh is started while the
    // window is being emptied.
    showCandidates({}, {});
    m_attemptModel->show({}, {}, 0);
    showChart({});
    showReadiness({});
    m_summary->clear();
}

void ProgressWindow::startNewHistory()
{
    const QString path = historyFilePath();
    // A Missing failure, or a file that is not there, skips moving aside. Otherwise the unusable
    // file is renamed first, and a failed rename stops before anything new is made.
    if (m_failure != Failure::Missing && QFileInfo::exists(path)) {
        QString error;
        const QString kept = HistoryStore::moveAside(path, QDate::currentDate(), &error);
        if (kept.isEmpty()) {
            tell(error);
            return;
        }
        tell(QStringLiteral("The history that could not be used was kept as %1. A new, empty history starts now.")
                 .arg(QDir::toNativeSeparators(kept)),
             false);
    }
    HistoryStore store(path);
    QString error;
    // recreate lets the store make a file it had opened before and which is now gone.
    if (!store.open(&error, true)) {
        showFailure(store.failure(), error);
        return;
    }
    refresh(true);
}

// The exam of the latest attempt is the likeliest one to retake.
void ProgressWindow::chooseRetakeExam(const AttemptRecord &latest)
{
    // An exam that is not in the list leaves the current choice as it is.
    const int index = m_retakeExam->findData(latest.exam);
    if (index >= 0)
        m_retakeExam->setCurrentIndex(index);
}

void ProgressWindow::exportCsv()
{
    const QString chosen = platform::dialogs().saveFileName(
        QStringLiteral("Export CSV"), QDir(documentsFolder()).filePath(QStringLiteral("progress.csv")),
        QStringLiteral("CSV files (*.csv)"));
    if (chosen.isEmpty())
        return;
    QString path = chosen;
    // .csv is added when it is missing, so "report" becomes "report.csv". That path then differs
    // from the chosen name and is asked about below if it exists.
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    const QStringList paths = exportPaths(path);
    // The file chooser asked about the name it returned; every other file
    // that would be replaced is asked about here.
    QStringList replaced;
    // Comparing with the chosen name, not the adjusted path, means the chooser's own confirmation
    // counts only for the exact name it returned.
    for (const QString &file : paths)
        if (file != chosen && QFileInfo::exists(file))
            replaced << QDir::toNativeSeparators(file);
    if (!replaced.isEmpty()) {
        const QString question = replaced.size() == 1
            ? QStringLiteral("%1 already exists. Replace it?").arg(replaced.first())
            : QStringLiteral("These files already exist: %1. Replace them?").arg(replaced.join(QStringLiteral(", ")));
        // No is the default answer, so pressing Enter replaces nothing.
        if (platform::dialogs().message(question, platform::Buttons::YesNo, platform::Icon::Warning, {},
                                        platform::Answer::No)
            != platform::Answer::Yes)
            return;
    }
    HistoryStore store(historyFilePath());
    if (!openStore(store))
        return;
    QString error;
    // A long history takes a moment or two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool exported = exportHistory(store, editionName(), path, &error);
    QApplication::restoreOverrideCursor();
    if (!exported) {
        tell(QStringLiteral("The history could not be exported. %1").arg(error));
        return;
    }
    tell(QStringLiteral("The attempts were saved to %1, their categories to %2 and their questions to %3.")
             .arg(QDir::toNativeSeparators(paths[0]), QDir::toNativeSeparators(paths[1]), QDir::toNativeSeparators(paths[2])),
         false);
}

void ProgressWindow::deleteHistory()
{
    // The number of names in the chooser, so the question can say how many candidates lose their
    // attempts.
    const int candidates = m_candidates->count();
    QString question = candidates > 1
        ? QStringLiteral("Delete every recorded attempt of all %1 candidates? This cannot be undone.").arg(candidates)
        : QStringLiteral("Delete every recorded attempt? This cannot be undone.");
    const classroom::ClassSender &sender = classroom::classSender();
    if (sender.isConnectedSeat())
        question += QStringLiteral("\n\nOnly the history on this computer is deleted: the class server keeps the attempts "
                                   "sent to it, and yours show here again while this seat is connected to it.");
    // The count of attempts still waiting is taken from the sender when the question is asked.
    if (sender.waiting() > 0)
        question += QStringLiteral("\n\n%1 not sent to the class server yet will never reach it.")
                        .arg(sender.waiting() == 1 ? QStringLiteral("1 attempt")
                                                   : QStringLiteral("%1 attempts").arg(sender.waiting()));
    const auto answer =
        platform::dialogs().message(question, platform::Buttons::YesNo, platform::Icon::Warning, {}, platform::Answer::No);
    if (answer != platform::Answer::Yes)
        return;
    HistoryStore store(historyFilePath());
    if (!openStore(store))
        return;
    QString error;
    // The window reloads whether or not the delete succeeded, so it shows what is actually left.
    if (!store.deleteHistory(editionName(), &error))
        tell(error);
    refresh();
}

void ProgressWindow::retake(RetakeKind kind)
{
    // Checked first so that a busy session gets its own message, with no history being opened.
    if (examSession().isBusy()) {
        tell(ExamSession::busyMessage(), false);
        return;
    }
    // Any other reason an exam cannot start now is shown as a warning.
    if (const QString refusal = examStartRefusal(); !refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    const int exam = m_retakeExam->currentData().toInt();
    HistoryStore store(historyFilePath());
    if (!openStore(store))
        return;
    RetakeChoice choice;
    QString error;
    // chooseRetake fills choice with the question IDs, the minutes, the counts of wrong and
    // unanswered questions, and the candidate.
    if (!chooseRetake(store, platform::databasePath(), candidate(), exam, kind, &choice, &error)) {
        tell(QStringLiteral("The questions to retake could not be found. %1").arg(error));
        return;
    }
    const bool flagged = kind == RetakeKind::Flagged;
    if (choice.questionIds.isEmpty()) {
        tell(flagged ? QStringLiteral("There is nothing to retake for %1: no question was flagged for review in its last "
                                      "attempt.")
                           .arg(examName(exam))
                     : QStringLiteral("There is nothing to retake for %1: no question of it was answered wrongly or left "
                                      "unanswered in its last three attempts.")
                           .arg(examName(exam)),
             false);
        return;
    }
    // The wording follows the counts: only wrong, only unanswered, or both.
    QString which;
    if (flagged)
        which = QStringLiteral("that you flagged for review in its last attempt");
    else if (choice.leftUnanswered == 0)
        which = QStringLiteral("that you answered wrongly in its last three attempts");
    else if (choice.answeredWrongly == 0)
        which = QStringLiteral("that you left unanswered in its last three attempts");
    else
        which = QStringLiteral("that you answered wrongly or left unanswered in its last three attempts");
    const auto answer = platform::dialogs().message(
        QStringLiteral("Retake %1 of %2 %3? You will have %4.")
            .arg(counted(choice.questionIds.size(), "question", "questions"), examName(exam), which,
                 counted(choice.minutes, "minute", "minutes")),
        platform::Buttons::YesNo, platform::Icon::Question, {}, platform::Answer::Yes);
    if (answer != platform::Answer::Yes)
        return;
    // The exam may have started while the question was open.
    RetakePlan plan;
    plan.exam = exam;
    plan.questionIds = choice.questionIds;
    plan.minutes = choice.minutes;
    // A refusal text from the session is shown as information, and the window stays open.
    if (QString busy; !examSession().prepareRetake(plan, choice.candidate, &busy)) {
        tell(busy, false);
        return;
    }
    // The exam takes the screen as the instructions dialog's OK would leave it.
    if (ui::openExamWindow())
        closeWindow();
}

// No retake while an exam runs or its results are on screen; once the
// session is over the window shows the attempt it added, of the candidate
// who took it.
void ProgressWindow::followSession()
{
    enableActions();
    // refresh(true) picks the name used last, which is the candidate who just took the exam.
    if (examSession().phase() == ExamSession::Phase::Idle && isLoaded())
        refresh(true);
}

// The window goes with what it read; the next opening reads afresh.
void ProgressWindow::closeWindow() { ui::windows().discard(objectName()); }
