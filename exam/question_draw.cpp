#include "exam/question_draw.h"

#include "data/database.h"
#include "exam/exam_state.h"
#include "platform/data_location.h"
#include "platform/random_source.h"

#include <cmath>

namespace quizdesk {

namespace {

QString drawTableFor(int exam)
{
    switch (exam) {
    case 1:
        return QStringLiteral("iis_exam1");
    case 2:
        return QStringLiteral("iis_exam2");
    case 3:
        return QStringLiteral("iis_exam3");
    default:
        return {};
    }
}

DrawResult failure(const QString &message)
{
    DrawResult result;
    result.message = message;
    return result;
}

} // namespace

DrawResult DrawQuestions(int count)
{
    data::Database db;
    if (!db.open(platform::databasePath()))
        return failure(db.errorString());
    // One commit for the whole draw: the candidate does not wait on a disk
    // write per question. A draw that fails is rolled back and leaves the
    // previous one; a bank too small for the draw still empties the table.
    if (!db.execute(QStringLiteral("BEGIN")))
        return failure(db.errorString());
    struct Transaction {
        data::Database &db;
        bool keep = false;
        ~Transaction() { db.execute(keep ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")); }
    } transaction{db};
    if (!db.execute(QStringLiteral("delete * from tblrandom;")))
        return failure(db.errorString());

    const QString table = drawTableFor(examState().SelectedExam);
    if (table.isEmpty())
        return failure(QStringLiteral("No exam is selected."));
    auto sheet = db.openTable(table);
    if (!sheet)
        return failure(db.errorString());

    // The bank lies in ascending ID order: first and last row give the range.
    sheet->moveFirst();
    const qint32 firstID = sheet->field(QStringLiteral("ID")).toInt();
    sheet->moveLast();
    const qint32 lastID = sheet->field(QStringLiteral("ID")).toInt();
    const qint32 total = sheet->recordCount();

    auto drawn = db.openRecordSet(QStringLiteral("tblRandom"));
    if (!drawn)
        return failure(db.errorString());

    if (total < count) {
        transaction.keep = true;
        DrawResult result = failure(QStringLiteral("Request is greated than the total number of records."));
        result.tooFewQuestions = true;
        return result;
    }
    if (!sheet->setIndex(QStringLiteral("primaryKey")))
        return failure(sheet->errorString());

    platform::RandomSource &random = platform::randomSource();
    random.seedFromClock();
    const double range = double(lastID) - double(firstID) + 1.0;
    for (qint32 i = 1; i <= count;) {
        const double r = random.next();
        const qint32 c = qint32(std::min(std::floor(range * r + firstID), double(lastID)));
        sheet->seek(QStringLiteral("="), c);
        if (sheet->noMatch())
            continue; // a gap in the IDs
        if (!drawn->findFirst(QStringLiteral("ID =%1").arg(c)))
            return failure(drawn->errorString());
        if (!drawn->noMatch())
            continue; // drawn already
        drawn->addNew();
        drawn->setField(QStringLiteral("sl_no"), i);
        drawn->setField(QStringLiteral("ID"), c);
        if (!drawn->update())
            return failure(drawn->errorString());
        ++i;
    }
    transaction.keep = true;
    DrawResult result;
    result.ok = true;
    return result;
}

DrawResult DrawChosenQuestions(const QList<int> &ids)
{
    data::Database db;
    if (!db.open(platform::databasePath()) || !db.execute(QStringLiteral("BEGIN")))
        return failure(db.errorString());
    // All or nothing: a failure leaves the previous draw.
    const auto rollBack = [&db](const QString &message) {
        db.execute(QStringLiteral("ROLLBACK"));
        return failure(message);
    };
    if (!db.execute(QStringLiteral("delete * from tblrandom;")))
        return rollBack(db.errorString());
    auto drawn = db.openRecordSet(QStringLiteral("tblRandom"));
    if (!drawn)
        return rollBack(db.errorString());
    qint32 i = 0;
    for (int id : ids) {
        drawn->addNew();
        drawn->setField(QStringLiteral("sl_no"), ++i);
        drawn->setField(QStringLiteral("ID"), id);
        if (!drawn->update())
            return rollBack(drawn->errorString());
    }
    drawn.reset();
    if (!db.execute(QStringLiteral("COMMIT")))
        return rollBack(db.errorString());
    DrawResult result;
    result.ok = true;
    return result;
}

} // namespace quizdesk
