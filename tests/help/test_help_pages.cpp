#include "support/recorders.h"

#include "shell/form_base.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

#include "build_settings.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>

using namespace quizdesk;

namespace {

// Opens a help page from the main window's Help menu.
ui::FormBase *openFromMenu(const char *entry, const QString &page)
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->findChild<QAction *>(QString::fromUtf8(entry))->trigger();
    return ui::windows().find(page);
}

QString vendorAddress(const QString &page)
{
    QString site = QStringLiteral(QUIZDESK_VENDOR_URL);
    if (!site.endsWith(u'/'))
        site += u'/';
    return site + page;
}

QPlainTextEdit *pageText(QWidget *page) { return page->findChild<QPlainTextEdit *>(); }

} // namespace

// Receives what the desktop is asked to open, in place of a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// The four help pages: opening from the menu, Return, typed text, links.
class TestHelpPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ui::registerFontSubstitutes();
        ui::registerAllWindows(ui::windows());
    }
    void init() { test::resetProgram(); }
    void cleanup() { test::resetProgram(); }

    void menuEntryShowsItsPage_data();
    void menuEntryShowsItsPage();
    void returnAndCloseBoxShowTheMainWindow_data();
    void returnAndCloseBoxShowTheMainWindow();
    void typedTextStaysOnUnlockedPages_data();
    void typedTextStaysOnUnlockedPages();
    void linksOpenTheVendorPages_data();
    void linksOpenTheVendorPages();
    void renderForReview();
};

void TestHelpPages::menuEntryShowsItsPage_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("returnCaption");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("scrollBar");

    QTest::newRow("Navigation") << "mnuHelpsubNavigate" << "Form31" << "Navigation" << "&Return" << true << true;
    QTest::newRow("Certification") << "mnuHelpSubCer" << "Form32" << "Certification.." << "&Return" << true << true;
    QTest::newRow("Read Me") << "mnuhelpsubmnureadme" << "Form33" << "Read Me" << "Return" << false << true;
    QTest::newRow("Ordering") << "mnuhelpsubmnuorder" << "Form34" << "Ordering" << "Return" << false << false;
}

void TestHelpPages::menuEntryShowsItsPage()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    ui::FormBase *form = openFromMenu(entry.toUtf8().constData(), page);

    QVERIFY(form && form->isVisible());
    QVERIFY(form->isMaximized());
    QTEST(form->windowTitle(), "caption");
    QVERIFY(ui::windows().find(QStringLiteral("Form1"))->isVisible()); // covered, not hidden
    QTEST(form->findChild<QPushButton *>(QStringLiteral("Command1"))->text(), "returnCaption");

    QPlainTextEdit *text = pageText(form);
    QTEST(text->isReadOnly(), "locked");
    QTEST(text->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, "scrollBar");
    QVERIFY(!text->toPlainText().trimmed().isEmpty());
    QVERIFY2(!text->toPlainText().contains(u'{'), "a placeholder was left in the text");
}

void TestHelpPages::returnAndCloseBoxShowTheMainWindow_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("closeBox");
    for (const char *page : {"Form31", "Form32", "Form33", "Form34"}) {
        QTest::addRow("%s Return", page) << page << false;
        QTest::addRow("%s close box", page) << page << true;
    }
}

void TestHelpPages::returnAndCloseBoxShowTheMainWindow()
{
    QFETCH(QString, page);
    QFETCH(bool, closeBox);
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    ui::FormBase *form = ui::windows().show(page);
    main->hide(); // Return shows the main window even when a flow had hidden it

    if (closeBox)
        form->close();
    else
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    QVERIFY(!form->isVisible());
    QVERIFY(main->isVisible());
    QCOMPARE(ui::windows().find(page), form); // hidden, not unloaded or discarded
    QVERIFY(form->isLoaded());
}

void TestHelpPages::typedTextStaysOnUnlockedPages_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("keepsTyping");
    QTest::newRow("Navigation, locked") << "mnuHelpsubNavigate" << "Form31" << false;
    QTest::newRow("Certification, locked") << "mnuHelpSubCer" << "Form32" << false;
    QTest::newRow("Read Me") << "mnuhelpsubmnureadme" << "Form33" << true;
    QTest::newRow("Ordering") << "mnuhelpsubmnuorder" << "Form34" << true;
}

void TestHelpPages::typedTextStaysOnUnlockedPages()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    QFETCH(bool, keepsTyping);
    ui::FormBase *form = openFromMenu(entry.toUtf8().constData(), page);
    QPlainTextEdit *text = pageText(form);
    const QString original = text->toPlainText();
    const QString note = QStringLiteral("my note xyz");
    QTest::keyClicks(text, note);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    QCOMPARE(openFromMenu(entry.toUtf8().constData(), page), form);
    QCOMPARE(pageText(form)->toPlainText().contains(note), keepsTyping);
    if (!keepsTyping)
        QCOMPARE(pageText(form)->toPlainText(), original);
}

void TestHelpPages::linksOpenTheVendorPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shownText");

    const QString help = vendorAddress(QStringLiteral("help/help.htm"));
    const QString order = vendorAddress(QStringLiteral("order.htm"));
    const QString webHelp = QStringLiteral("Click Here for Web help");
    QTest::newRow("Navigation") << "Form31" << "HyperLink1" << help << webHelp;
    QTest::newRow("Certification") << "Form32" << "HyperLink1" << help << webHelp;
    QTest::newRow("Read Me") << "Form33" << "HyperLink1" << help << webHelp;
    QTest::newRow("Ordering, order page") << "Form34" << "HyperLink2" << order << order;
    QTest::newRow("Ordering, web help") << "Form34" << "HyperLink3" << help << webHelp;
}

void TestHelpPages::linksOpenTheVendorPages()
{
    QFETCH(QString, page);
    QFETCH(QString, link);
    QFETCH(QString, address);
    // The program's own desktop seam hands the address to Qt's desktop
    // services; the handler stands in for the browser.
    UrlCatcher catcher;
    const QString scheme = QUrl(address).scheme();
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    ui::FormBase *form = ui::windows().show(page);
    auto *label = form->findChild<QLabel *>(link);
    QTEST(QTextDocumentFragment::fromHtml(label->text()).toPlainText(), "shownText");

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(8, label->height() / 2));
    QDesktopServices::unsetUrlHandler(scheme);

    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(address)});
    QVERIFY(form->isVisible());
}

// Saves pictures of a help page and the about box for a person to look at,
// when QUIZDESK_RENDER_DIR names a folder.
void TestHelpPages::renderForReview()
{
    const QString folder = qEnvironmentVariable("QUIZDESK_RENDER_DIR");
    if (folder.isEmpty())
        QSKIP("set QUIZDESK_RENDER_DIR to save pictures of the help windows");
    for (const char *name : {"Form31", "Form32", "Form33", "Form34", "frmAbout"}) {
        ui::FormBase *form = ui::windows().show(QString::fromUtf8(name));
        if (form->isMaximized())
            form->resize(1024, 740);
        QVERIFY(form->grab().save(QDir(folder).filePath(QStringLiteral("%1.png").arg(QString::fromUtf8(name)))));
    }
}

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
