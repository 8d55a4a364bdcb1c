#include "data/database.h"
#include "data/record_view.h"
#include "data/store_failure.h"
#include "support/faults.h"
#include "support/fixture_bank.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QSemaphore>
#include <QThread>

#include <sqlite3.h>

using namespace quizdesk;
using namespace quizdesk::data;
using namespace quizdesk::test;

// The question database under faults made for real: files that are no usable
// database, a read-only file or folder, another program's write lock and a
// full database. Each shows what is reported and that nothing is lost or
// changed by accident.
class TestDatabaseFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setBusyTimeout(300); }

    void unusableFilesAreRefusedUntouched_data();
    void unusableFilesAreRefusedUntouched();
    void readOnlyDatabaseIsReadButNotWritten_data();
    void readOnlyDatabaseIsReadButNotWritten();
    void failedStoreStaysPendingUntilItSucceeds();
    void busyDatabaseIsWaitedFor();
    void fullDatabaseIsToldAsFull();
    void openingAgainKeepsTheLocksOfOpenConnections();
};

namespace {

std::unique_ptr<RecordView> view(RecordView::Kind kind, const QString &source)
{
    auto view = std::make_unique<RecordView>();
    view->declare(kind, source);
    return view;
}

QStringList folderEntries() { return QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::System); }

} // namespace

void TestDatabaseFaults::unusableFilesAreRefusedUntouched_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the fixture's database, changed by `sql`
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("told");

    QTest::newRow("empty file") << QByteArray("") << "" << "is empty (0 bytes)";
    QTest::newRow("text file") << QByteArray("questions, one a line\n").repeated(50) << ""
                               << "is not a database file";
    QTest::newRow("text shorter than a page") << QByteArray("not a database\n") << "" << "is not a database file";
    QTest::newRow("table missing") << QByteArray() << "DROP TABLE cat_scores" << "has no table cat_scores";
    QTest::newRow("field missing") << QByteArray() << "DROP INDEX IIS_Exam1_catid; ALTER TABLE IIS_Exam1 DROP COLUMN catid"
                                   << "table IIS_Exam1 has no field catid";
}

void TestDatabaseFaults::unusableFilesAreRefusedUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, sql);
    QFETCH(QString, told);
    FixtureBank bank;
    const QString file = bank.databasePath();
    if (!sql.isEmpty()) {
        bank.exec(sql);
    } else {
        QFile::remove(file);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const QByteArray before = fileBytes(file);
    const QStringList entries = folderEntries();

    Database db;
    QVERIFY(!db.open(QStringLiteral("crv09.mdb")));
    auto reader = view(RecordView::Kind::ReadOnly, QStringLiteral("IIS_Exam11"));
    QVERIFY(!reader->refresh());
    for (const QString &message : {db.errorString(), reader->errorString()}) {
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
        QVERIFY2(message.contains(told), qPrintable(message));
    }
    reader.reset();
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(folderEntries(), entries); // no -wal, -shm or journal left beside it
}

void TestDatabaseFaults::readOnlyDatabaseIsReadButNotWritten_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("told");
    QTest::newRow("read-only file") << false << "the question database";
    QTest::newRow("read-only folder") << true << "the folder";
}

void TestDatabaseFaults::readOnlyDatabaseIsReadButNotWritten()
{
    QFETCH(bool, folder);
    QFETCH(QString, told);
    FixtureBank bank;
    bank.addSimpleQuestions(1, 5);
    const QByteArray before = fileBytes(bank.databasePath());
    {
        ReadOnly readOnly(folder ? bank.path() : bank.databasePath());
        const QString reason = readOnlyReason(QStringLiteral("crv09.mdb"));
        QVERIFY2(reason.startsWith(told) && reason.endsWith(QLatin1String("is read-only")), qPrintable(reason));

        auto key = view(RecordView::Kind::ReadOnly, QStringLiteral("IIS_Exam11"));
        QVERIFY2(key->refresh(), qPrintable(key->errorString()));
        QCOMPARE(key->recordCount(), 5);

        Database db;
        QVERIFY2(db.open(QStringLiteral("crv09.mdb")), qPrintable(db.errorString()));
        QVERIFY(!db.execute(QStringLiteral("delete * from cat_scores;")));
        QCOMPARE(db.lastFailure(), StoreFailure::ReadOnly);
    }
    QCOMPARE(fileBytes(bank.databasePath()), before);
}

void TestDatabaseFaults::failedStoreStaysPendingUntilItSucceeds()
{
    FixtureBank bank;
    bank.addSimpleQuestions(1, 3);
    auto sheet = view(RecordView::Kind::Updatable, QStringLiteral("IIS_Exam1"));
    QVERIFY(sheet->refresh());
    const int mark = sheet->fieldIndex(QStringLiteral("correctanswer2"));

    WriteLock lock(bank.databasePath());
    QVERIFY(lock.isHeld());
    QVERIFY(sheet->setValue(mark, 1));
    sheet->moveNext();
    QVERIFY(sheet->setValue(mark, 1));
    sheet->moveNext();
    QCOMPARE(sheet->pendingRows(), (QList<int>{0, 1}));
    QCOMPARE(sheet->lastStoreFailure(), StoreFailure::Busy);
    QCOMPARE(failureReason(sheet->lastStoreFailure(), sheet->errorString()),
             QStringLiteral("another program is using the question database"));
    QCOMPARE(sheet->value(0, mark).toInt(), 1); // the screen keeps what was ticked
    QCOMPARE(bank.scalar("SELECT count(*) FROM IIS_Exam1 WHERE correctanswer2 <> 0").toInt(), 0);

    lock.release();
    sheet->movePrevious(); // the next move stores every pending record
    QVERIFY(!sheet->hasPendingEdits());
    QCOMPARE(sheet->lastStoreFailure(), StoreFailure::None);
    QCOMPARE(bank.scalar("SELECT group_concat(ID) FROM IIS_Exam1 WHERE correctanswer2 <> 0").toString(), QString("1,2"));
}

// Another program's write that ends within the busy timeout is waited for.
void TestDatabaseFaults::busyDatabaseIsWaitedFor()
{
    FixtureBank bank;
    bank.addSimpleQuestions(1, 2);
    setBusyTimeout(5000);
    auto sheet = view(RecordView::Kind::Updatable, QStringLiteral("IIS_Exam1"));
    QVERIFY(sheet->refresh());
    QSemaphore locked;
    QThread *other = QThread::create([file = bank.databasePath(), &locked] {
        WriteLock lock(file);
        locked.release();
        QThread::msleep(300);
    });
    other->start();
    locked.acquire();
    QVERIFY(sheet->setValue(sheet->fieldIndex(QStringLiteral("correctanswer1")), 1));
    QVERIFY(sheet->save());
    other->wait();
    delete other;
    setBusyTimeout(300);
    QCOMPARE(bank.scalar("SELECT correctanswer1 FROM IIS_Exam1 WHERE ID = 1").toInt(), 1);
}

void TestDatabaseFaults::fullDatabaseIsToldAsFull()
{
    FixtureBank bank;
    Database db;
    QVERIFY(db.open(QStringLiteral("crv09.mdb")));
    const int pages = bank.scalar("PRAGMA page_count").toInt();
    QVERIFY(db.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    QVERIFY(!db.execute(QStringLiteral("INSERT INTO cat (sl_no, cat_desc) VALUES (9, '%1')").arg(QString(20000, 'x'))));
    QCOMPARE(db.lastFailure(), StoreFailure::DiskFull);
    QCOMPARE(failureReason(db.lastFailure(), db.errorString()), QStringLiteral("the disk is full"));
    QCOMPARE(failureRemedy(db.lastFailure()), QStringLiteral("Free some space"));
}

// Opening the file once more (as every window does) must not drop the locks
// of the connections already open: another program that ends its own
// connection would then take the file for unused and delete the write-ahead
// log this program is still writing to, which damages the database.
void TestDatabaseFaults::openingAgainKeepsTheLocksOfOpenConnections()
{
    FixtureBank bank;
    bank.addSimpleQuestions(1, 3);
    const QString file = bank.databasePath();
    bank.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    auto sheet = view(RecordView::Kind::Updatable, QStringLiteral("IIS_Exam1"));
    QVERIFY(sheet->refresh());
    QVERIFY(sheet->setValue(sheet->fieldIndex(QStringLiteral("correctanswer2")), 1));
    QVERIFY(sheet->save());
    Database again;
    QVERIFY2(again.open(QStringLiteral("crv09.mdb")), qPrintable(again.errorString()));

    QProcess other;
    other.start(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT count(*) FROM cat;")});
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);
    QVERIFY2(QFileInfo::exists(file + QStringLiteral("-wal")), "the other program deleted the log in use");

    sheet->moveNext();
    QVERIFY(sheet->setValue(sheet->fieldIndex(QStringLiteral("correctanswer2")), 1));
    QVERIFY(sheet->save());
    sheet.reset();
    QCOMPARE(bank.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(bank.scalar("SELECT group_concat(ID) FROM IIS_Exam1 WHERE correctanswer2 <> 0").toString(), QString("1,2"));
}

QTEST_GUILESS_MAIN(TestDatabaseFaults)
#include "test_database_faults.moc"
