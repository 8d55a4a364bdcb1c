#include "editions/edition.h"
#include "platform/data_location.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quizdesk;

namespace {

const QString kDatabase = QString::fromUtf8(currentEdition().databaseFile);

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// An install laid out as the package lays it out: bin/ and share/quizdesk/,
// with the per-user folders of a fresh home inside the same temporary root.
class TestDataLocation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void portableWhenTheDatabaseStandsBesideTheProgram();
    void installedWorksOnAPerUserCopy();
    void nothingFoundNamesEveryPlaceLooked();
    void relativeDataFolderIsRefused_data();
    void relativeDataFolderIsRefused();
    void firstStartCopiesTheInstalledDatabase();
    void userCopyIsKeptUntilTheInstalledOneIsNewer();
    void failedCopyIsReported();
    void exhibitPaths_data();
    void exhibitPaths();

private:
    QString bin() const { return m_root->filePath("usr/bin"); }
    QString share() const { return m_root->filePath("usr/share/quizdesk"); }
    platform::DataLocation installed();

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestDataLocation::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QDir().mkpath(bin());
    qputenv("XDG_DATA_HOME", m_root->filePath("home/.local/share").toUtf8());
}

platform::DataLocation TestDataLocation::installed()
{
    writeFile(QDir(share()).filePath(kDatabase), "installed bank v1");
    QString error;
    const platform::DataLocation location = platform::findDataLocation(bin(), &error);
    [&] { QVERIFY2(error.isEmpty(), qPrintable(error)); }();
    return location;
}

void TestDataLocation::portableWhenTheDatabaseStandsBesideTheProgram()
{
    writeFile(QDir(bin()).filePath(kDatabase), "portable bank");
    writeFile(QDir(share()).filePath(kDatabase), "installed bank");
    QString error;
    const platform::DataLocation location = platform::findDataLocation(bin(), &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(location.dataFolder, bin());
    QCOMPARE(location.exhibitFolder, bin());
    QVERIFY(location.installedDatabase.isEmpty());
    QVERIFY(platform::prepareWorkingDatabase(location, &error));

    platform::setDataLocation(location);
    QCOMPARE(platform::databasePath(), QDir(bin()).filePath(kDatabase));
}

void TestDataLocation::installedWorksOnAPerUserCopy()
{
    const platform::DataLocation location = installed();
    QCOMPARE(location.installedDatabase, QDir(share()).filePath(kDatabase));
    QCOMPARE(location.exhibitFolder, share());
    QCOMPARE(location.dataFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QVERIFY(location.dataFolder.startsWith(m_root->filePath("home/.local/share/")));
}

void TestDataLocation::nothingFoundNamesEveryPlaceLooked()
{
    QString error;
    const platform::DataLocation location = platform::findDataLocation(bin(), &error);
    QVERIFY(location.dataFolder.isEmpty());
    QVERIFY2(error.contains(kDatabase), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(bin())), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(share())), qPrintable(error));
}

// A relative HOME or XDG_DATA_HOME would put the candidate's files under
// whatever folder the program was started from.
void TestDataLocation::relativeDataFolderIsRefused_data()
{
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::newRow("relative XDG_DATA_HOME") << QByteArray("/home/someone") << QByteArray("share");
    QTest::newRow("relative HOME") << QByteArray("someone") << QByteArray();
}

void TestDataLocation::relativeDataFolderIsRefused()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, dataHome);
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home);
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    writeFile(QDir(share()).filePath(kDatabase), "installed bank v1");
    QString error;
    const platform::DataLocation location = platform::findDataLocation(bin(), &error);
    qputenv("HOME", oldHome);
    QVERIFY(location.dataFolder.isEmpty());
    QVERIFY2(error.contains("is not a full path"), qPrintable(error));
    QVERIFY2(error.contains("Set HOME"), qPrintable(error));
}

void TestDataLocation::firstStartCopiesTheInstalledDatabase()
{
    const platform::DataLocation location = installed();
    QFile::setPermissions(location.installedDatabase, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QString error;
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    const QString working = QDir(location.dataFolder).filePath(kDatabase);
    QCOMPARE(readFile(working), QByteArray("installed bank v1"));
    QVERIFY2(QFileInfo(working).isWritable(), "the copy must take marks");
    QCOMPARE(readFile(location.installedDatabase), QByteArray("installed bank v1"));
}

void TestDataLocation::userCopyIsKeptUntilTheInstalledOneIsNewer()
{
    const platform::DataLocation location = installed();
    const QDateTime shipped = QDateTime::currentDateTime().addDays(-10);
    setModified(location.installedDatabase, shipped);
    QString error;
    QVERIFY(platform::prepareWorkingDatabase(location, &error));
    const QString working = QDir(location.dataFolder).filePath(kDatabase);
    writeFile(working, "copy with marks");
    writeFile(working + "-wal", "journal of the old copy");
    const QString history = QDir(location.dataFolder).filePath("history.sqlite");
    writeFile(history, "the candidate's history");

    QVERIFY(platform::prepareWorkingDatabase(location, &error));
    QCOMPARE(readFile(working), QByteArray("copy with marks"));

    // An upgrade: newer content, a later time than the copy was made from.
    writeFile(location.installedDatabase, "installed bank v2");
    setModified(location.installedDatabase, shipped.addDays(1));
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    QCOMPARE(readFile(working), QByteArray("installed bank v2"));
    QVERIFY2(!QFile::exists(working + "-wal"), "an old journal must not be replayed into the new copy");
    QCOMPARE(readFile(history), QByteArray("the candidate's history"));
}

void TestDataLocation::failedCopyIsReported()
{
    platform::DataLocation location = installed();
    // A regular file where a folder must be: no one can create the data folder there.
    writeFile(m_root->filePath("blocked"), "a file");
    location.dataFolder = m_root->filePath("blocked/quizdesk");
    QString error;
    QVERIFY(!platform::prepareWorkingDatabase(location, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(location.dataFolder)), qPrintable(error));
}

void TestDataLocation::exhibitPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare name") << "ex1.gif" << "/opt/pictures/ex1.gif";
    QTest::newRow("in a subfolder") << "net/ex2.png" << "/opt/pictures/net/ex2.png";
    QTest::newRow("absolute") << "/elsewhere/ex3.png" << "/elsewhere/ex3.png";
    QTest::newRow("none") << "" << "";
}

void TestDataLocation::exhibitPaths()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    platform::setDataLocation({"/var/data", "/opt/pictures", {}});
    QCOMPARE(platform::exhibitPath(name), expected);
    QCOMPARE(platform::databasePath(), "/var/data/" + kDatabase);
}

QTEST_GUILESS_MAIN(TestDataLocation)
#include "test_data_location.moc"
