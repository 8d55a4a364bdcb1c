#include "results_fixture.h"

#include "platform/on_demand.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quizdesk;
using namespace quizdesk::test;

// The Progress window and printing come in modules loaded on first use. A
// module that is missing, damaged or of another version is told in a box
// naming its file, the program goes on, and the next use tries again: once
// the file is back, it loads.
class OnDemandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void brokenModuleIsToldByName_data();
    void brokenModuleIsToldByName();
    void restoredModulesLoad();

private:
    QTemporaryDir m_folder;
};

namespace {

const QString kBuilt = QStringLiteral(QUIZDESK_MODULE_DIR);

QString modulePath(const QTemporaryDir &folder, const QString &file) { return QDir(folder.path()).filePath(file); }

// The built modules, copied into `folder` over whatever a case left there.
void copyBuiltModules(const QTemporaryDir &folder)
{
    for (const QString file : {QStringLiteral("progress.so"), QStringLiteral("printing.so")}) {
        QFile::remove(modulePath(folder, file));
        QVERIFY(QFile::copy(QDir(kBuilt).filePath(file), modulePath(folder, file)));
    }
}

void damage(const QString &path, const QByteArray &fault)
{
    QFile file(path);
    if (fault == "missing") {
        QVERIFY(file.remove());
        return;
    }
    QByteArray content;
    if (fault == "cut short") {
        QVERIFY(file.open(QIODevice::ReadOnly));
        content = file.read(4096); // its header, but not the code it promises
        file.close();
    } else if (fault == "garbage") {
        content = QByteArray(20000, 'x');
    } else if (fault == "other version") {
        QFile foreign(QStringLiteral(QUIZDESK_FOREIGN_MODULE));
        QVERIFY(foreign.open(QIODevice::ReadOnly));
        content = foreign.readAll();
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Opens the Progress window from the main window's menu, or prints the main
// window; the window that opened, if any.
ui::FormBase *use(const QString &module)
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    if (module == QLatin1String("printing.so")) {
        main->printWindow();
        return nullptr;
    }
    main->findChild<QAction *>(QStringLiteral("menuFileSubProgress"))->trigger();
    return visibleWindow("frmProgress");
}

} // namespace

void OnDemandTest::brokenModuleIsToldByName_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QString>("told");
    for (const QString module : {QStringLiteral("progress.so"), QStringLiteral("printing.so")}) {
        const QString opening = module == QLatin1String("progress.so") ? QStringLiteral("The Progress window cannot be opened.")
                                                                       : QStringLiteral("Nothing was printed.");
        QTest::addRow("%s missing", qPrintable(module)) << module << QByteArray("missing") << opening + " The file %1 is missing.";
        QTest::addRow("%s garbage", qPrintable(module))
            << module << QByteArray("garbage") << opening + " The file %1 could not be loaded: invalid ELF header.";
        QTest::addRow("%s cut short", qPrintable(module))
            << module << QByteArray("cut short") << opening + " The file %1 is damaged: it is shorter than it should be.";
        QTest::addRow("%s other version", qPrintable(module))
            << module << QByteArray("other version") << opening + " The file %1 belongs to version 0.1.0 of Quillmark";
    }
}

void OnDemandTest::brokenModuleIsToldByName()
{
    QFETCH(QString, module);
    QFETCH(QByteArray, fault);
    QFETCH(QString, told);
    FixtureBank fixture(3);
    QVERIFY(m_folder.isValid());
    copyBuiltModules(m_folder);
    damage(modulePath(m_folder, module), fault);
    platform::setOnDemandFolder(m_folder.path());

    DialogRecorder dialogs; // the printer stays the real one, which loads its module
    for (int attempt = 0; attempt < 2; ++attempt) { // each use tries again
        QVERIFY(!use(module));
        QCOMPARE(dialogs.messages.size(), attempt + 1);
        const RecordedMessage &message = dialogs.messages.last();
        QVERIFY2(message.text.startsWith(told.arg(QDir::toNativeSeparators(modulePath(m_folder, module)))),
                 qPrintable(message.text));
        QVERIFY(message.text.contains(QStringLiteral("Quillmark")));
        QVERIFY(visibleWindow("Form1"));
    }
}

void OnDemandTest::restoredModulesLoad()
{
    FixtureBank fixture(3);
    copyBuiltModules(m_folder);
    platform::setOnDemandFolder(m_folder.path());
    DialogRecorder dialogs;
    ui::FormBase *progress = use(QStringLiteral("progress.so"));
    QVERIFY(progress);
    QVERIFY(dialogs.messages.isEmpty());
    QString error;
    QVERIFY2(platform::onDemandEntry(platform::OnDemand::Printing, "quizdesk_print_image", &error), qPrintable(error));
}

QTEST_MAIN(OnDemandTest)
#include "test_on_demand.moc"
