#include "tools/jet_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace quizdesk;

namespace {

// The shared folder of real Jet files; QUIZDESK_JET_DATA in the environment overrides the build's guess.
QString jetData()
{
    const QByteArray fromEnv = qgetenv("QUIZDESK_JET_DATA");
    return fromEnv.isEmpty() ? QStringLiteral(QUIZDESK_JET_DATA) : QString::fromLocal8Bit(fromEnv);
}

// Every row of a query, each row's values joined by "|" (NULL as "<null>").
QStringList rows(const QString &file, const QString &sql)
{
    QStringList result;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        result << QStringLiteral("query failed: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return result;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            values << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                           ? QStringLiteral("<null>")
                           : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))));
        result << values.join(QLatin1Char('|'));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

} // namespace

class TestJetCopy : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_nwind;      // Jet 3
    QString m_dates;      // Jet 4

    // Copies a shared file into the temporary folder (the originals stay untouched) and converts it.
    QString convert(const QString &name)
    {
        const QString source = QDir(jetData()).filePath(name);
        const QString copy = m_dir.filePath(name);
        const QString output = copy + QStringLiteral(".sqlite");
        QFile::copy(source, copy);
        QString error;
        if (!bank::copyJetToSqlite(copy, output, &error))
            qWarning("%s", qPrintable(error));
        return output;
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(QDir(jetData()).filePath(QStringLiteral("nwind.mdb"))))
            QSKIP("the shared Jet files are not here; set QUIZDESK_JET_DATA");
        m_nwind = convert(QStringLiteral("nwind.mdb"));
        m_dates = convert(QStringLiteral("DateTestDatabase.mdb"));
    }

    void everyTableWithItsRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("count");
        // Counts as Access shows them.
        QTest::newRow("Order Details") << "Order Details" << 2155;
        QTest::newRow("Orders") << "Orders" << 830;
        QTest::newRow("Products") << "Products" << 77;
        QTest::newRow("Shippers") << "Shippers" << 3;
        QTest::newRow("Categories") << "Categories" << 8;
        QTest::newRow("Customers") << "Customers" << 91;
        QTest::newRow("Employees") << "Employees" << 9;
        QTest::newRow("Suppliers") << "Suppliers" << 29;
        QTest::newRow("non-ASCII name") << QStringLiteral("Umsätze") << 830;
    }
    void everyTableWithItsRows()
    {
        QFETCH(QString, table);
        QFETCH(int, count);
        QCOMPARE(rows(m_nwind, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)), QStringList{QString::number(count)});
    }

    void onlyUserTables()
    {
        QCOMPARE(rows(m_nwind, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")), QStringList{"9"});
        QCOMPARE(rows(m_dates, QStringLiteral("SELECT name FROM sqlite_master")), QStringList{"DateTest"});
    }

    void columnsKeepNamesOrderAndTypes()
    {
        QCOMPARE(rows(m_nwind, QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info('Products')")),
                 (QStringList{"ProductID INTEGER", "ProductName TEXT", "SupplierID INTEGER", "CategoryID INTEGER",
                              "QuantityPerUnit TEXT", "UnitPrice CURRENCY REAL", "UnitsInStock INTEGER",
                              "UnitsOnOrder INTEGER", "ReorderLevel INTEGER", "Discontinued YESNO"}));
        QCOMPARE(rows(m_nwind, QStringLiteral("SELECT type FROM pragma_table_info('Employees') WHERE name IN ('Photo', 'Notes', 'BirthDate')")),
                 (QStringList{"DATETIME TEXT", "BLOB", "MEMO TEXT"}));
    }

    void knownRows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text, currency, No") << "nwind" << "SELECT * FROM Products WHERE ProductID = 1"
                                            << "1|Chai|1|1|10 boxes x 20 bags|18.0|39|0|10|0";
        QTest::newRow("Yes as 1") << "nwind" << "SELECT ProductName, UnitPrice, Discontinued FROM Products WHERE ProductID = 5"
                                  << "Chef Anton's Gumbo Mix|21.35|1";
        QTest::newRow("dates, null, non-ASCII text")
            << "nwind" << QStringLiteral("SELECT OrderDate, ShippedDate, ShipAddress, ShipRegion FROM \"Umsätze\" WHERE OrderID = 10330")
            << QStringLiteral("1994-11-16 00:00:00|1994-11-28 00:00:00|Carrera 52 con Ave. Bolívar #65-98 Llano Largo|Lara");
        QTest::newRow("null") << "nwind" << "SELECT ShipRegion FROM Orders WHERE OrderID = 10331" << "<null>";
        QTest::newRow("memo") << "nwind" << "SELECT substr(Notes, 1, 40), length(Notes) > 255 FROM Employees WHERE EmployeeID = 1"
                              << "Education includes a BA in psychology fr|0";
        QTest::newRow("OLE object as blob") << "nwind" << "SELECT typeof(Photo), length(Photo) FROM Employees WHERE EmployeeID = 1"
                                            << "blob|21626";
        QTest::newRow("Jet 4 text") << "dates" << "SELECT LongTextCol, ShortTextCol FROM DateTest WHERE IDCol = 1" << "Hello|Hello";
        QTest::newRow("year 9999") << "dates" << "SELECT DateTimeCol FROM DateTest WHERE IDCol = 2" << "9999-01-01 00:00:00";
        QTest::newRow("before 1900") << "dates" << "SELECT DateTimeCol, DateCol, TimeCol FROM DateTest WHERE IDCol = 3"
                                     << "1898-01-01 00:00:00|1899-01-01 00:00:00|1900-01-01 00:00:00";
        QTest::newRow("before 1000") << "dates" << "SELECT DateTimeCol FROM DateTest WHERE IDCol = 4" << "0632-01-01 00:00:00";
        QTest::newRow("line break in memo") << "dates" << "SELECT LongTextCol FROM DateTest WHERE IDCol = 6" << "New line\r\nin field";
    }
    void knownRows()
    {
        QFETCH(QString, file);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(rows(file == QLatin1String("nwind") ? m_nwind : m_dates, sql), QStringList{expected});
    }

    void jetDates_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("day zero") << 0.0 << "1899-12-30 00:00:00";
        QTest::newRow("noon") << 1.5 << "1899-12-31 12:00:00";
        QTest::newRow("before day zero, time counts forward") << -1.25 << "1899-12-29 06:00:00";
        QTest::newRow("rounds up to midnight") << 0.9999999999 << "1899-12-31 00:00:00";
    }
    void jetDates()
    {
        QFETCH(double, days);
        QFETCH(QString, text);
        QCOMPARE(bank::jetDateText(days), text);
    }

    void badFilesLeaveNoOutput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("ID,question\n1,What?\n");
        QTest::newRow("header only") << QByteArray::fromHex("000100005374616e64617264204a657420444200");
    }
    void badFilesLeaveNoOutput()
    {
        QFETCH(QByteArray, content);
        const QString input = m_dir.filePath(QStringLiteral("bad.mdb"));
        const QString output = m_dir.filePath(QStringLiteral("bad.sqlite"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QString error;
        QVERIFY(!bank::copyJetToSqlite(input, output, &error));
        QVERIFY2(error.startsWith(input + QStringLiteral(": ")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(!QFileInfo::exists(output + QStringLiteral(".partial")));
    }

    void truncatedJetFileLeavesNoOutput_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("cut at a page") << 4096 * 3;
        QTest::newRow("cut inside a page") << 4096 * 300 + 1000;
    }
    void truncatedJetFileLeavesNoOutput()
    {
        QFETCH(int, bytes);
        QFile whole(QDir(jetData()).filePath(QStringLiteral("nwind.mdb")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QString input = m_dir.filePath(QStringLiteral("cut%1.mdb").arg(bytes));
        const QString output = m_dir.filePath(QStringLiteral("cut%1.sqlite").arg(bytes));
        QFile cut(input);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(bytes));
        cut.close();
        QString error;
        QVERIFY(!bank::copyJetToSqlite(input, output, &error));
        QVERIFY2(error.contains(QStringLiteral("truncated")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(output));
    }
};

QTEST_GUILESS_MAIN(TestJetCopy)
#include "test_jet_copy.moc"
