#include "exam/exam_state.h"
#include "shell/form_base.h"
#include "shell/screen_placement.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QAbstractButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace quizdesk;
using namespace quizdesk::test;

// Where windows land: maximised windows restore to a size that holds all
// their controls, and the windows that open over others stay on the screen
// wherever the main window is.
class WindowGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { resetProgram(); }
    void cleanup() { resetProgram(); }

    void restoredSizeHoldsEveryControl_data();
    void restoredSizeHoldsEveryControl();
    void restoredMainWindowShowsItsWholeMenuBar();
    void windowsOverTheMainWindowStayOnTheScreen_data();
    void windowsOverTheMainWindowStayOnTheScreen();
    void messageBoxStaysOnTheScreen();
};

namespace {

QRect screenArea() { return ui::usableScreenArea(nullptr); }

// Room for a title bar above the window, as a desktop would draw it.
constexpr int kTitleBar = 24;

void enterStateFor(const QString &window)
{
    if (window == QLatin1String("Form211") || window == QLatin1String("Form3") || window == QLatin1String("Form5"))
        examState().SelectedExam = 1;
    else if (window.startsWith(QLatin1String("Form4")))
        examState().SelectedExam = window.right(1).toInt();
    else if (window.startsWith(QLatin1String("Form1")) && window.size() == 6)
        examState().SelectedExam = window.right(1).toInt() * 11;
}

// How the main window stands when a window opens over it.
enum class MainWindow { Maximised, Restored, Shrunk, OffTheEdge, Hidden };

void arrange(ui::FormBase *main, MainWindow how)
{
    const QRect area = screenArea();
    switch (how) {
    case MainWindow::Maximised:
        break;
    case MainWindow::Restored:
        main->showNormal();
        break;
    case MainWindow::Shrunk: // what a restored main window used to be
        main->showNormal();
        main->setGeometry(0, 0, 22, 100);
        break;
    case MainWindow::OffTheEdge:
        main->showNormal();
        main->setGeometry(area.right() - 40, area.bottom() - 40, 300, 200);
        break;
    case MainWindow::Hidden:
        main->hide();
        break;
    }
}

} // namespace

void WindowGeometryTest::initTestCase()
{
    ui::registerFontSubstitutes();
    ui::registerAllWindows(ui::windows());
}

void WindowGeometryTest::restoredSizeHoldsEveryControl_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : ui::windows().names())
        if (ui::windows().window(name)->placement() == ui::FormBase::Placement::Maximized)
            QTest::addRow("%s", qPrintable(name)) << name;
}

void WindowGeometryTest::restoredSizeHoldsEveryControl()
{
    QFETCH(QString, window);
    FixtureBank bank(3);
    for (int exam = 1; exam <= 3; ++exam)
        bank.addSimpleQuestions(exam, 65);
    DialogRecorder dialogs;
    enterStateFor(window);
    ui::FormBase *form = ui::windows().show(window);
    QVERIFY(form);
    QVERIFY(form->windowState() & Qt::WindowMaximized);

    const QRect normal = form->normalGeometry();
    const QRect area = screenArea();
    QVERIFY2(area.contains(normal.adjusted(0, -kTitleBar, 0, 0)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                  .arg(normal.x())
                                                                                  .arg(normal.y())
                                                                                  .arg(normal.width())
                                                                                  .arg(normal.height())));
    QVERIFY(normal.width() >= area.width() * 2 / 3 - 1 && normal.height() >= area.height() * 2 / 3 - 1);
    // Hidden controls too: the exhibit button shows on later questions.
    const QRect client(QPoint(0, 0), normal.size());
    const QList<QWidget *> controls = form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *control : controls)
        if (!control->isWindow())
            QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
}

void WindowGeometryTest::restoredMainWindowShowsItsWholeMenuBar()
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->showNormal();
    QCOMPARE(main->geometry().size(), main->normalGeometry().size());
    auto *bar = main->findChild<QMenuBar *>();
    QVERIFY(bar->isVisible());
    for (QAction *menu : bar->actions()) {
        const QRect place = bar->actionGeometry(menu);
        QVERIFY2(!place.isEmpty() && bar->rect().contains(place), qPrintable(menu->text()));
    }
}

void WindowGeometryTest::windowsOverTheMainWindowStayOnTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("main");
    const QList<QPair<const char *, MainWindow>> mains = {{"maximised", MainWindow::Maximised},
                                                          {"restored", MainWindow::Restored},
                                                          {"shrunk", MainWindow::Shrunk},
                                                          {"off the edge", MainWindow::OffTheEdge},
                                                          {"hidden", MainWindow::Hidden}};
    for (const char *window : {"frmSplash", "Dialog", "frmAbout"})
        for (const auto &[how, state] : mains)
            QTest::addRow("%s, main window %s", window, how) << QString::fromUtf8(window) << int(state);
}

void WindowGeometryTest::windowsOverTheMainWindowStayOnTheScreen()
{
    QFETCH(QString, window);
    QFETCH(int, main);
    FixtureBank bank;
    DialogRecorder dialogs;
    arrange(ui::windows().show(QStringLiteral("Form1")), MainWindow(main));
    ui::FormBase *form = ui::windows().show(window);
    QVERIFY(form && form->isVisible());
    const bool titled = !(form->windowFlags() & Qt::FramelessWindowHint);
    const QRect outer = form->geometry().adjusted(0, titled ? -kTitleBar : 0, 0, 0);
    QVERIFY2(screenArea().contains(outer),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
}

// The message boxes come from Qt, which keeps them on the screen; this shows
// it still does with the main window hanging off the edge.
void WindowGeometryTest::messageBoxStaysOnTheScreen()
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    arrange(main, MainWindow::OffTheEdge);
    main->activateWindow();
    QRect shown;
    QTimer::singleShot(0, this, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->geometry();
            box->button(QMessageBox::No)->click();
        }
    });
    main->findChild<QAction *>(QStringLiteral("mnuFileSubExit"))->trigger();
    QVERIFY(!shown.isEmpty());
    QVERIFY(screenArea().contains(shown));
    QVERIFY(main->isVisible()); // No: the program goes on
}

QTEST_MAIN(WindowGeometryTest)
#include "test_window_geometry.moc"
