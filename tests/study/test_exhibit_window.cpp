#include "exam/exam_state.h"
#include "platform/data_location.h"
#include "shell/control_table.h"
#include "shell/installed_files_notice.h"
#include "shell/window_catalog.h"
#include "study_drivers.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace quizdesk;
using namespace quizdesk::test;

namespace {

// Each pixel tells where it lies in the picture, so a grab shows whether the
// picture was drawn unscaled from the box's top left.
QImage positionPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 40 + (y / 256) * 5));
    return image;
}

// A 1 x 1 GIF: Qt reads GIF but cannot write it.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                              0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

} // namespace

// The exhibit window: which picture it shows and where its Return leads. The
// exam window, score sheet and wrong-answer windows are stand-ins; the review
// windows are the real ones.
class TestExhibitWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void returnsToTheAskingWindow_data();
    void returnsToTheAskingWindow();
    void reviewWindowTwoComesBackOnTheSameQuestion();
    void secondExhibitShowsTheSecondPicture();
    void largePictureIsUnscaledAndClipped();
    void smallPictureSitsTopLeft();
    void pictureFormats_data();
    void pictureFormats();
    void unusablePictureIsExplained_data();
    void unusablePictureIsExplained();
    void pictureGoneWithAnUpgradeIsExplainedByIt();
    void closeBoxReturns();
    void endedExamTakesTheExhibitAlong();

private:
    // Shows the exhibit in place of `asking`, as the exhibit buttons do.
    ui::FormBase *openFrom(const QString &asking, const QString &picture);
    QLabel *pictureBox() const;

    std::unique_ptr<FixtureBank> m_bank;
};

void TestExhibitWindow::initTestCase()
{
    ui::registerShellWindows(ui::windows());
    ui::registerStudyWindows(ui::windows());
    registerStandIns({"Form211", "Form3", "Form41", "Form42", "Form43"});
}

void TestExhibitWindow::init()
{
    resetProgram();
    m_bank = std::make_unique<FixtureBank>();
}

void TestExhibitWindow::cleanup()
{
    resetProgram();
    m_bank.reset();
}

ui::FormBase *TestExhibitWindow::openFrom(const QString &asking, const QString &picture)
{
    examState().ExhibitName = picture;
    ui::FormBase *exhibit = ui::windows().show("Form2C");
    ui::windows().hide(asking);
    return exhibit;
}

QLabel *TestExhibitWindow::pictureBox() const { return ui::windows().find("Form2C")->findChild<QLabel *>("Picture1"); }

void TestExhibitWindow::returnsToTheAskingWindow_data()
{
    QTest::addColumn<int>("selectedExam");
    QTest::addColumn<int>("reviewedExam");
    QTest::addColumn<QString>("asking");

    QTest::newRow("exam 2 running") << 2 << 0 << "Form211";
    QTest::newRow("wrong answers of exam 1, not the exam") << 1 << 1 << "Form41";
    QTest::newRow("wrong answers of exam 3, not the exam") << 3 << 3 << "Form43";
}

void TestExhibitWindow::returnsToTheAskingWindow()
{
    QFETCH(int, selectedExam);
    QFETCH(int, reviewedExam);
    QFETCH(QString, asking);
    m_bank->addPicture("ex.png");
    // The exam window is loaded and hidden in every case, so a wrong turn to
    // it would show.
    ui::windows().show("Form211")->hide();
    ui::windows().show(asking);
    examState().SelectedExam = selectedExam;
    examState().ReviewedExam = reviewedExam;

    ui::FormBase *exhibit = openFrom(asking, "ex.png");
    QCOMPARE(exhibit->windowTitle(), QString("Exhibit"));
    click(exhibit, "Picture1"); // takes no clicks
    QVERIFY(exhibit->isVisible());

    click(exhibit, "Command1");
    QVERIFY(shownNow(asking));
    for (const char *other : {"Form211", "Form41", "Form43", "Form1"})
        if (asking != other)
            QVERIFY2(!shownNow(other), other);
    // Unloaded, not discarded.
    QCOMPARE(ui::windows().find("Form2C"), exhibit);
    QVERIFY(!exhibit->isVisible());
    QVERIFY(!exhibit->isLoaded());
}

void TestExhibitWindow::reviewWindowTwoComesBackOnTheSameQuestion()
{
    m_bank->addQuestions(2, {{1, 0, "single_answer", {1}, ""}, {2, 0, "single_answer", {2}, "two.png"}});
    m_bank->addPicture("two.png");
    ui::windows().show("Form1")->findChild<QAction *>("menuFileSubExam2")->trigger();
    ui::FormBase *review = ui::windows().find("Form12");
    click(review, "CmdNextQ");
    click(review, "Picture1");
    QVERIFY(shownNow("Form2C"));
    QVERIFY(!review->isVisible());
    tick(review, 3); // the review clock runs on meanwhile

    click(ui::windows().find("Form2C"), "Command1");
    QVERIFY(review->isVisible());
    QVERIFY(!shownNow("Form2C"));
    QCOMPARE(text(review, "LblRec_Count22"), QString("2"));
    QCOMPARE(text(review, "Text1"), QString("2"));
    QCOMPARE(text(review, "lblClock"), QString("00:00:03"));
}

void TestExhibitWindow::secondExhibitShowsTheSecondPicture()
{
    m_bank->addQuestions(1, {{1, 0, "single_answer", {1}, "first.png"}, {2, 0, "single_answer", {2}, "second.png"}});
    m_bank->addPicture("first.png", 30, 20);
    m_bank->addPicture("second.png", 50, 40);
    ui::windows().show("Form1")->findChild<QAction *>("menuFileSubExam1")->trigger();
    ui::FormBase *review = ui::windows().find("Form11");

    click(review, "Picture1");
    QCOMPARE(pictureBox()->pixmap().size(), QSize(30, 20));
    click(ui::windows().find("Form2C"), "Command1");

    click(review, "CmdNextQ");
    click(review, "Picture1");
    QCOMPARE(pictureBox()->pixmap().size(), QSize(50, 40));
}

void TestExhibitWindow::largePictureIsUnscaledAndClipped()
{
    const QImage picture = positionPicture(2400, 1800);
    QVERIFY(picture.save(m_bank->path() + "/big.png"));
    examState().SelectedExam = 11;
    openFrom("Form11", "big.png");
    QLabel *box = pictureBox();
    QCOMPARE(box->geometry(), ui::twipsToPixels(ui::Place{480, 120, 10935, 7095}));
    const QImage shown = box->grab().toImage();
    QVERIFY(shown.width() < picture.width() && shown.height() < picture.height());
    for (const QPoint at : {QPoint(0, 0), QPoint(shown.width() - 1, 0), QPoint(0, shown.height() - 1),
                            QPoint(shown.width() - 1, shown.height() - 1), QPoint(shown.width() / 2, shown.height() / 3)})
        QCOMPARE(shown.pixel(at), picture.pixel(at));
}

void TestExhibitWindow::smallPictureSitsTopLeft()
{
    m_bank->addPicture("small.png", 40, 30); // yellow
    openFrom("Form11", "small.png");
    const QImage shown = pictureBox()->grab().toImage();
    QCOMPARE(QColor(shown.pixel(5, 5)), QColor(Qt::yellow));
    QCOMPARE(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)), ui::colourFromTable(0x80000014));
}

void TestExhibitWindow::pictureFormats_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("size");
    QTest::newRow("PNG") << "pic.png" << QSize(64, 48);
    QTest::newRow("JPEG") << "pic.jpg" << QSize(64, 48);
    QTest::newRow("BMP") << "pic.bmp" << QSize(64, 48);
    QTest::newRow("GIF") << "pic.gif" << QSize(1, 1);
}

void TestExhibitWindow::pictureFormats()
{
    QFETCH(QString, fileName);
    QFETCH(QSize, size);
    if (fileName.endsWith(".gif")) {
        QFile gif(m_bank->path() + "/" + fileName);
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(reinterpret_cast<const char *>(kGif), sizeof kGif);
    } else {
        QVERIFY(positionPicture(size.width(), size.height()).save(m_bank->path() + "/" + fileName));
    }
    openFrom("Form11", fileName);
    QCOMPARE(pictureBox()->pixmap().size(), size);
}

void TestExhibitWindow::unusablePictureIsExplained_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << "nothere.png" << QByteArray() << "not found";
    QTest::newRow("not a picture") << "broken.png" << QByteArray("this is no picture") << "could not be read";
    // Only regular files are read: a pipe would block the program for ever.
    QTest::newRow("pipe") << "pipe.png" << QByteArray("<fifo>") << "not found";
    QTest::newRow("folder") << "folder.png" << QByteArray("<folder>") << "not found";
    QTest::newRow("device") << "/dev/zero" << QByteArray() << "not found";
}

void TestExhibitWindow::unusablePictureIsExplained()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    const QString path = m_bank->path() + "/" + fileName;
    if (content == "<fifo>") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (content == "<folder>") {
        QVERIFY(QDir().mkdir(path));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    DialogRecorder dialogs;
    examState().SelectedExam = 11;
    ui::windows().show("Form11");
    ui::FormBase *exhibit = openFrom("Form11", fileName);
    QVERIFY(exhibit->isVisible());
    QVERIFY(pictureBox()->pixmap().isNull());
    QVERIFY2(pictureBox()->text().contains('"' + fileName + '"'), qPrintable(pictureBox()->text()));
    QVERIFY2(pictureBox()->text().contains(says), qPrintable(pictureBox()->text()));
    click(exhibit, "Command1");
    QVERIFY(shownNow("Form11"));
    QVERIFY(!exhibit->isVisible());

    // A good picture afterwards replaces the explanation.
    m_bank->addPicture("good.png");
    openFrom("Form11", "good.png");
    QVERIFY(!pictureBox()->pixmap().isNull());
    QCOMPARE(pictureBox()->text(), QString());
}

// An upgrade under the running program took the picture away: the candidate
// is told why, not sent to reinstall what was just installed.
void TestExhibitWindow::pictureGoneWithAnUpgradeIsExplainedByIt()
{
    // The installed pictures and database in a folder of their own, the
    // working copy in the fixture's.
    QTemporaryDir share;
    for (const char *name : {"old.png", "kept.png"}) {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(share.filePath(QString::fromUtf8(name))));
    }
    QFile installed(share.filePath("crv09.mdb"));
    QVERIFY(installed.open(QIODevice::WriteOnly) && installed.write("bank v1") == 7);
    installed.close();
    const platform::DataLocation location{m_bank->path(), share.path(), installed.fileName()};
    platform::setDataLocation(location);
    DialogRecorder dialogs;
    ui::watchInstalledFiles(location, 50);
    examState().SelectedExam = 11;
    ui::windows().show("Form11");
    openFrom("Form11", "nothere.png");
    QVERIFY2(pictureBox()->text().contains("Reinstall"), qPrintable(pictureBox()->text()));
    click(ui::windows().find("Form2C"), "Command1");

    QVERIFY(QFile::remove(share.filePath("old.png")));
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QVERIFY(ui::installedFilesChanged());
    openFrom("Form11", "old.png");
    const QString said = pictureBox()->text();
    QVERIFY2(said.contains("\"old.png\" was not found") && said.contains("updated while it was running")
                 && !said.contains("Reinstall"),
             qPrintable(said));
    click(ui::windows().find("Form2C"), "Command1");
    openFrom("Form11", "kept.png");
    QVERIFY(!pictureBox()->pixmap().isNull());
    click(ui::windows().find("Form2C"), "Command1");

    ui::watchInstalledFiles({}); // portable use watches nothing, as the other tests expect
    QVERIFY(!ui::installedFilesChanged());
}

void TestExhibitWindow::closeBoxReturns()
{
    m_bank->addPicture("ex.png");
    examState().SelectedExam = 1;
    ui::windows().show("Form211");
    ui::FormBase *exhibit = openFrom("Form211", "ex.png");
    exhibit->close();
    QVERIFY(shownNow("Form211"));
    QVERIFY(!exhibit->isLoaded());
}

void TestExhibitWindow::endedExamTakesTheExhibitAlong()
{
    m_bank->addPicture("ex.png");
    examState().SelectedExam = 1;
    ui::windows().show("Form211");
    ui::FormBase *exhibit = openFrom("Form211", "ex.png");
    // The exam ends by time: the score sheet comes first, then the exam
    // window closes.
    ui::windows().show("Form3");
    ui::windows().unload("Form211");
    QVERIFY(!exhibit->isVisible());
    QVERIFY(!exhibit->isLoaded());
    QVERIFY(shownNow("Form3"));
    QVERIFY(!shownNow("Form211"));
}

QTEST_MAIN(TestExhibitWindow)
#include "test_exhibit_window.moc"
