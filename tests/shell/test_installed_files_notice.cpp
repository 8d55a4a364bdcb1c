#include "shell/installed_files_notice.h"
#include "support/recorders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace quizdesk;

namespace {

constexpr int kSettleMs = 50;

// Writes beside the file and renames over it, as a package upgrade does.
void install(const QString &path, const QByteArray &content, const QDateTime &time)
{
    const QString staged = path + ".dpkg-new";
    QFile file(staged);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(content) == content.size());
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) == 0);
}

} // namespace

// The installed files as the package lays them out, and the program running
// on them. Changes come as an upgrade makes them, file by file.
class TestInstalledFilesNotice : public QObject {
    Q_OBJECT
private slots:
    void init();
    void reinstallOfTheSameFilesSaysNothing();
    void changedFilesAreToldOnce_data();
    void changedFilesAreToldOnce();
    void portableUseIsNotWatched();

private:
    QString share() const { return m_root->filePath("share/quizdesk"); }
    QString database() const { return QDir(share()).filePath("crv09.mdb"); }
    QString picture() const { return QDir(share()).filePath("ex1.png"); }
    platform::DataLocation location() const { return {m_root->filePath("home"), share(), database()}; }

    std::unique_ptr<QTemporaryDir> m_root;
    QDateTime m_shipped = QDateTime::currentDateTime().addDays(-3);
};

void TestInstalledFilesNotice::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QDir().mkpath(share());
    install(database(), "bank v1", m_shipped);
    install(picture(), "picture v1", m_shipped);
}

void TestInstalledFilesNotice::reinstallOfTheSameFilesSaysNothing()
{
    test::DialogRecorder dialogs;
    ui::InstalledFilesNotice notice(location(), kSettleMs);
    install(database(), "bank v1", m_shipped);
    install(picture(), "picture v1", m_shipped);
    QTest::qWait(10 * kSettleMs);
    QVERIFY(!notice.told());
    QVERIFY(dialogs.messages.isEmpty());
}

void TestInstalledFilesNotice::changedFilesAreToldOnce_data()
{
    QTest::addColumn<bool>("newDatabase");
    QTest::addColumn<bool>("newPicture");
    QTest::addColumn<bool>("pictureRemoved");
    QTest::newRow("upgrade") << true << true << false;
    QTest::newRow("database only") << true << false << false;
    QTest::newRow("a picture only") << false << true << false;
    QTest::newRow("a picture removed") << false << false << true;
}

void TestInstalledFilesNotice::changedFilesAreToldOnce()
{
    QFETCH(bool, newDatabase);
    QFETCH(bool, newPicture);
    QFETCH(bool, pictureRemoved);
    test::DialogRecorder dialogs;
    ui::InstalledFilesNotice notice(location(), kSettleMs);
    if (newDatabase)
        install(database(), "bank v2", m_shipped.addDays(1));
    if (newPicture)
        install(picture(), "picture v2", m_shipped.addDays(1));
    if (pictureRemoved)
        QVERIFY(QFile::remove(picture()));
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QString::fromUtf8(ui::kInstalledFilesChangedMessage));
    QCOMPARE(dialogs.messages[0].icon, platform::Icon::Information);

    // Once: a further change (the next upgrade, the rest of this one) says nothing more.
    install(database(), "bank v3", m_shipped.addDays(2));
    install(QDir(share()).filePath("ex2.png"), "another picture", m_shipped.addDays(2));
    QTest::qWait(10 * kSettleMs);
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestInstalledFilesNotice::portableUseIsNotWatched()
{
    test::DialogRecorder dialogs;
    ui::InstalledFilesNotice notice({share(), share(), {}}, kSettleMs);
    install(database(), "bank v2", m_shipped.addDays(1));
    QTest::qWait(10 * kSettleMs);
    QVERIFY(dialogs.messages.isEmpty());
}

QTEST_MAIN(TestInstalledFilesNotice)
#include "test_installed_files_notice.moc"
