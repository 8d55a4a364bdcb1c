#include "exam/practice_window.h"

#include "editions/edition.h"
#include "exam/attempt_log.h"
#include "exam/exam_launch.h"
#include "exam/exam_session.h"
#include "exam/exam_state.h"
#include "exam/exam_statements.h"
#include "platform/clock.h"
#include "platform/data_location.h"
#include "platform/message_box.h"
#include "platform/random_source.h"
#include "results/history_recorder.h"
#include "results/objective_readiness.h"
#include "results/readiness_rule.h"
#include "shell/screen_placement.h"
#include "shell/window_registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

constexpr int kDefaultCount = 20;
constexpr int kKeyRole = Qt::UserRole;

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

// "14 questions · 58 %", "14 questions · not answered yet", "14 questions · 5 answers, too few to judge"
QString rowText(int questions, const history::Readiness *readiness)
{
    const QString count = counted(questions, "question", "questions");
    if (!readiness || readiness->answered == 0)
        return count + QStringLiteral(" · not answered yet");
    if (!history::canJudge(*readiness))
        return count + QStringLiteral(" · %1, too few to judge").arg(counted(readiness->answered, "answer", "answers"));
    return count + QStringLiteral(" · %1 %").arg(readiness->percent);
}

} // namespace

frmPractice::frmPractice() : FormBase(QStringLiteral("frmPractice"), Placement::Normal)
{
    setWindowTitle(QStringLiteral("Custom Practice"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(setupChoices(), 1);
    layout->addLayout(setupButtons());
    resize(720, 640);
}

QLayout *frmPractice::setupChoices()
{
    auto *form = new QFormLayout;
    m_name = named(new QLineEdit, "txtName");
    m_name->setMaxLength(80);
    form->addRow(QStringLiteral("Name"), m_name);
    connect(m_name, &QLineEdit::editingFinished, this, &frmPractice::candidateChanged);

    auto *exams = new QHBoxLayout;
    for (int exam : currentEdition().examsOffered) {
        auto *box = named(new QCheckBox(QStringLiteral("Exam #%1").arg(exam)), "chkExam");
        box->setObjectName(QStringLiteral("chkExam%1").arg(exam));
        box->setProperty("exam", exam);
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &frmPractice::showCounts);
        m_exams << box;
        exams->addWidget(box);
    }
    exams->addStretch(1);
    form->addRow(QStringLiteral("Questions from"), exams);

    m_tree = named(new QTreeWidget, "treObjectives");
    m_tree->setAccessibleName(QStringLiteral("Categories and objectives"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Objective"), QStringLiteral("Questions · your readiness")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] {
        if (!m_filling)
            showCounts();
    });
    auto *tickRow = new QHBoxLayout;
    auto *weakest = named(new QPushButton(QStringLiteral("&Weakest")), "cmdWeakest");
    weakest->setToolTip(QStringLiteral("Ticks the objectives below %1 % or with too few answers to judge")
                            .arg(history::kReadyPercent));
    auto *all = named(new QPushButton(QStringLiteral("&All")), "cmdAll");
    auto *none = named(new QPushButton(QStringLiteral("N&one")), "cmdNone");
    connect(weakest, &QPushButton::clicked, this, &frmPractice::tickWeakest);
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    tickRow->addWidget(weakest);
    tickRow->addWidget(all);
    tickRow->addWidget(none);
    tickRow->addStretch(1);
    auto *topics = new QVBoxLayout;
    topics->addWidget(m_tree, 1);
    topics->addLayout(tickRow);
    form->addRow(QStringLiteral("Objectives"), topics);

    m_count = named(new QSpinBox, "spnCount");
    m_count->setRange(1, 1);
    form->addRow(QStringLiteral("Number of questions"), m_count);
    connect(m_count, &QSpinBox::valueChanged, this, [this](int n) {
        if (!m_filling)
            m_wanted = n; // the candidate's own choice, kept while the pool changes
        m_minutes->setValue(history::retakeMinutes(n));
    });

    auto *timeRow = new QHBoxLayout;
    m_limit = named(new QCheckBox(QStringLiteral("&Time limit")), "chkTimeLimit");
    m_limit->setChecked(true);
    m_minutes = named(new QSpinBox, "spnMinutes");
    m_minutes->setRange(1, 999);
    m_minutes->setSuffix(QStringLiteral(" minutes"));
    m_minutes->setAccessibleName(QStringLiteral("Minutes"));
    connect(m_limit, &QCheckBox::toggled, m_minutes, &QSpinBox::setEnabled);
    timeRow->addWidget(m_limit);
    timeRow->addWidget(m_minutes);
    timeRow->addStretch(1);
    form->addRow(QStringLiteral("Time limit"), timeRow);

    auto *modeRow = new QHBoxLayout;
    m_mode = new QButtonGroup(this);
    auto *exam = named(new QRadioButton(QStringLiteral("E&xam (answers are scored at the end, as in an exam)")), "optExamMode");
    auto *study = named(new QRadioButton(QStringLiteral("Stud&y (feedback after each answer)")), "optStudyMode");
    m_mode->addButton(exam, 0);
    m_mode->addButton(study, 1);
    exam->setChecked(true);
    modeRow->addWidget(exam);
    modeRow->addWidget(study);
    modeRow->addStretch(1);
    form->addRow(QStringLiteral("Mode"), modeRow);

    m_focus = named(new QCheckBox(QStringLiteral("&Focus on what I need")), "chkFocus");
    m_focus->setChecked(true);
    m_focus->setToolTip(QStringLiteral("A question you missed is due again the next day, one you keep answering right "
                                       "after 2, 4, 8 and then 16 days. Due questions come first, then questions you "
                                       "have not seen yet"));
    form->addRow(QString(), m_focus);
    return form;
}

QLayout *frmPractice::setupButtons()
{
    auto *row = new QHBoxLayout;
    m_reason = named(new QLabel, "lblReason");
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setWordWrap(true);
    m_start = named(new QPushButton(QStringLiteral("&Start")), "cmdStart");
    m_start->setDefault(true);
    auto *cancel = named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
    connect(m_start, &QPushButton::clicked, this, &frmPractice::start);
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
    row->addWidget(m_reason, 1);
    row->addWidget(m_start);
    row->addWidget(cancel);
    return row;
}

void frmPractice::onLoad()
{
    QString error;
    if (!practice::readSyllabus(platform::databasePath(), &m_objectives, &m_questions, &error)
        || !history::readCategoryNames(platform::databasePath(), &m_categoryNames, &error)) {
        platform::dialogs().message(error, platform::Buttons::Ok, platform::Icon::Warning);
        windows().discard(objectName()); // not shown at all
        return;
    }
    QString name = examState().CandidateName;
    if (QFileInfo::exists(history::historyFilePath())) {
        history::HistoryStore store(history::historyFilePath());
        if (store.open(&error)) {
            const QString latest = store.latestCandidate(history::editionName(), &error);
            if (!latest.isEmpty())
                name = latest;
        }
    }
    m_name->setText(name);
    readHistory();
    fillTree();
    m_wanted = kDefaultCount;
    showCounts();
    placeOnScreen(this, windows().find(QStringLiteral("Form1")));
    m_tree->setFocus();
}

// Readiness per objective, by the Progress window's rule, of the candidate named.
void frmPractice::readHistory()
{
    m_readiness.clear();
    if (!QFileInfo::exists(history::historyFilePath()))
        return;
    QString error;
    history::HistoryStore store(history::historyFilePath());
    if (!store.open(&error))
        return; // the tree then says "not answered yet"; the Progress window tells what failed
    m_readiness = history::objectiveReadiness(store, history::editionName(), m_name->text(), m_objectives, m_questions,
                                              &error);
}

void frmPractice::candidateChanged()
{
    readHistory();
    showCounts();
}

void frmPractice::fillTree()
{
    m_filling = true;
    m_tree->clear();
    QHash<int, QTreeWidgetItem *> categories;
    for (const practice::SyllabusObjective &objective : std::as_const(m_objectives)) {
        QTreeWidgetItem *&category = categories[objective.category];
        if (!category) {
            category = new QTreeWidgetItem(m_tree, {m_categoryNames.value(objective.category)});
            category->setFlags(category->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            category->setCheckState(0, Qt::Unchecked);
            category->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(category, {objective.title});
        item->setData(0, kKeyRole, objective.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    m_filling = false;
}

QList<int> frmPractice::chosenExams() const
{
    QList<int> exams;
    for (QCheckBox *box : m_exams)
        if (box->isChecked())
            exams << box->property("exam").toInt();
    return exams;
}

QStringList frmPractice::chosenObjectives() const
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->parent() && (*it)->checkState(0) == Qt::Checked)
            keys << (*it)->data(0, kKeyRole).toString();
    return keys;
}

QList<practice::PoolQuestion> frmPractice::pool(QString *clash) const
{
    const QList<int> exams = chosenExams();
    const QStringList keys = chosenObjectives();
    const QSet<QString> objectives(keys.cbegin(), keys.cend());
    // A session holds each ID once: banks number their questions apart
    // (1001.., 2001..). Exams that number theirs alike (a bank built from
    // imports, 1.. in each) cannot be practised together.
    QList<practice::PoolQuestion> result;
    QHash<int, int> examOf;
    for (const practice::PoolQuestion &question : m_questions) {
        if (!exams.contains(question.exam))
            continue;
        const auto found = examOf.constFind(question.id);
        if (found != examOf.constEnd() && *found != question.exam) {
            if (clash)
                *clash = QStringLiteral("Exam #%1 and Exam #%2 number their questions alike (both have a question %3), "
                                        "so they cannot be practised together. Choose one of them.")
                             .arg(std::min(*found, question.exam))
                             .arg(std::max(*found, question.exam))
                             .arg(question.id);
            return {};
        }
        examOf.insert(question.id, question.exam);
        if (objectives.contains(question.objective))
            result << question;
    }
    return result;
}

// Every row's count in the chosen exams and the candidate's readiness; the
// count and Start follow what can be drawn.
void frmPractice::showCounts()
{
    m_filling = true;
    const QList<int> exams = chosenExams();
    QHash<QString, int> perObjective;
    for (const practice::PoolQuestion &question : std::as_const(m_questions))
        if (exams.contains(question.exam))
            ++perObjective[question.objective];
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (!item->parent()) {
            int questions = 0;
            for (int i = 0; i < item->childCount(); ++i)
                questions += perObjective.value(item->child(i)->data(0, kKeyRole).toString());
            item->setText(1, counted(questions, "question", "questions"));
            continue;
        }
        const QString key = item->data(0, kKeyRole).toString();
        const auto found = m_readiness.constFind(key);
        item->setText(1, rowText(perObjective.value(key), found == m_readiness.constEnd() ? nullptr : &*found));
    }
    m_filling = false;

    QString clash;
    const int available = int(pool(&clash).size());
    m_filling = true;
    m_count->setRange(1, std::max(1, available));
    m_count->setValue(std::clamp(m_wanted, 1, std::max(1, available)));
    m_count->setSuffix(available > 0 ? QStringLiteral(" of %1").arg(available) : QString());
    m_filling = false;
    m_minutes->setValue(history::retakeMinutes(m_count->value()));
    QString reason;
    if (exams.isEmpty())
        reason = QStringLiteral("Choose at least one exam.");
    else if (!clash.isEmpty())
        reason = clash;
    else if (chosenObjectives().isEmpty())
        reason = QStringLiteral("Tick at least one objective.");
    else if (available == 0)
        reason = QStringLiteral("The ticked objectives have no questions in the chosen exams.");
    m_reason->setText(reason);
    m_start->setEnabled(reason.isEmpty());
}

// Below the ready line, or too few answers to tell.
void frmPractice::tickWeakest()
{
    m_filling = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (!item->parent())
            continue;
        const auto found = m_readiness.constFind(item->data(0, kKeyRole).toString());
        const bool weak = found == m_readiness.constEnd() || !history::canJudge(*found)
                          || found->percent < history::kReadyPercent;
        item->setCheckState(0, weak ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    showCounts();
}

void frmPractice::tickAll(bool ticked)
{
    m_filling = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->parent())
            (*it)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    showCounts();
}

void frmPractice::start()
{
    const QList<practice::PoolQuestion> chosenPool = pool();
    if (chosenPool.isEmpty())
        return;
    if (!mayStartSession())
        return;
    const QString name = m_name->text().trimmed();
    const bool focus = m_focus->isChecked();
    QString error;
    const QList<practice::PoolQuestion> chosen =
        practice::chooseSession(chosenPool, m_count->value(), focus, history::historyFilePath(), history::editionName(),
                                name, platform::clock().now(), platform::randomSource(), &error);
    if (!error.isEmpty())
        platform::dialogs().message(
            QStringLiteral("%1\n\nThe questions are drawn as if none had been answered yet.").arg(error),
            platform::Buttons::Ok, platform::Icon::Warning);
    QList<int> ids;
    for (const practice::PoolQuestion &question : chosen)
        ids << question.id;
    if (!practice::preparePracticeSheet(platform::databasePath(), chosen, &error)) {
        platform::dialogs().message(QStringLiteral("The practice session could not be prepared: %1").arg(error),
                                    platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    const bool study = m_mode->checkedId() == 1;
    const RetakePlan plan{kPracticeExam, ids, m_limit->isChecked() ? m_minutes->value() : 0,
                          practice::describeSession(study, chosenExams(), chosenObjectives(), focus), study};
    QString refusal;
    if (!examSession().preparePractice(plan, name, &refusal)) {
        platform::dialogs().message(refusal, platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    unload();
    openExamWindow();
}
