/*
 * Builds the exam overview: a counts label, a time-left label, three filter options and a
 * three-column table of the exam window's questions. Each loading copies questionStates from the
 * Form211 window into m_questions, and showRows rebuilds the table from that copy by the checked
 * filter. Each row stores its question's zero-based exam row in the first cell's UserRole data,
 * and Go to Question, a double-click or Return sends that stored row to the exam window, not the
 * table row. Go to Question and End Exam both unload this window before calling the exam window.
 * The time label follows the exam's timeLeftChanged signal for as long as both exist.
 */
#include "exam/overview_window.h"

#include "exam/exam_window.h"
#include "platform/message_box.h"
#include "shell/accessible_text.h"
#include "shell/screen_placement.h"
#include "shell/window_registry.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

enum Filter { All, NotAnswered, Flagged };

// Any other id shows every question, including the -1 that checkedId gives when no option is
// checked. Not answered covers every state except Answered.
bool shownBy(int filter, const QuestionState &question)
{
    switch (filter) {
    case NotAnswered:
        return question.state != AnswerState::Answered;
    case Flagged:
        return question.flagged;
    default:
        return true;
    }
}

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

QStandardItem *cell(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

frmOverview::frmOverview() : FormBase(QStringLiteral("frmOverview"), Placement::Normal)
{
    setWindowTitle(QStringLiteral("Exam Overview"));
    setWindowModality(Qt::ApplicationModal);
    // Read as a dialog: a screen reader says its counts and the time left as it opens.
    setAccessibleRole(this, QAccessible::Dialog);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_counts = new QLabel;
    m_counts->setObjectName(QStringLiteral("lblCounts"));
    m_counts->setTextFormat(Qt::PlainText);
    auto *timeCaption = new QLabel(QStringLiteral("Time Left"));
    m_timeLeft = new QLabel;
    m_timeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    m_timeLeft->setAccessibleName(QStringLiteral("Time Left"));
    QFont bold = m_timeLeft->font();
    bold.setBold(true);
    m_timeLeft->setFont(bold);
    top->addWidget(m_counts, 1);
    top->addWidget(timeCaption);
    top->addWidget(m_timeLeft);
    layout->addLayout(top);
    layout->addLayout(setupFilters());

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("grdQuestions"));
    m_table->setAccessibleName(QStringLiteral("Questions"));
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Question"), QStringLiteral("State"), QStringLiteral("Flag")});
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumSize(420, 320);
    // doubleClicked passes an index that goToQuestion takes no argument for; goToQuestion reads
    // the table's current index instead.
    connect(m_table, &QTableView::doubleClicked, this, &frmOverview::goToQuestion);
    layout->addWidget(m_table, 1);
    layout->addLayout(setupButtons());
}

QLayout *frmOverview::setupFilters()
{
    auto *row = new QHBoxLayout;
    // The button ids are the Filter values, so checkedId in showRows is the filter itself.
    m_filters = new QButtonGroup(this);
    const struct {
        const char *name;
        const char *caption;
        int filter;
    } filters[] = {{"optAll", "All", All}, {"optNotAnswered", "Not answered", NotAnswered}, {"optFlagged", "Flagged", Flagged}};
    for (const auto &f : filters) {
        auto *option = new QRadioButton(QString::fromUtf8(f.caption));
        option->setObjectName(QString::fromUtf8(f.name));
        m_filters->addButton(option, f.filter);
        row->addWidget(option);
    }
    m_filters->button(All)->setChecked(true);
    // Every click on a filter rebuilds the table from the copy taken at load, without asking the
    // exam window again.
    connect(m_filters, &QButtonGroup::idClicked, this, &frmOverview::showRows);
    row->addStretch(1);
    return row;
}

QLayout *frmOverview::setupButtons()
{
    auto *row = new QHBoxLayout;
    auto *go = button("cmdGoTo", QStringLiteral("&Go to Question"));
    auto *end = button("cmdEndExam", QStringLiteral("&End Exam"));
    auto *close = button("cmdClose", QStringLiteral("&Close"));
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &frmOverview::goToQuestion);
    connect(end, &QPushButton::clicked, this, &frmOverview::endExam);
    connect(close, &QPushButton::clicked, this, &frmOverview::closeOverview);
    row->addWidget(go);
    row->addStretch(1);
    row->addWidget(end);
    row->addWidget(close);
    return row;
}

// Null when the registry finds no Form211 window or finds a window of another class.
Form211 *frmOverview::exam() const { return qobject_cast<Form211 *>(windows().find(QStringLiteral("Form211"))); }

void frmOverview::onLoad()
{
    Form211 *exam = this->exam();
    // There is nothing to show without an exam window, so the registry discards this window and
    // loading stops.
    if (!exam) {
        windows().discard(objectName());
        return;
    }
    QString error;
    m_questions = exam->questionStates(&error);
    // A failed read still opens the window, after the warning, with whatever list came back.
    if (!error.isEmpty())
        platform::dialogs().message(error, platform::Buttons::Ok, platform::Icon::Warning);
    m_timeLeft->setText(exam->timeLeftText());
    // UniqueConnection stops repeated loadings from connecting the same signal to the label once
    // more each time.
    connect(exam, &Form211::timeLeftChanged, m_timeLeft, &QLabel::setText, Qt::UniqueConnection);
    // Each opening resets the filter to All, so table rows line up with exam rows; the currentRow
    // selection below relies on that.
    m_filters->button(All)->setChecked(true);
    showRows();
    // The counts cover every drawn question, whatever the filter shows.
    const QString counts = countsText(countStates(m_questions));
    m_counts->setText(counts);
    m_counts->setAccessibleDescription(counts);
    // Start on the question the exam window shows.
    const int onScreen = exam->currentRow();
    // The range check skips the selection when the exam's row falls outside the table, e.g. row 7
    // with no rows after a failed read.
    if (onScreen >= 0 && onScreen < m_model->rowCount())
        m_table->selectRow(onScreen);
    placeOnScreen(this, exam);
    m_table->setFocus();
}

void frmOverview::showRows()
{
    const int filter = m_filters->checkedId();
    // Rebuilding drops the selection, so the first row left is selected again below.
    m_model->removeRows(0, m_model->rowCount());
    for (const QuestionState &question : std::as_const(m_questions)) {
        if (!shownBy(filter, question))
            continue;
        QList<QStandardItem *> row{cell(QStringLiteral("Question %1").arg(question.number)),
                                   cell(answerStateText(question.state)),
                                   cell(question.flagged ? QStringLiteral("Flagged") : QString())};
        // "Question 5" stores 4 here, even when a filter shows it as the table's second row.
        row.first()->setData(question.number - 1, Qt::UserRole);
        m_model->appendRow(row);
    }
    m_table->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        m_table->selectRow(0);
}

int frmOverview::chosenRow() const
{
    const QModelIndex current = m_table->currentIndex();
    // No current index, e.g. under Flagged with nothing flagged, gives -1, which goToQuestion
    // ignores.
    if (!current.isValid())
        return -1;
    return m_model->item(current.row(), 0)->data(Qt::UserRole).toInt();
}

void frmOverview::goToQuestion()
{
    const int row = chosenRow();
    Form211 *exam = this->exam();
    if (row < 0 || !exam)
        return;
    // The application-modal overview is unloaded before the exam window shows the chosen question.
    closeOverview();
    exam->goToQuestion(row);
}

void frmOverview::endExam()
{
    // The exam pointer is taken before unloading; endExam may then keep the exam open for unsaved
    // answers, with the overview already gone.
    Form211 *exam = this->exam();
    closeOverview();
    if (exam)
        exam->endExam();
}

void frmOverview::closeOverview() { unload(); }

void frmOverview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToQuestion();
        break;
    case Qt::Key_Escape:
        closeOverview();
        break;
    default:
        FormBase::keyPressEvent(event);
    }
}
