#include "exam/practice_session.h"
#include "exam/exam_state.h"
#include "shell/form_base.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace quizdesk;
using namespace quizdesk::test;

// Every caption and fixed text of every window of this deliverable fits its
// control, measured with the fonts the program really gets: the substitutes
// registered at start-up, resolved to the font packages the build installs.
class CaptionFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { resetProgram(); }
    void cleanup() { resetProgram(); }

    void fontsAreTheInstalledStandIns_data();
    void fontsAreTheInstalledStandIns();
    void everyCaptionFits_data();
    void everyCaptionFits();
};

namespace {

// The box a QLabel draws its text in: the contents less the margin, and less
// the indent a framed label keeps on the sides it aligns to.
QRect labelTextRect(const QLabel *label)
{
    const int margin = label->margin();
    QRect rect = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = label->fontMetrics().horizontalAdvance(u'x') / 2 - margin;
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        rect.adjust(align & Qt::AlignLeft ? indent : 0, align & Qt::AlignTop ? indent : 0,
                    align & Qt::AlignRight ? -indent : 0, align & Qt::AlignBottom ? -indent : 0);
    }
    return rect;
}

QString shownText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

struct Caption {
    QString text;
    QRect room;
    int flags;
    QFontMetrics metrics;
};

// The caption a control shows and the room it has, or nothing for controls
// that show data or pictures rather than a caption.
std::optional<Caption> captionOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
        return Caption{shownText(label), labelTextRect(label), int(label->alignment()) | wrap, label->fontMetrics()};
    }
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    if (!button || button->text().isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const int wrap = button->property("wrapsCaption").toBool() ? Qt::TextWordWrap : 0;
    return Caption{button->text(), room, Qt::AlignCenter | Qt::TextShowMnemonic | wrap, button->fontMetrics()};
}

// Empty when the caption fits; otherwise what it needs and what it has.
QString misfit(const QWidget *control)
{
    const std::optional<Caption> caption = captionOf(control);
    if (!caption)
        return {};
    const QRect needed = caption->metrics.boundingRect(caption->room, caption->flags, caption->text);
    if (needed.width() <= caption->room.width() && needed.height() <= caption->room.height())
        return {};
    return QStringLiteral("%1 \"%2\" needs %3 x %4 px, has %5 x %6 (%7)")
        .arg(control->objectName(), caption->text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(caption->room.width())
        .arg(caption->room.height())
        .arg(QFontInfo(control->font()).family());
}

QStringList misfits(const QWidget *window)
{
    QStringList found;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (const QWidget *control : controls)
        if (control->isVisibleTo(window))
            if (const QString problem = misfit(control); !problem.isEmpty())
                found << problem;
    return found;
}

// The exam state a window is opened in, as the flow that leads to it leaves it.
void enterStateFor(const QString &window, const test::FixtureBank &bank)
{
    ExamState &state = examState();
    // A practice session over exam 1's questions, and the syllabus it is chosen from.
    bank.addSyllabus();
    QList<practice::PoolQuestion> chosen;
    for (int id = 1; id <= 20; ++id)
        chosen.append({id, 1, QString()});
    QString error;
    QVERIFY2(practice::preparePracticeSheet(bank.databasePath(), chosen, &error), qPrintable(error));
    if (window == QLatin1String("Form211") || window == QLatin1String("Form3") || window == QLatin1String("Form5"))
        state.SelectedExam = 1;
    else if (window.startsWith(QLatin1String("Form4")))
        state.SelectedExam = window.right(1).toInt();
    else if (window.startsWith(QLatin1String("Form1")) && window.size() == 6)
        state.SelectedExam = window.right(1).toInt() * 11;
    else if (window == QLatin1String("Form2C"))
        state.ExhibitName = QStringLiteral("exhibit.png");
    else if (window == QLatin1String("frmOverview")) {
        state.SelectedExam = 1; // the overview lists the questions of the exam window
        ui::windows().show(QStringLiteral("Form211"));
    }
    state.CandidateName = QStringLiteral("Alice Example");
}

void tick(QWidget *window)
{
    QMetaObject::invokeMethod(window->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout", Qt::DirectConnection);
}

} // namespace

void CaptionFitTest::initTestCase()
{
    // As at start-up.
    ui::registerFontSubstitutes();
    ui::registerAllWindows(ui::windows());
}

void CaptionFitTest::fontsAreTheInstalledStandIns_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("got");
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
    QTest::newRow("Arial") << "Arial" << "Arimo";
    QTest::newRow("Courier New") << "Courier New" << "Cousine";
    QTest::newRow("Verdana") << "Verdana" << "DejaVu Sans";
    QTest::newRow("Comic Sans MS") << "Comic Sans MS" << "Comic Neue";
    QTest::newRow("Centaur") << "Centaur" << "EB Garamond";
}

// Measuring with any other face would prove nothing about the program's
// windows; scripts/install-deps.sh installs these.
void CaptionFitTest::fontsAreTheInstalledStandIns()
{
    QFETCH(QString, asked);
    QFETCH(QString, got);
    QCOMPARE(QFontInfo(QFont(asked)).family(), got);
}

void CaptionFitTest::everyCaptionFits_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("state");
    for (const QString &name : ui::windows().names()) {
        if (name == QLatin1String("Form211")) {
            for (const char *state : {"opened", "ticking", "paused"})
                QTest::addRow("%s %s", qPrintable(name), state) << name << QString::fromUtf8(state);
        } else if (name == QLatin1String("Form3")) {
            for (const char *state : {"passed", "failed"})
                QTest::addRow("%s %s", qPrintable(name), state) << name << QString::fromUtf8(state);
        } else {
            QTest::addRow("%s", qPrintable(name)) << name << QStringLiteral("shown");
        }
    }
}

void CaptionFitTest::everyCaptionFits()
{
    QFETCH(QString, window);
    QFETCH(QString, state);
    FixtureBank bank(8);
    for (int exam = 1; exam <= 3; ++exam)
        bank.addSimpleQuestions(exam, 65);
    bank.exec(QStringLiteral("UPDATE IIS_Exam11 SET diagram1 = 'exhibit.png'"));
    bank.addPicture(QStringLiteral("exhibit.png"));
    bank.exec(QStringLiteral("INSERT INTO tblRandom (sl_no, ID) SELECT ID, ID FROM IIS_Exam1"));
    bank.exec(QStringLiteral("INSERT INTO showans (id) VALUES (1)"));
    if (state == QLatin1String("passed"))
        bank.exec(QStringLiteral("UPDATE IIS_Exam1 SET correctanswer1 = k.correctanswer1, correctanswer2 = k.correctanswer2, "
                                 "correctanswer3 = k.correctanswer3, correctanswer4 = k.correctanswer4 "
                                 "FROM IIS_Exam11 AS k WHERE IIS_Exam1.ID = k.ID"));
    DialogRecorder dialogs;
    enterStateFor(window, bank);

    ui::FormBase *form = ui::windows().show(window);
    QVERIFY(form);
    if (state == QLatin1String("ticking"))
        tick(form);
    if (state == QLatin1String("paused")) {
        auto *pause = form->findChild<QLabel *>(QStringLiteral("LblPause"));
        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(pause->text(), QStringLiteral("Restart Timer"));
    }
    QCOMPARE(dialogs.messages.size(), 0);

    const QStringList problems = misfits(form);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

QTEST_MAIN(CaptionFitTest)
#include "test_caption_fit.moc"
