#include "results_fixture.h"

#include <QPrinterInfo>

using namespace quizdesk;
using namespace quizdesk::test;

// With no printer on the system (the test runs with the print system pointed
// nowhere), Print says so in a message box and the window stays as it was.
class NoPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void noPrinterIsTold();
};

void NoPrinterTest::noPrinterIsTold()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("A default printer exists here; the test runs with CUPS_SERVER pointing nowhere");
    FixtureBank fixture(3);
    fillPrintBank(fixture);
    for (const auto &[window, button] : {std::pair{"Form3", "cmdPrint"}, std::pair{"Form41", "cmdPrintQ"}}) {
        ui::FormBase *form = openPrintableWindow(QString::fromUtf8(window));
        DialogRecorder dialogs;
        click(form, button);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().text.contains(QStringLiteral("printer"), Qt::CaseInsensitive));
        QVERIFY(form->isVisible());
    }
}

QTEST_MAIN(NoPrinterTest)
#include "test_no_printer.moc"
