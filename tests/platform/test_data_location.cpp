#include "data/database.h"
#include "data/question_schema.h"
#include "editions/edition.h"
#include "exam/session_checkpoint.h"
#include "platform/data_location.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Runs `sql` on a database file; the first column of the last row it gave.
QString sql(const QString &file, const QString &statement)
{
    sqlite3 *db = nullptr;
    QString result;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char *message = nullptr;
    const int code = sqlite3_exec(
        db, statement.toUtf8().constData(),
        [](void *out, int, char **values, char **) {
            *static_cast<QString *>(out) = QString::fromUtf8(values[0] ? values[0] : "");
            return 0;
        },
        &result, &message);
    if (code != SQLITE_OK)
        qWarning("%s: %s", qPrintable(statement), message);
    sqlite3_free(message);
    sqlite3_close(db);
    return result;
}

// An installed question database as the package ships it: every table, the
// bank's name in the test information, a rollback journal. It is written
// beside its place and renamed over it, as dpkg does.
void installBank(const QString &path, const QString &name)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString staged = path + ".dpkg-new";
    QFile::remove(staged);
    QString error;
    QVERIFY2(schema::createQuestionDatabase(staged, &error), qPrintable(error));
    sql(staged, QStringLiteral("INSERT INTO [Test Information] (test_name) VALUES ('%1')").arg(name));
    QCOMPARE(sql(staged, "PRAGMA journal_mode=DELETE"), QString("delete"));
    QVERIFY(QFile::setPermissions(staged, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) == 0);
}

QString bankName(const QString &database) { return sql(database, "SELECT test_name FROM [Test Information]"); }

mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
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
    void firstStartMakesAPrivateCopy();
    void copyFollowsTheInstalledContent_data();
    void copyFollowsTheInstalledContent();
    void settledInstalledFileIsKnownWithoutReadingIt();
    void examLeftRunningKeepsTheCopyUntilItEnds();
    void existingFolderIsTightened();
    void folderThatCannotBeTightenedIsTold();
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
    installBank(QDir(share()).filePath(kDatabase), "v1");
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

void TestDataLocation::firstStartMakesAPrivateCopy()
{
    const platform::DataLocation location = installed();
    QVERIFY(platform::makeDataFolderPrivate(location).isEmpty());
    QString error;
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    const QString working = platform::databasePath(location);
    QCOMPARE(bankName(working), QString("v1"));
    QCOMPARE(modeOf(location.dataFolder), mode_t(0700));
    QCOMPARE(modeOf(working), mode_t(0600));
    QCOMPARE(sql(working, "PRAGMA journal_mode"), QString("wal"));
    QVERIFY(platform::workingCopyIsCurrent(location));

    // What the program writes later is private too.
    const QString history = QDir(location.dataFolder).filePath("history.sqlite");
    sql(history, "CREATE TABLE attempts (id INTEGER)");
    QCOMPARE(modeOf(history), mode_t(0600));

    // The installed file is only read: no journal beside it, nothing changed.
    QCOMPARE(sql(location.installedDatabase, "PRAGMA journal_mode"), QString("delete"));
    QCOMPARE(QDir(share()).entryList(QDir::Files | QDir::Hidden), QStringList{kDatabase});
}

// The copy is replaced whenever the installed file is another one than it
// was made from, whatever their dates say; an installed file rewritten with
// the same content (a reinstall of the same version) leaves it alone.
void TestDataLocation::copyFollowsTheInstalledContent_data()
{
    QTest::addColumn<QString>("installedNext"); // empty: the installed file stays as it was
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("unchanged") << QString() << 0 << false;
    QTest::newRow("newer (upgrade)") << "v2" << 1 << true;
    QTest::newRow("older (downgrade)") << "v0" << -30 << true;
    QTest::newRow("same date, other content") << "v2" << 0 << true;
    QTest::newRow("same content, new date") << "v1" << 1 << false;
}

void TestDataLocation::copyFollowsTheInstalledContent()
{
    QFETCH(QString, installedNext);
    QFETCH(int, daysLater);
    QFETCH(bool, replaced);
    const platform::DataLocation location = installed();
    const QDateTime shipped = QDateTime::currentDateTime().addDays(-10);
    setModified(location.installedDatabase, shipped);
    QString error;
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    const QString working = platform::databasePath(location);
    sql(working, "UPDATE [Test Information] SET test_name = 'copy with marks'");
    const QString history = QDir(location.dataFolder).filePath("history.sqlite");
    writeFile(history, "the candidate's history");

    if (!installedNext.isEmpty()) {
        installBank(location.installedDatabase, installedNext);
        setModified(location.installedDatabase, shipped.addDays(daysLater));
    }
    QCOMPARE(platform::workingCopyIsCurrent(location), !replaced);
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    QCOMPARE(bankName(working), replaced ? installedNext : QString("copy with marks"));
    QCOMPARE(sql(working, "PRAGMA journal_mode"), QString("wal"));
    QVERIFY(platform::workingCopyIsCurrent(location));
    QCOMPARE(readFile(history), QByteArray("the candidate's history"));
}

// A start does not read an installed file that has stayed the same file
// since the copy was made; one rewritten in place, even to the same size and
// date, is read and the copy replaced.
void TestDataLocation::settledInstalledFileIsKnownWithoutReadingIt()
{
    const platform::DataLocation location = installed();
    const QString otherVersion = m_root->filePath("v2.mdb");
    installBank(otherVersion, "v2");
    QCOMPARE(QFileInfo(otherVersion).size(), QFileInfo(location.installedDatabase).size());
    const QDateTime shipped = QDateTime::currentDateTime().addDays(-10);
    setModified(location.installedDatabase, shipped);
    QTest::qSleep(2100); // a file changed in the last seconds is always read
    QString error;
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    const QString working = platform::databasePath(location);
    sql(working, "UPDATE [Test Information] SET test_name = 'copy with marks'");

    // Were the file read, this hash would no longer match and the copy go.
    const QString stamp = working + ".source";
    QList<QByteArray> lines = readFile(stamp).split('\n');
    QVERIFY2(lines.size() >= 2 && !lines[1].isEmpty(), readFile(stamp).constData());
    lines[0] = "0000";
    writeFile(stamp, lines.join('\n'));
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    QCOMPARE(bankName(working), QString("copy with marks"));

    QFile installedFile(location.installedDatabase);
    QVERIFY(installedFile.setPermissions(installedFile.permissions() | QFileDevice::WriteOwner));
    QVERIFY(installedFile.open(QIODevice::WriteOnly)); // same inode, same size
    installedFile.write(readFile(otherVersion));
    installedFile.close();
    setModified(location.installedDatabase, shipped);
    QTest::qSleep(2100); // only its change time tells it from the file that was
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    QCOMPARE(bankName(working), QString("v2"));
}

// An exam cut short is taken up on the copy it was drawn into; the upgrade
// reaches the copy at the first start after that exam is over.
void TestDataLocation::examLeftRunningKeepsTheCopyUntilItEnds()
{
    const platform::DataLocation location = installed();
    QString error;
    QVERIFY(platform::prepareWorkingDatabase(location, &error));
    const QString working = platform::databasePath(location);
    sql(working, "INSERT INTO IIS_Exam1 (ID, correctanswer1) VALUES (7, 1)");
    sql(working, "INSERT INTO tblRandom (sl_no, ID) VALUES (1, 7)");
    {
        data::Database db;
        QVERIFY(db.open(working));
        SessionCheckpoint checkpoint;
        checkpoint.exam = 1;
        checkpoint.candidate = "Pat";
        checkpoint.examMinutes = 90;
        int code = 0;
        QVERIFY2(writeCheckpoint(db.connection(), checkpoint, &code, &error), qPrintable(error));
    }

    installBank(location.installedDatabase, "v2");
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    QCOMPARE(bankName(working), QString("v1"));
    QVERIFY(readCheckpoint(working, &error).has_value());
    QVERIFY(!platform::workingCopyIsCurrent(location));

    QVERIFY(clearCheckpoint(working, &error));
    QVERIFY2(platform::prepareWorkingDatabase(location, &error), qPrintable(error));
    QCOMPARE(bankName(working), QString("v2"));
}

// A data folder made by an earlier version, 0755 with 0644 files, as any
// local user could read it on a system whose home folders are 0755.
void TestDataLocation::existingFolderIsTightened()
{
    const platform::DataLocation location = installed();
    QVERIFY(QDir().mkpath(location.dataFolder));
    QVERIFY(::chmod(QFile::encodeName(location.dataFolder).constData(), 0755) == 0);
    const QStringList files{kDatabase, "history.sqlite", "history.sqlite-wal", "quizdesk.lock"};
    for (const QString &name : files) {
        writeFile(QDir(location.dataFolder).filePath(name), "the candidate's");
        QVERIFY(::chmod(QFile::encodeName(QDir(location.dataFolder).filePath(name)).constData(), 0644) == 0);
    }
    // A link to a file elsewhere is not the program's to change.
    const QString elsewhere = m_root->filePath("shared.txt");
    writeFile(elsewhere, "not the candidate's");
    QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0644) == 0);
    QVERIFY(QFile::link(elsewhere, QDir(location.dataFolder).filePath("link.txt")));

    QVERIFY(platform::makeDataFolderPrivate(location).isEmpty());
    QCOMPARE(modeOf(location.dataFolder), mode_t(0700));
    for (const QString &name : files)
        QVERIFY2(modeOf(QDir(location.dataFolder).filePath(name)) == 0600, qPrintable(name));
    QCOMPARE(modeOf(elsewhere), mode_t(0644));

    // Portable use works in the program's own folder, which is not the
    // candidate's to close.
    QVERIFY(::chmod(QFile::encodeName(bin()).constData(), 0755) == 0);
    QVERIFY(platform::makeDataFolderPrivate({bin(), bin(), {}}).isEmpty());
    QCOMPARE(modeOf(bin()), mode_t(0755));
}

// A folder the candidate does not own (made by another account, say)
// cannot be tightened: the candidate is told that others may read it.
void TestDataLocation::folderThatCannotBeTightenedIsTold()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    const platform::DataLocation location = installed();
    QVERIFY(QDir().mkpath(location.dataFolder));
    for (QString folder = location.dataFolder; folder.startsWith(m_root->path()); folder = QFileInfo(folder).path())
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QString warning;
    QVERIFY(::setegid(65534) == 0 && ::seteuid(65534) == 0); // the user nobody
    warning = platform::makeDataFolderPrivate(location);
    QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
    QVERIFY2(warning.contains(QDir::toNativeSeparators(location.dataFolder)), qPrintable(warning));
    QVERIFY2(warning.contains("could not be made private"), qPrintable(warning));
    QCOMPARE(modeOf(location.dataFolder), mode_t(0755));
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
