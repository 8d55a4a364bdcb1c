#include "results/progress_window.h"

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
#include "results/progress_export.h"
#include "shell/screen_placement.h"
#include "shell/window_registry.h"

#include <QComboBox>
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
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QGraphicsLayout>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace quizdesk;
using namespace quizdesk::history;

namespace {

const char *const kColumns[] = {"Date", "Exam", "Name", "Score", "Result", "Time Used", "Assisted"};

// A readiness bar with the line a category has to reach drawn across it.
class ReadinessBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QProgressBar::paintEvent(event);
        QPainter painter(this);
        const int x = rect().left() + rect().width() * kReadyPercent / 100;
        painter.setPen(QPen(QColor(0xB0, 0x20, 0x20), 2));
        painter.drawLine(x, rect().top(), x, rect().bottom());
    }
};

// "1 question", "5 questions".
QString counted(qint64 count, const char *singular, const char *plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? singular : plural));
}

QString examName(int exam) { return QStringLiteral("Exam #%1").arg(exam); }

QString assistedText(const AttemptRecord &a) { return a.assisted() ? QStringLiteral("assisted") : QString(); }

// What the Assisted column's word stands for.
QString assistedDetail(const AttemptRecord &a)
{
    QStringList parts;
    if (a.showAnswerCount > 0)
        parts << QStringLiteral("Show Answer on %1").arg(counted(a.showAnswerCount, "question", "questions"));
    if (a.pauses > 0 || a.pausedSeconds > 0)
        parts << QStringLiteral("clock paused for %1").arg(clockText(a.pausedSeconds));
    return parts.join(QStringLiteral("; "));
}

QStandardItem *cell(const QString &text, const QString &detail = {})
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    if (!detail.isEmpty())
        item->setToolTip(detail);
    return item;
}

QPushButton *button(const char *name, const QString &caption, const QString &description)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromUtf8(name));
    b->setAccessibleName(caption);
    b->setAccessibleDescription(description);
    return b;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// Labels as short as the span allows: the time within a day, the day and
// month within a year, else the month and year.
QString axisDateFormat(const QDateTime &first, const QDateTime &last)
{
    const qint64 days = first.daysTo(last);
    if (days < 1)
        return QStringLiteral("hh:mm");
    if (days < 3)
        return QStringLiteral("d MMM hh:mm");
    if (days < 365)
        return QStringLiteral("d MMM");
    return QStringLiteral("MMM yyyy");
}

} // namespace

ProgressWindow::ProgressWindow() : FormBase(QStringLiteral("frmProgress"), Placement::Normal)
{
    setWindowTitle(QStringLiteral("Progress"));
    setFont(ui::fontFromTable({"MS Sans Serif", 9.75, false}, font()));
    auto *layout = new QVBoxLayout(this);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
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
    resize(std::min(1060, screen.width() - 20), std::min(700, screen.height() - 90));
    // The readiness rows need about 380 pixels whatever the width; the chart
    // takes the rest.
    const int readiness = std::max(380, width() * 2 / 5);
    lower->setSizes({std::max(320, width() - readiness), readiness});
}

QWidget *ProgressWindow::setupAttempts()
{
    m_attemptModel = new QStandardItemModel(0, int(std::size(kColumns)), this);
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        m_attemptModel->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kColumns[c]));
    m_attempts = new QTableView;
    m_attempts->setObjectName(QStringLiteral("grdAttempts"));
    m_attempts->setAccessibleName(QStringLiteral("Attempts"));
    m_attempts->setAccessibleDescription(
        QStringLiteral("Every recorded exam, newest first: date, exam, name, score, result, time used and whether it was assisted"));
    m_attempts->setModel(m_attemptModel);
    m_attempts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_attempts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_attempts->setSelectionMode(QAbstractItemView::SingleSelection);
    m_attempts->setTabKeyNavigation(false); // Tab moves on to the next control
    m_attempts->verticalHeader()->hide();
    m_attempts->horizontalHeader()->setStretchLastSection(true);
    m_attempts->setAlternatingRowColors(true);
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
    m_chart->chart()->layout()->setContentsMargins(0, 0, 0, 0);
    QLegend *legend = m_chart->chart()->legend();
    legend->setAlignment(Qt::AlignBottom);
    // Small enough that four entries fit under a chart on an 800-pixel screen.
    QFont legendFont = legend->font();
    legendFont.setPointSizeF(8);
    legend->setFont(legendFont);
    return m_chart;
}

QWidget *ProgressWindow::setupReadiness()
{
    auto *box = new QGroupBox(QStringLiteral("Readiness by category"));
    box->setObjectName(QStringLiteral("fraReadiness"));
    auto *boxLayout = new QVBoxLayout(box);
    auto *note = new QLabel(QStringLiteral("Share right over the last %1 questions of each category answered without "
                                           "Show Answer; %2\u00A0% is ready.")
                                .arg(kReadinessWindow)
                                .arg(kReadyPercent));
    note->setWordWrap(true);
    boxLayout->addWidget(note);
    m_readinessRows = new QWidget;
    m_readinessGrid = new QGridLayout(m_readinessRows);
    m_readinessGrid->setColumnStretch(1, 1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_readinessRows);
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
    for (int exam : currentEdition().examsOffered)
        m_retakeExam->addItem(examName(exam), exam);
    auto *retake = button("cmdRetake", QStringLiteral("Retake Wrong Answers"),
                          QStringLiteral("Starts an exam of the questions answered wrongly in the chosen exam's last "
                                         "three attempts"));
    auto *exportCsv = button("cmdExportCsv", QStringLiteral("Export CSV"),
                             QStringLiteral("Saves the attempts and their questions as two CSV files"));
    auto *deleteHistory = button("cmdDeleteHistory", QStringLiteral("Delete History"),
                                 QStringLiteral("Deletes every recorded attempt, after asking"));
    auto *close = button("cmdClose", QStringLiteral("Close"), QStringLiteral("Closes the Progress window"));
    connect(retake, &QPushButton::clicked, this, &ProgressWindow::retakeWrongAnswers);
    m_retake = retake;
    connect(&examSession(), &ExamSession::phaseChanged, this, &ProgressWindow::followSession);
    followSession();
    connect(exportCsv, &QPushButton::clicked, this, &ProgressWindow::exportCsv);
    connect(deleteHistory, &QPushButton::clicked, this, &ProgressWindow::deleteHistory);
    connect(close, &QPushButton::clicked, this, &ProgressWindow::closeWindow);
    row->addWidget(label);
    row->addWidget(m_retakeExam);
    row->addWidget(retake);
    row->addStretch(1);
    row->addWidget(exportCsv);
    row->addWidget(deleteHistory);
    row->addWidget(close);
    return row;
}

void ProgressWindow::onLoad()
{
    refresh();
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

void ProgressWindow::refresh()
{
    QList<AttemptRecord> attempts;
    QList<Readiness> readiness;
    HistoryStore store(historyFilePath());
    if (openStore(store)) {
        QString error;
        attempts = store.attempts(editionName(), &error);
        if (error.isEmpty())
            readiness = store.readiness(editionName(), &error);
        if (!error.isEmpty())
            tell(error);
    }
    m_summary->setText(attempts.isEmpty()
                           ? QStringLiteral("No exam has been recorded yet. Every exam appears here once its score "
                                            "sheet has been shown.")
                           : QStringLiteral("%1 recorded. Retakes are listed but kept out of the score trend.")
                                 .arg(counted(attempts.size(), "attempt", "attempts")));
    showAttempts(attempts);
    showChart(attempts);
    showReadiness(readiness);
    chooseRetakeExam(attempts);
}

void ProgressWindow::showAttempts(const QList<AttemptRecord> &attempts)
{
    m_attemptModel->removeRows(0, m_attemptModel->rowCount());
    const QLocale locale = QLocale::system();
    for (auto it = attempts.crbegin(); it != attempts.crend(); ++it) {
        const AttemptRecord &a = *it;
        const QString exam = a.retake ? examName(a.exam) + QStringLiteral(" retake") : examName(a.exam);
        QList<QStandardItem *> row{cell(locale.toString(a.ended, QLocale::ShortFormat)),
                                   cell(exam),
                                   cell(a.candidate),
                                   cell(a.finished ? QStringLiteral("%1/1000").arg(a.score) : QStringLiteral("-")),
                                   cell(!a.finished ? QStringLiteral("Not finished")
                                                    : a.passed ? QStringLiteral("Pass") : QStringLiteral("Fail")),
                                   cell(clockText(a.secondsUsed)),
                                   cell(assistedText(a), assistedDetail(a))};
        row.first()->setData(a.id, Qt::UserRole);
        m_attemptModel->appendRow(row);
    }
    m_attempts->resizeColumnsToContents();
}

// One line per exam over the attempts that are not retakes, and the pass
// mark across the whole span.
void ProgressWindow::showChart(const QList<AttemptRecord> &attempts)
{
    QChart *chart = m_chart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis); // the chart lets go of it but does not delete it
        delete axis;
    }

    QMap<int, QLineSeries *> byExam;
    QDateTime first, last;
    QStringList spoken;
    for (const AttemptRecord &a : attempts) {
        if (a.retake || !a.finished)
            continue;
        QLineSeries *&series = byExam[a.exam];
        if (!series) {
            series = new QLineSeries;
            series->setName(examName(a.exam));
            series->setPointsVisible(true);
        }
        series->append(double(a.ended.toMSecsSinceEpoch()), a.score);
        first = first.isValid() ? std::min(first, a.ended) : a.ended;
        last = last.isValid() ? std::max(last, a.ended) : a.ended;
    }
    if (!first.isValid())
        first = last = QDateTime::currentDateTime();
    // Room on either side so that the first and last points are not drawn on
    // the frame; a single moment still needs a span to draw against.
    const qint64 span = first.secsTo(last);
    const qint64 margin = span == 0 ? 1800 : std::max<qint64>(span / 12, 60);
    first = first.addSecs(-margin);
    last = last.addSecs(margin);
    auto *axisX = new QDateTimeAxis;
    axisX->setFormat(axisDateFormat(first, last));
    axisX->setRange(first, last);
    axisX->setTickCount(4);
    axisX->setLabelsVisible(!byExam.isEmpty()); // no times to show before the first exam
    auto *axisY = new QValueAxis;
    axisY->setRange(0, 1000);
    axisY->setTickCount(6);
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    for (QLineSeries *series : byExam) {
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        QStringList scores;
        for (const QPointF &point : series->points())
            scores << QString::number(int(point.y()));
        spoken << QStringLiteral("%1: %2").arg(series->name(), scores.join(QStringLiteral(", ")));
    }
    const int passScore = currentEdition().passScore;
    auto *passLine = new QLineSeries;
    passLine->setName(QStringLiteral("Pass mark %1").arg(passScore));
    passLine->append(double(first.toMSecsSinceEpoch()), passScore);
    passLine->append(double(last.toMSecsSinceEpoch()), passScore);
    passLine->setPen(QPen(QColor(0xB0, 0x20, 0x20), 2, Qt::DashLine));
    chart->addSeries(passLine);
    passLine->attachAxis(axisX);
    passLine->attachAxis(axisY);
    spoken << passLine->name();
    m_chart->setAccessibleDescription(QStringLiteral("Scores out of 1000, oldest first. ") + spoken.join(QStringLiteral(". ")));
}

void ProgressWindow::showReadiness(const QList<Readiness> &rows)
{
    while (QLayoutItem *item = m_readinessGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (rows.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No answers recorded yet."));
        m_readinessGrid->addWidget(none, 0, 0, 1, 4);
    }
    for (int i = 0; i < rows.size(); ++i) {
        const Readiness &r = rows[i];
        const QString name = r.description.isEmpty() ? QStringLiteral("Category %1").arg(r.category + 1) : r.description;
        const QString verdict = r.ready ? QStringLiteral("ready") : QStringLiteral("not yet");
        auto *label = new QLabel(name);
        label->setWordWrap(true);
        auto *bar = new ReadinessBar;
        bar->setObjectName(QStringLiteral("barReadiness_%1").arg(r.category));
        bar->setRange(0, 100);
        bar->setValue(r.percent);
        bar->setFormat(QStringLiteral("%p %"));
        bar->setAccessibleName(QStringLiteral("Readiness: %1").arg(name));
        bar->setAccessibleDescription(QStringLiteral("%1 % right (%2 of %3 answers); %4 % needed: %5")
                                          .arg(r.percent)
                                          .arg(r.right)
                                          .arg(r.answered)
                                          .arg(kReadyPercent)
                                          .arg(verdict));
        label->setBuddy(bar);
        auto *counts = new QLabel(QStringLiteral("%1 of %2").arg(r.right).arg(r.answered));
        auto *state = new QLabel(verdict);
        state->setObjectName(QStringLiteral("lblReadiness_%1").arg(r.category));
        QFont bold = state->font();
        bold.setBold(r.ready);
        state->setFont(bold);
        m_readinessGrid->addWidget(label, i, 0);
        m_readinessGrid->addWidget(bar, i, 1);
        m_readinessGrid->addWidget(counts, i, 2);
        m_readinessGrid->addWidget(state, i, 3);
    }
    m_readinessGrid->setRowStretch(int(rows.size()) + 1, 1);
}

// The exam of the latest attempt is the likeliest one to retake.
void ProgressWindow::chooseRetakeExam(const QList<AttemptRecord> &attempts)
{
    if (attempts.isEmpty())
        return;
    const int index = m_retakeExam->findData(attempts.last().exam);
    if (index >= 0)
        m_retakeExam->setCurrentIndex(index);
}

void ProgressWindow::exportCsv()
{
    QString path = platform::dialogs().saveFileName(QStringLiteral("Export CSV"),
                                                    QDir(documentsFolder()).filePath(QStringLiteral("progress.csv")),
                                                    QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    HistoryStore store(historyFilePath());
    if (!openStore(store))
        return;
    QString error;
    if (!exportHistory(store, editionName(), path, &error)) {
        tell(QStringLiteral("The history could not be exported. %1").arg(error));
        return;
    }
    tell(QStringLiteral("The attempts were saved to %1 and their questions to %2.")
             .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(questionsPathFor(path))),
         false);
}

void ProgressWindow::deleteHistory()
{
    const auto answer = platform::dialogs().message(
        QStringLiteral("Delete every recorded attempt? This cannot be undone."), platform::Buttons::YesNo,
        platform::Icon::Warning, {}, platform::Answer::No);
    if (answer != platform::Answer::Yes)
        return;
    HistoryStore store(historyFilePath());
    if (!openStore(store))
        return;
    QString error;
    if (!store.deleteHistory(editionName(), &error))
        tell(error);
    refresh();
}

void ProgressWindow::retakeWrongAnswers()
{
    if (examSession().isBusy()) {
        tell(ExamSession::busyMessage(), false);
        return;
    }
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
    if (!chooseRetake(store, platform::databasePath(), exam, &choice, &error)) {
        tell(QStringLiteral("The questions to retake could not be found. %1").arg(error));
        return;
    }
    if (choice.questionIds.isEmpty()) {
        tell(QStringLiteral("There is nothing to retake for %1: no question of it was answered wrongly in its last "
                            "three attempts.")
                 .arg(examName(exam)),
             false);
        return;
    }
    const auto answer = platform::dialogs().message(
        QStringLiteral("Retake %1 of %2 that you answered wrongly in its last three attempts? You will have %3.")
            .arg(counted(choice.questionIds.size(), "question", "questions"), examName(exam),
                 counted(choice.minutes, "minute", "minutes")),
        platform::Buttons::YesNo, platform::Icon::Question, {}, platform::Answer::Yes);
    if (answer != platform::Answer::Yes)
        return;
    // The exam may have started while the question was open.
    if (QString busy; !examSession().prepareRetake({exam, choice.questionIds, choice.minutes}, choice.candidate, &busy)) {
        tell(busy, false);
        return;
    }
    // The exam takes the screen as the instructions dialog's OK would leave it.
    if (ui::openExamWindow())
        closeWindow();
}

// No retake while an exam runs or its results are on screen; once the
// session is over the window shows the attempt it added.
void ProgressWindow::followSession()
{
    const bool busy = examSession().isBusy();
    m_retake->setEnabled(!busy);
    m_retake->setToolTip(busy ? ExamSession::busyMessage() : QString());
    if (examSession().phase() == ExamSession::Phase::Idle && isLoaded())
        refresh();
}

void ProgressWindow::closeWindow() { ui::windows().unload(objectName()); }
