/*
 * Tests the about box opened from the main window's Help menu: its texts and size, that only one
 * exists, the ways it closes, and how System Info finds a tool to start. A FakeRegistry installed
 * for the length of a test supplies the registry values and records which keys were opened and
 * closed. The DesktopRecorder is told which files exist and whether starting succeeds, and records
 * what was started. Where no registry exists, the box searches PATH, which the test points at a
 * temporary folder of scripts.
 */
#include "fake_registry.h"
#include "support/recorders.h"

#include "shell/about_box.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quizdesk;
using namespace quizdesk::test;

namespace {

// Registry keys read by System Info: the first holds the tool in the value PATH, the second a
// folder in the value MSINFO.
const QString kToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
// The message expected whenever no tool was started, or starting it failed.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// Opens the about box from the main window's Help menu.
frmAbout *openAbout()
{
    // Shows the main window and triggers the Help menu action; qobject_cast gives null if the
    // window found is not an frmAbout.
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->findChild<QAction *>(QStringLiteral("mnuHelpsubCertification"))->trigger();
    return qobject_cast<frmAbout *>(ui::windows().find(QStringLiteral("frmAbout")));
}

QString labelText(QWidget *box, const char *name) { return box->findChild<QLabel *>(QString::fromUtf8(name))->text(); }

void clickSysInfo(frmAbout *box) { QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdSysInfo")), Qt::LeftButton); }

} // namespace

// The about box: what it shows, how it closes, and how System Info finds the
// system information tool.
class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ui::registerFontSubstitutes();
        ui::registerAllWindows(ui::windows());
    }
    void init() { resetProgram(); }
    void cleanup() { resetProgram(); }

    void showsTitleVersionAndDescription();
    void oneAboutBoxAtATime();
    void enterEscAndCloseBoxCloseIt_data();
    void enterEscAndCloseBoxCloseIt();
    void systemInfoFromTheRegistry_data();
    void systemInfoFromTheRegistry();
    void systemInfoWithoutARegistry_data();
    void systemInfoWithoutARegistry();
};

void TestAboutBox::showsTitleVersionAndDescription()
{
    frmAbout *box = openAbout();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("About Quillmark"));
    QCOMPARE(labelText(box, "lblTitle"), QStringLiteral("Quillmark"));
    QCOMPARE(labelText(box, "lblVersion"), QStringLiteral("Version 2.6.0"));
    QCOMPARE(labelText(box, "lblDescription"),
             QStringLiteral("Each Exam contains 65 questions and you have to answer in 90 minutes or less. "
                            "The practice tests for Corvane+ exam covers stated exam objectives.  "));
    auto *description = box->findChild<QLabel *>(QStringLiteral("lblDescription"));
    QVERIFY2(description->heightForWidth(description->width()) <= description->height(), "the description is cut off");
    QVERIFY(!box->isMaximized());
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    QCOMPARE(box->minimumSize(), box->maximumSize()); // not resizable
    QVERIFY(!box->findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap().isNull());
}

void TestAboutBox::oneAboutBoxAtATime()
{
    frmAbout *first = openAbout();
    frmAbout *second = openAbout();
    // A second opening returns the same object, and only one top-level widget named frmAbout is
    // visible.
    QCOMPARE(second, first);
    int visible = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        visible += widget->objectName() == QStringLiteral("frmAbout") && widget->isVisible();
    QCOMPARE(visible, 1);
}

void TestAboutBox::enterEscAndCloseBoxCloseIt_data()
{
    // Key 0 selects the close box path, calling close() instead of sending a key.
    QTest::addColumn<int>("key"); // 0: the frame's close box
    QTest::addColumn<QString>("focus");
    for (const char *focus : {"cmdOK", "cmdSysInfo"}) {
        // Three keys for each of two focused buttons, plus the close box, give seven rows.
        QTest::addRow("Return on %s", focus) << int(Qt::Key_Return) << focus;
        QTest::addRow("Enter on %s", focus) << int(Qt::Key_Enter) << focus;
        QTest::addRow("Esc on %s", focus) << int(Qt::Key_Escape) << focus;
    }
    QTest::newRow("close box") << 0 << "cmdOK";
}

void TestAboutBox::enterEscAndCloseBoxCloseIt()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    DesktopRecorder desktop;
    DialogRecorder dialogs;
    frmAbout *box = openAbout();
    auto *control = box->findChild<QPushButton *>(focus);
    control->setFocus();

    if (key)
        QTest::keyClick(control, Qt::Key(key));
    else
        box->close();

    QVERIFY(!box->isVisible());
    QVERIFY(!box->isLoaded());
    // No closing key may start System Info, even when its button has the focus.
    QVERIFY(desktop.started.isEmpty()); // not System Info, even with the focus on it
    QVERIFY(dialogs.messages.isEmpty());

    // After closing, the box is unloaded, but the next opening returns the same object and loads
    // it again.
    QCOMPARE(openAbout(), box); // the next opening loads it again
    QVERIFY(box->isVisible() && box->isLoaded());
}

void TestAboutBox::systemInfoFromTheRegistry_data()
{
    QTest::addColumn<quint32>("firstType"); // 0: no first value
    QTest::addColumn<QString>("firstValue");
    QTest::addColumn<QString>("folder"); // empty: no second key
    QTest::addColumn<QStringList>("existingFiles");
    QTest::addColumn<bool>("startSucceeds");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<bool>("secondKeyRead");

    const quint32 string = platform::RegistryType::String;
    const QString tool = QStringLiteral("C:\\Windows\\System32\\msinfo32.exe");
    const QString shared = QStringLiteral("C:\\Program Files\\Shared");
    const QString sharedTool = shared + QStringLiteral("\\MSINFO32.EXE");

    // A string first value is started whether or not starting succeeds, and the second key is
    // never opened.
    QTest::newRow("first value starts its program")
        << string << tool << shared << QStringList{sharedTool} << true << QStringList{tool} << false;
    QTest::newRow("first value names a missing program")
        << string << tool << shared << QStringList{sharedTool} << false << QStringList{tool} << false;
    // An expandable first value is read, yet nothing is started, so the message appears.
    QTest::newRow("expandable first value: found, empty, nothing to start")
        << platform::RegistryType::ExpandString << QStringLiteral("%ProgramFiles%\\msinfo32.exe") << shared
        << QStringList{sharedTool} << true << QStringList{} << false;
    // Without a first value the second key is read, and the folder plus "\MSINFO32.EXE" is started
    // only if that file exists.
    QTest::newRow("only the second key, tool there")
        << 0u << QString() << shared << QStringList{sharedTool} << true << QStringList{sharedTool} << true;
    QTest::newRow("only the second key, tool missing")
        << 0u << QString() << shared << QStringList{shared + QStringLiteral("\\msinfo.exe")} << true << QStringList{} << true;
    QTest::newRow("neither value") << 0u << QString() << QString() << QStringList{} << true << QStringList{} << true;
}

void TestAboutBox::systemInfoFromTheRegistry()
{
    QFETCH(quint32, firstType);
    QFETCH(QString, firstValue);
    QFETCH(QString, folder);
    QFETCH(QStringList, started);
    QFETCH(bool, secondKeyRead);
    FakeRegistry registry;
    if (firstType)
        registry.setString(kToolKey, QStringLiteral("PATH"), firstValue, firstType);
    if (!folder.isEmpty())
        registry.setString(kFolderKey, QStringLiteral("MSINFO"), folder);
    DesktopRecorder desktop;
    QFETCH(QStringList, existingFiles);
    desktop.existingFiles = existingFiles;
    QFETCH(bool, startSucceeds);
    desktop.startSucceeds = startSucceeds;
    DialogRecorder dialogs;
    frmAbout *box = openAbout();

    clickSysInfo(box);

    QCOMPARE(desktop.started, started);
    // The message is expected only when nothing started or starting failed, e.g. the missing
    // program row starts the tool and still shows one message.
    const bool toolRuns = !started.isEmpty() && startSucceeds;
    QCOMPARE(dialogs.messages.size(), toolRuns ? 0 : 1);
    if (!toolRuns) {
        QCOMPARE(dialogs.messages.first().text, kUnavailable);
        QCOMPARE(dialogs.messages.first().buttons, platform::Buttons::Ok);
    }
    QCOMPARE(registry.openedKeys.contains(kFolderKey), secondKeyRead);
    // Every key the box opened must be closed again, whichever path it took.
    QCOMPARE(registry.keysLeftOpen(), 0);
    QVERIFY(box->isVisible()); // the about box stays open either way
}

void TestAboutBox::systemInfoWithoutARegistry_data()
{
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<QString>("started"); // empty: none, the message instead

    QTest::newRow("a system information program") << QStringList{"hardinfo"} << "hardinfo";
    // The program expected is the last one listed, so which one starts depends on the box's own
    // search order, not on the order the files were made.
    QTest::newRow("the first of several") << QStringList{"xfce4-taskmanager", "gnome-system-monitor", "kinfocenter"}
                                          << "kinfocenter";
    QTest::newRow("none on the path") << QStringList{"firefox"} << "";
}

void TestAboutBox::systemInfoWithoutARegistry()
{
#ifdef Q_OS_WIN
    QSKIP("Windows always has a registry");
#endif
    QFETCH(QStringList, onPath);
    QFETCH(QString, started);
    QTemporaryDir bin;
    for (const QString &program : onPath) {
        QFile file(bin.filePath(program));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An executable script is enough for the program to be found on PATH.
        file.write("#!/bin/sh\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    DesktopRecorder desktop;
    DialogRecorder dialogs;
    frmAbout *box = openAbout();

    clickSysInfo(box);
    // PATH is restored before the checks, since a failing QCOMPARE returns at once and would leave
    // the test's folder as PATH.
    qputenv("PATH", path);

    // The program is started by its full path inside the temporary folder.
    QCOMPARE(desktop.started, started.isEmpty() ? QStringList{} : QStringList{bin.filePath(started)});
    QCOMPARE(dialogs.messages.size(), started.isEmpty() ? 1 : 0);
    if (started.isEmpty())
        QCOMPARE(dialogs.messages.first().text, kUnavailable);
    QVERIFY(box->isVisible());
}

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
