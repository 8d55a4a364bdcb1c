/*
 * Checks study::exhibitReturnWindows, which maps the selected exam code and the reviewed exam to
 * the window names the exhibit window hands back to; it needs no application object, so
 * QTEST_APPLESS_MAIN runs it.
 */
#include "study/study_rules.h"

#include <QTest>

using namespace quizdesk;

// Which window the exhibit window hands back to, by the exam state.
class TestStudyRules : public QObject {
    Q_OBJECT
private slots:
    void exhibitReturn_data();
    void exhibitReturn();
};

void TestStudyRules::exhibitReturn_data()
{
    QTest::addColumn<int>("selectedExam");
    QTest::addColumn<int>("reviewedExam");
    QTest::addColumn<QStringList>("windows");

    // Exam codes 1 to 3 with nothing reviewed all return to the same exam window name, Form211,
    // exam 3 included.
    QTest::newRow("exam 1 running") << 1 << 0 << QStringList{"Form211"};
    QTest::newRow("exam 3 running") << 3 << 0 << QStringList{"Form211"};
    // Codes 11, 22 and 33 lead to the review windows Form11 to Form13.
    QTest::newRow("review 1") << 11 << 0 << QStringList{"Form11"};
    QTest::newRow("review 2") << 22 << 0 << QStringList{"Form12"};
    QTest::newRow("review 3") << 33 << 0 << QStringList{"Form13"};
    // When the reviewed exam equals the selected one, the wrong-answer window, Form4 plus that
    // number, is chosen instead of the exam window.
    QTest::newRow("wrong answers of exam 1, not the exam") << 1 << 1 << QStringList{"Form41"};
    QTest::newRow("wrong answers of exam 2, not the exam") << 2 << 2 << QStringList{"Form42"};
    QTest::newRow("wrong answers of exam 3, not the exam") << 3 << 3 << QStringList{"Form43"};
    // Codes 0 and 12 give an empty list; 12 is not one of the doubled review codes.
    QTest::newRow("nothing running") << 0 << 0 << QStringList{};
    QTest::newRow("not an exam code") << 12 << 0 << QStringList{};
}

void TestStudyRules::exhibitReturn()
{
    QFETCH(int, selectedExam);
    QFETCH(int, reviewedExam);
    QFETCH(QStringList, windows);
    QCOMPARE(study::exhibitReturnWindows(selectedExam, reviewedExam), windows);
}

QTEST_APPLESS_MAIN(TestStudyRules)
#include "test_study_rules.moc"
