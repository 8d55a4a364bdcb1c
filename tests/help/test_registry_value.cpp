#include "fake_registry.h"

#include <QTest>

using namespace quizdesk;
using quizdesk::test::FakeRegistry;
namespace RegistryType = platform::RegistryType;

namespace {
const QString kKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kValue = QStringLiteral("PATH");

platform::RegistryValue read(FakeRegistry &registry, const QString &key = kKey, const QString &value = kValue)
{
    return platform::readRegistryValue(registry, platform::RegistryRoot::LocalMachine, key, value);
}
} // namespace

// The key-value reading the about box relies on to find the system
// information tool.
class TestRegistryValue : public QObject {
    Q_OBJECT
private slots:
    void readsByType_data();
    void readsByType();
    void missingKeyOrValueIsNotFound();
    void asksForTheRightsAndBufferOfTheReading();
};

void TestRegistryValue::readsByType_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    const QByteArray longest(1023, 'x');
    QTest::newRow("string, terminator cut") << RegistryType::String << QByteArray("C:\\Tools\\msinfo32.exe\0", 22) << true
                                            << "C:\\Tools\\msinfo32.exe";
    QTest::newRow("string without terminator") << RegistryType::String << QByteArray("abc") << true << "abc";
    QTest::newRow("empty string") << RegistryType::String << QByteArray("\0", 1) << true << "";
    QTest::newRow("string filling the buffer") << RegistryType::String << longest + '\0' << true << QString::fromLatin1(longest);
    QTest::newRow("string too long for the buffer") << RegistryType::String << QByteArray(1024, 'x') + '\0' << false << "";
    // Double words: "&h", then the bytes from last to first, each without a
    // leading zero; a zero last byte is cut like a string's terminator.
    QTest::newRow("dword 0x12345678") << RegistryType::DWord << QByteArray("\x78\x56\x34\x12", 4) << true << "&h12345678";
    QTest::newRow("dword bytes below 16") << RegistryType::DWord << QByteArray("\x0D\x0C\x0B\x0A", 4) << true << "&hABCD";
    QTest::newRow("dword 0x01000000") << RegistryType::DWord << QByteArray("\x00\x00\x00\x01", 4) << true << "&h1000";
    QTest::newRow("dword 1, top byte cut") << RegistryType::DWord << QByteArray("\x01\x00\x00\x00", 4) << true << "&h001";
    QTest::newRow("dword 0xFF00FF10") << RegistryType::DWord << QByteArray("\x10\xFF\x00\xFF", 4) << true << "&hFF0FF10";
    QTest::newRow("expandable string") << RegistryType::ExpandString << QByteArray("%SystemRoot%\\msinfo32.exe\0", 26)
                                       << true << "";
    QTest::newRow("binary") << quint32(3) << QByteArray("\x01\x02", 2) << true << "";
}

void TestRegistryValue::readsByType()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, bytes);
    FakeRegistry registry;
    registry.setValue(kKey, kValue, type, bytes);

    const platform::RegistryValue value = read(registry);

    QTEST(value.found, "found");
    QTEST(value.text, "text");
    QCOMPARE(registry.keysLeftOpen(), 0);
    QCOMPARE(registry.badCloses, 0);
}

void TestRegistryValue::missingKeyOrValueIsNotFound()
{
    FakeRegistry registry;
    registry.setString(kKey, QStringLiteral("Other"), QStringLiteral("x"));

    const platform::RegistryValue noKey = read(registry, QStringLiteral("SOFTWARE\\Nowhere"));
    QVERIFY(!noKey.found);
    QVERIFY(noKey.text.isEmpty());
    QVERIFY(registry.offeredSizes.isEmpty()); // no value is asked of a key that did not open

    const platform::RegistryValue noValue = read(registry);
    QVERIFY(!noValue.found);
    QVERIFY(noValue.text.isEmpty());
    QCOMPARE(registry.keysLeftOpen(), 0);
    QCOMPARE(registry.badCloses, 0);
}

void TestRegistryValue::asksForTheRightsAndBufferOfTheReading()
{
    FakeRegistry registry;
    registry.setString(kKey, kValue, QStringLiteral("x"));
    read(registry);
    QCOMPARE(registry.openedKeys, QStringList{kKey});
    QCOMPARE(registry.accessRights, QList<quint32>{0x2003F});
    QCOMPARE(registry.offeredSizes, QList<quint32>{1024});
}

QTEST_GUILESS_MAIN(TestRegistryValue)
#include "test_registry_value.moc"
