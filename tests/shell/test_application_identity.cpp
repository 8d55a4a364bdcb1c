#include "editions/edition.h"
#include "shell/application_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace quizdesk;

// Built once per edition: each has its own names, and so its own per-user
// data folder and settings file, never beside the program.
class TestApplicationIdentity : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::setApplicationIdentity(); }
    void namesAndVersion();
    void perUserFoldersPerEdition();
    void windowsCarryTheEditionsIcon();
};

void TestApplicationIdentity::namesAndVersion()
{
    const QString internal = QString::fromUtf8(currentEdition().internalName);
    QCOMPARE(internal, currentEdition().demo ? QString("quizdesk_demo") : QString("quizdesk"));
    QCOMPARE(QCoreApplication::applicationName(), internal);
    QCOMPARE(QCoreApplication::organizationName(), QString("Quillmark"));
    QCOMPARE(QCoreApplication::applicationVersion(), QString("2.6.0"));
    QCOMPARE(QGuiApplication::desktopFileName(), "example.quillmark." + internal);
    QCOMPARE(QString::fromUtf8(currentEdition().productName),
             currentEdition().demo ? QString("Corvane+ Practice Exam Demo") : QString("Corvane+ Practice Exam"));
}

void TestApplicationIdentity::perUserFoldersPerEdition()
{
    const QString internal = QString::fromUtf8(currentEdition().internalName);
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).endsWith("/Quillmark/" + internal));
    const QString settings = QSettings().fileName();
    QCOMPARE(settings, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Quillmark/" + internal
                           + ".conf");
    QVERIFY(!settings.startsWith(QCoreApplication::applicationDirPath()));
}

void TestApplicationIdentity::windowsCarryTheEditionsIcon()
{
    ui::setApplicationIcon();
    const QIcon icon = QGuiApplication::windowIcon();
    QCOMPARE(icon.availableSizes().size(), 7);
    const QString launcherIcons = qEnvironmentVariable("QUIZDESK_SOURCE_DIR") + "/packaging/icons/";
    for (int size : {16, 48, 256}) {
        const QImage expected(launcherIcons + QStringLiteral("%1/example.quillmark.%2.png").arg(size).arg(
                                  QString::fromUtf8(currentEdition().internalName)));
        QVERIFY(!expected.isNull());
        QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

QTEST_MAIN(TestApplicationIdentity)
#include "test_application_identity.moc"
