#include "results_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>

using namespace quizdesk;
using namespace quizdesk::test;

// Printing through the system's real print queue: with a PDF queue as the
// default printer (QUIZDESK_PRINT_DIR names where its PDFs land), Print gives
// one page holding the window's image.
class PrintQueueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void printsOnePage_data();
    void printsOnePage();
    void refusingQueueIsTold_data();
    void refusingQueueIsTold();
};

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

void PrintQueueTest::printsOnePage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("printButton");
    QTest::addColumn<QString>("jobWord"); // a word of the job's title, which names the file

    QTest::newRow("score sheet") << "Form3" << "cmdPrint" << "Score";
    QTest::newRow("wrong answer") << "Form41" << "cmdPrintQ" << "wrong";
}

void PrintQueueTest::printsOnePage()
{
    QFETCH(QString, window);
    QFETCH(QString, printButton);
    QFETCH(QString, jobWord);
    const QString printDir = qEnvironmentVariable("QUIZDESK_PRINT_DIR");
    if (printDir.isEmpty())
        QSKIP("No print queue: run under scripts/with-print-queue.sh");

    FixtureBank fixture(3);
    fillPrintBank(fixture);
    ui::FormBase *form = openPrintableWindow(window);
    QVERIFY(form);
    QDir dir(printDir);
    const QStringList filter{QStringLiteral("*%1*.pdf").arg(jobWord)};
    const QStringList before = dir.entryList(filter, QDir::Files);
    DialogRecorder dialogs;
    const QSize image = form->grab().size();

    click(form, qPrintable(printButton));
    QVERIFY2(dialogs.messages.isEmpty(), dialogs.messages.isEmpty() ? "" : qPrintable(dialogs.messages.first().text));

    QString pdf;
    QElapsedTimer waited;
    waited.start();
    while (pdf.isEmpty() && waited.elapsed() < 30000) {
        QTest::qWait(250);
        for (const QString &file : dir.entryList(filter, QDir::Files))
            if (!before.contains(file) && QFileInfo(dir.filePath(file)).size() > 0)
                pdf = dir.filePath(file);
    }
    QVERIFY2(!pdf.isEmpty(), "no PDF appeared within 30 s");
    QTest::qWait(500); // the queue may still be writing the file's end

    QVERIFY2(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
             qPrintable(pdf));
    // The page holds one picture with the window's proportions.
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    QCOMPARE(images.size(), 1);
    const QStringList columns = images.first().simplified().split(QLatin1Char(' '));
    const double width = columns.value(3).toDouble(), height = columns.value(4).toDouble();
    QVERIFY(width > 0 && height > 0);
    QVERIFY2(qAbs(width / height - double(image.width()) / image.height()) < 0.02, qPrintable(images.first()));
}

void PrintQueueTest::refusingQueueIsTold_data()
{
    QTest::addColumn<QString>("refuse");  // the queue's administration command
    QTest::addColumn<QString>("restore");
    QTest::addColumn<QString>("says");
    QTest::newRow("stopped") << "cupsdisable" << "cupsenable" << "is stopped, so nothing was printed";
    QTest::newRow("rejecting jobs") << "cupsreject" << "cupsaccept" << "is not accepting print jobs, so nothing was printed";
}

// A queue that will not print is told as plainly as a missing printer, and
// no job is left waiting in it.
void PrintQueueTest::refusingQueueIsTold()
{
    QFETCH(QString, refuse);
    QFETCH(QString, restore);
    QFETCH(QString, says);
    const QString queue = QPrinterInfo::defaultPrinter().printerName();
    if (qEnvironmentVariable("QUIZDESK_PRINT_DIR").isEmpty() || queue.isEmpty())
        QSKIP("No print queue: run under scripts/with-print-queue.sh");
    if (QProcess::execute(refuse, {queue}) != 0)
        QSKIP("The print queue cannot be administered here");
    // The queue is shared with other tests: it takes jobs again whatever happens here.
    const auto restored = qScopeGuard([&] { QProcess::execute(restore, {queue}); });

    FixtureBank fixture(3);
    fillPrintBank(fixture);
    ui::FormBase *form = openPrintableWindow(QStringLiteral("Form3"));
    DialogRecorder dialogs;
    click(form, "cmdPrint");
    QCOMPARE(dialogs.messages.size(), 1);
    const QString told = dialogs.messages.first().text;
    QVERIFY2(told.startsWith(QStringLiteral("The printer %1 %2").arg(queue, says)), qPrintable(told));
    QCOMPARE(run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed(), QString());
}

QTEST_MAIN(PrintQueueTest)
#include "test_print_queue.moc"
