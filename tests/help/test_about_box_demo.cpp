#include "support/recorders.h"

#include "shell/form_base.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

#include <QAction>
#include <QLabel>
#include <QTest>

using namespace quizdesk;

// The demo's about box describes the demo, not the full edition.
class TestAboutBoxDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ui::registerFontSubstitutes();
        ui::registerAllWindows(ui::windows());
    }
    void cleanup() { test::resetProgram(); }

    void describesTheDemo();
};

void TestAboutBoxDemo::describesTheDemo()
{
    ui::windows().show(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuHelpsubCertification"))->trigger();
    QWidget *box = ui::windows().find(QStringLiteral("frmAbout"));
    QVERIFY(box && box->isVisible());
    auto *label = box->findChild<QLabel *>(QStringLiteral("lblDescription"));
    const QString description = label->text();
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), "the description is cut off");
    QVERIFY2(description.contains(QStringLiteral("20 questions")) && description.contains(QStringLiteral("15 minutes")),
             qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("three tests")), qPrintable(description));
    QVERIFY2(!description.contains(QStringLiteral("65")), qPrintable(description));
    // Title and version are set at load as in the full edition.
    QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 2.6.0"));
    QCOMPARE(box->windowTitle(), QStringLiteral("About Quillmark"));

    // A picture for a person to look at, when QUIZDESK_RENDER_DIR names a folder.
    if (const QString folder = qEnvironmentVariable("QUIZDESK_RENDER_DIR"); !folder.isEmpty())
        QVERIFY(box->grab().save(folder + QStringLiteral("/frmAbout_demo.png")));
}

QTEST_MAIN(TestAboutBoxDemo)
#include "test_about_box_demo.moc"
