/*
 * Turns an ended or interrupted exam into an AttemptRecord and passes it to HistoryStore, and
 * picks the questions of a retake from the stored history. The drawn questions and their key come
 * from the question database through data::Statement: tblRandom's draw order is joined to the
 * exam's answer sheet and key tables. The attempt's other details come from the live attemptLog
 * and examState, or from a SessionCheckpoint left by an earlier run. Each HistoryStore here is
 * opened on historyFilePath() for one call and closed when it goes out of scope.
 */
#include "results/history_recorder.h"

#include "data/database.h"
#include "editions/edition.h"
#include "exam/attempt_log.h"
#include "exam/exam_state.h"
#include "platform/data_location.h"
#include "platform/random_source.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace quizdesk::history {

namespace {

// wrongQuestionIds gets this as the number of most recent ordinary attempts that a wrong-answer
// retake looks back over.
constexpr int kRetakeAttempts = 3;

// Gives a null pointer with *error set when the file cannot be opened; callers test the pointer,
// not the error text.
std::shared_ptr<data::Connection> openQuestions(const QString &databaseFile, QString *error)
{
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return {};
    }
    return db.connection();
}

// Reads four columns from firstColumn on and returns the 1-based numbers of the nonzero ones, in
// ascending order: values 0, 3, 0, 1 give {2, 4}. A row of all zeros gives an empty list, which is
// how an unanswered question is stored.
QList<int> markedChoices(const data::Statement &row, int firstColumn)
{
    QList<int> choices;
    for (int k = 0; k < 4; ++k)
        if (row.value(firstColumn + k).toInt() != 0)
            choices << k + 1;
    return choices;
}

// Fisher-Yates over the program's random source, seeded anew for each use.
void shuffle(QList<int> &ids)
{
    platform::RandomSource &random = platform::randomSource();
    random.seedFromClock();
    for (qsizetype i = ids.size() - 1; i > 0; --i) {
        // floor(next() * (i + 1)) picks an index in 0..i; the min keeps it at i if the product
        // ever reaches i + 1, so swapItemsAt stays in range.
        const auto j = qsizetype(std::min(std::floor(random.next() * double(i + 1)), double(i)));
        ids.swapItemsAt(i, j);
    }
}

} // namespace

QString historyFilePath() { return QDir(platform::dataFolder()).absoluteFilePath(QStringLiteral("history.sqlite")); }

QString editionName() { return currentEdition().demo ? QStringLiteral("demo") : QStringLiteral("full"); }

bool readDrawnAnswers(const QString &databaseFile, int exam, QList<AnswerRecord> *answers, QString *error)
{
    const QString sheet = answerSheetFor(exam);
    const QString key = answerKeyFor(exam);
    // An empty sheet name means the exam is not one of 1-3; it is checked before the table names
    // are put into the query.
    if (sheet.isEmpty()) {
        *error = QStringLiteral("No exam is selected.");
        return false;
    }
    const auto connection = openQuestions(databaseFile, error);
    if (!connection)
        return false;
    // Columns 3-6 hold the candidate's marks from the answer sheet and columns 7-10 hold the
    // key's; rows come in tblRandom's sl_no order, so positions follow the draw.
    data::Statement rows(connection,
                         QStringLiteral("SELECT r.sl_no, s.ID, s.catid, s.correctanswer1, s.correctanswer2, s.correctanswer3, "
                                        "s.correctanswer4, k.correctanswer1, k.correctanswer2, k.correctanswer3, "
                                        "k.correctanswer4 FROM tblRandom r JOIN %1 s ON s.ID = r.ID JOIN %2 k ON k.ID = s.ID "
                                        "ORDER BY r.sl_no")
                             .arg(sheet, key));
    answers->clear();
    while (rows.step()) {
        AnswerRecord answer;
        answer.position = rows.value(0).toInt();
        answer.questionId = rows.value(1).toInt();
        answer.category = rows.value(2).toInt();
        answer.marked = markedChoices(rows, 3);
        // Both lists are ascending, so equal lists mean the same set of choices: marking 2 and 4
        // against a key of 2 alone is wrong, and an unanswered question is wrong whenever the key
        // marks any choice.
        answer.right = answer.marked == markedChoices(rows, 7);
        answers->append(answer);
    }
    // A step that stopped on an error leaves rows.error() set, and the partly read list is then
    // reported as a failure.
    if (!rows.error().isEmpty()) {
        *error = rows.error();
        return false;
    }
    return true;
}

bool readCategoryNames(const QString &databaseFile, QStringList *names, QString *error)
{
    const auto connection = openQuestions(databaseFile, error);
    if (!connection)
        return false;
    // Names come in cat's rowid order, so names[i] is meant for the category that the score sheet
    // lists at index i.
    data::Statement rows(connection, QStringLiteral("SELECT cat_desc FROM cat ORDER BY rowid"));
    names->clear();
    while (rows.step())
        names->append(rows.value(0).toString());
    if (!rows.error().isEmpty()) {
        *error = rows.error();
        return false;
    }
    return true;
}

bool recordFinishedExam(int score, bool passed, const QList<scoring::CategoryScore> &categories, QString *error)
{
    AttemptLog &log = attemptLog();
    // When the log awaits no record, for instance because the attempt was already saved, nothing
    // is written and the call counts as a success.
    if (!log.awaitsRecord())
        return true;
    const QString databaseFile = platform::databasePath();
    AttemptRecord record;
    record.edition = editionName();
    record.exam = log.exam();
    record.candidate = examState().CandidateName;
    record.started = log.started();
    record.ended = log.ended();
    record.secondsUsed = log.secondsUsed();
    record.pausedSeconds = log.pausedSeconds();
    record.pauses = log.pauses();
    record.score = score;
    record.passed = passed;
    record.questionCount = log.questionCount(currentEdition().questionCount);
    record.retake = log.isRetake();
    record.practice = log.practice();
    QStringList names;
    // The names are only needed for categories that were counted.
    if (!readDrawnAnswers(databaseFile, record.exam, &record.answers, error)
        || (!categories.isEmpty() && !readCategoryNames(databaseFile, &names, error)))
        return false;
    // Shown and flagged questions are matched by question ID, not by position.
    for (AnswerRecord &answer : record.answers) {
        answer.showAnswer = log.shownAnswers().contains(answer.questionId);
        answer.flagged = log.isFlagged(answer.questionId);
    }
    // names.value(i) gives an empty string when cat has fewer rows than there are categories, and
    // the store writes that as an empty description.
    for (int i = 0; i < categories.size(); ++i)
        record.categories.append({i, names.value(i), categories[i].correct, categories[i].total});

    HistoryStore store(historyFilePath());
    if (!store.open(error) || !store.addAttempt(record, error))
        return false;
    // The attempt is marked only after addAttempt has committed, so a failed save leaves it
    // waiting and a later call writes it again.
    log.markRecorded();
    return true;
}

bool isRecorded(const SessionCheckpoint &checkpoint)
{
    QString error;
    HistoryStore store(historyFilePath());
    // Existence is checked first so that the question itself does not create an empty history,
    // since open would create the folder and the SQLite file. A failed open or read counts as not
    // recorded.
    return QFileInfo::exists(historyFilePath()) && store.open(&error)
        && store.hasAttempt(editionName(), checkpoint.exam, checkpoint.started, &error);
}

bool recordInterruptedExam(const SessionCheckpoint &checkpoint, const QString &databaseFile, QString *error)
{
    // Built from the checkpoint alone; the score and category results stay at their defaults.
    AttemptRecord record;
    record.edition = editionName();
    record.exam = checkpoint.exam;
    record.candidate = checkpoint.candidate;
    record.started = checkpoint.started;
    // When it was cut short is not known; the clock stopped counting then.
    record.ended = checkpoint.started.addSecs(checkpoint.secondsUsed + checkpoint.pausedSeconds);
    record.secondsUsed = checkpoint.secondsUsed;
    record.pausedSeconds = checkpoint.pausedSeconds;
    record.pauses = checkpoint.pauses;
    // The count is the number of questions the checkpoint drew, not the edition's standard number.
    record.questionCount = int(checkpoint.questionIds.size());
    record.retake = checkpoint.retake;
    record.practice = checkpoint.practice;
    record.finished = false;
    if (!readDrawnAnswers(databaseFile, record.exam, &record.answers, error))
        return false;
    for (AnswerRecord &answer : record.answers) {
        answer.showAnswer = checkpoint.shownAnswers.contains(answer.questionId);
        answer.flagged = checkpoint.flagged.contains(answer.questionId);
    }
    HistoryStore store(historyFilePath());
    if (!store.open(error))
        return false;
    // The duplicate check keeps its error apart from *error. An attempt that is already present
    // makes the call a success without writing anything.
    QString readError;
    if (store.hasAttempt(record.edition, record.exam, record.started, &readError))
        return true;
    return store.addAttempt(record, error);
}

int retakeMinutes(int questions)
{
    const Edition &edition = currentEdition();
    // Ceiling division: with 90 minutes for 65 drawn questions, 30 questions give (2700 + 64) / 65
    // = 42 minutes, and 0 questions give 0.
    return (edition.examMinutes * questions + edition.questionsDrawn - 1) / edition.questionsDrawn;
}

bool chooseRetake(HistoryStore &store, const QString &databaseFile, const QString &candidate, int exam, RetakeKind kind,
                  RetakeChoice *choice, QString *error)
{
    *choice = {};
    QString storeError;
    QList<int> unanswered;
    // A flagged retake leaves `unanswered` empty. A wrong-answer retake fills it with the IDs
    // whose every wrong answer was left blank.
    const QList<int> chosen = kind == RetakeKind::Flagged
        ? store.flaggedQuestionIds(editionName(), candidate, exam, &storeError)
        : store.wrongQuestionIds(editionName(), candidate, exam, kRetakeAttempts, &unanswered, &storeError);
    // Store errors go to a local string first, so *error is set only when the call fails.
    if (!storeError.isEmpty()) {
        *error = storeError;
        return false;
    }
    const auto connection = openQuestions(databaseFile, error);
    if (!connection)
        return false;
    // IDs that the exam's answer sheet table no longer holds are dropped, so a retake never asks a
    // question the bank cannot show.
    data::Statement bank(connection, QStringLiteral("SELECT ID FROM %1").arg(answerSheetFor(exam)));
    QSet<int> inBank;
    while (bank.step())
        inBank.insert(bank.value(0).toInt());
    if (!bank.error().isEmpty()) {
        *error = bank.error();
        return false;
    }
    QList<int> ids;
    for (int id : chosen)
        if (inBank.contains(id))
            ids << id;
    // Shuffling before the cut makes the kept subset random as well as its order: if 80 IDs remain
    // and the edition draws 65, a random 65 stay.
    shuffle(ids);
    if (ids.size() > currentEdition().questionsDrawn)
        ids.resize(currentEdition().questionsDrawn);
    const QSet<int> onlyOpen(unanswered.cbegin(), unanswered.cend());
    for (int id : ids)
        ++(onlyOpen.contains(id) ? choice->leftUnanswered : choice->answeredWrongly);
    if (kind == RetakeKind::Flagged)
        choice->answeredWrongly = choice->leftUnanswered = 0;
    choice->questionIds = ids;
    choice->minutes = retakeMinutes(int(ids.size()));
    choice->candidate = candidate;
    return true;
}

} // namespace quizdesk::history
