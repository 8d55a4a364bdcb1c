#include "bank_tool_run.h"
#include "tools/aiken_format.h"
#include "tools/bank_yaml.h"
#include "tools/gift_format.h"
#include "tools/moodle_xml_format.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quizdesk::bank;

namespace {

// Small files written from each format's public description, with the kinds a bank cannot hold.
const char kGift[] = R"(// GIFT written for these tests.
$CATEGORY: $course$/top/Networking

::Q1:: Which port does HTTPS use by default? {
  =443 # right
  ~80 # plain HTTP
  ~21
  ~25
  #### HTTPS listens on 443.
}

// Two right answers, each worth half.
Which are prime? (Choose TWO.) {~%50%2 ~%50%3 ~%-100%4 ~%-100%9}

Grant is buried in Grant's tomb.{T}

Who is buried in Grant's tomb?{=Grant =Ulysses S. Grant}

Match them.{=a -> 1 =b -> 2 =c -> 3}

Only three {=a ~b ~c}

Escapes \{braces\} and a colon\: here {=one \= two ~b ~c ~d####Why\: because.}

Write an essay. {}

Value of pi? {#3.14:0.01}

The capital of France is {=Paris ~Lyon ~Nice ~Lille} city.
)";

const char kAiken[] = R"(What is 2 + 2?
A. 3
B. 4
C) 5
D) 22
ANSWER: B

Which is a colour?
A. Red
B. Seven
ANSWER: A
)";

const char kMoodleXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<quiz>
  <question type="category">
    <category><text>$course$/top/Security</text></category>
  </question>
  <question type="multichoice">
    <name><text>Locks</text></name>
    <questiontext format="html"><text><![CDATA[<p>Which one <b>locks</b> a screen?</p><p>Pick one.</p>]]></text></questiontext>
    <generalfeedback format="html"><text>Win&amp;L does.</text></generalfeedback>
    <single>true</single>
    <answer fraction="0"><text>Alt+F4</text></answer>
    <answer fraction="100"><text>Win+L</text></answer>
    <answer fraction="0"><text>Ctrl+C</text></answer>
    <answer fraction="0"><text>F5</text></answer>
  </question>
  <question type="truefalse">
    <name><text>TF</text></name>
    <questiontext format="plain_text"><text>The sky is green.</text></questiontext>
    <answer fraction="0"><text>true</text></answer>
    <answer fraction="100"><text>false</text></answer>
  </question>
  <question type="multichoice">
    <name><text>Three</text></name>
    <questiontext format="plain_text"><text>Three answers</text></questiontext>
    <single>false</single>
    <answer fraction="50"><text>a</text></answer>
    <answer fraction="50"><text>b</text></answer>
    <answer fraction="-100"><text>c</text></answer>
  </question>
</quiz>
)";

// A bank in the builder's format, with every field the formats should carry.
const char kCategories[] = "categories:\n  - key: net\n    description: Networking\n  - key: hw\n    description: Hardware/Printers\n";
const char kBank[] = R"(exam: 1
questions:
  - id: 5
    category: net
    objective: net.ports
    type: single_answer
    question: |-
      Which {port} = 53? #1 ~ "quoted": yes
      Second line.
    answers: [UDP 53, 'TCP: 25', '%50% of 80', '=443']
    correct: [1]
    explanation: DNS uses 53 \ slash.
    exhibit: ports.png
  - id: 9
    category: hw
    type: multiple_answer
    question: Which THREE? (Choose THREE.)
    answers: [a, b, c, d]
    correct: [1, 2, 4]
    explanation: |-
      Because.

      Über alles.
  - id: 10
    category: net
    type: multiple_answer
    question: Which ONE, checked?
    answers: [a, b, c, d]
    correct: [3]
    explanation: Just c.
)";

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString describe(const Question &q, const std::vector<Category> &categories)
{
    QStringList marks;
    for (bool c : q.correct)
        marks << (c ? QStringLiteral("1") : QStringLiteral("0"));
    const Category &c = categories.at(std::size_t(q.category));
    return QStringList{QString::number(q.id), c.key, c.description, q.objective, q.type, q.question,
                       QStringList(q.answers.begin(), q.answers.end()).join(QLatin1Char('|')), marks.join(QString()),
                       q.explanation, q.exhibit}
        .join(QStringLiteral(" / "));
}

using Parser = bool (*)(const QString &, const QString &, int, ImportedBank *, QString *);
using Writer = QString (*)(const Bank &, const std::vector<Category> &, const QString &);

} // namespace

class TestQuizFormats : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::vector<Category> m_categories;
    Bank m_bank;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("exhibits"));
        QImage(4, 4, QImage::Format_RGB32).save(path(QStringLiteral("exhibits/ports.png")));
        writeFile(path(QStringLiteral("categories.yaml")), kCategories);
        writeFile(path(QStringLiteral("exam1.yaml")), kBank);
        QString error;
        QVERIFY2(readCategories(path(QStringLiteral("categories.yaml")), &m_categories, &error), qPrintable(error));
        QVERIFY2(readBank(path(QStringLiteral("exam1.yaml")), m_categories, {}, path(QStringLiteral("exhibits")), &m_bank, &error),
                 qPrintable(error));
    }

    void giftKeepsChoiceQuestionsAndListsTheRest()
    {
        ImportedBank bank;
        QString error;
        QVERIFY2(parseGift(QString::fromUtf8(kGift), QStringLiteral("t.gift"), 2, &bank, &error), qPrintable(error));
        QCOMPARE(bank.bank.exam, 2);
        QCOMPARE(bank.bank.questions.size(), std::size_t(3));
        QCOMPARE(describe(bank.bank.questions[0], bank.categories),
                 QStringLiteral("1 / networking / Networking /  / single_answer / Which port does HTTPS use by default? / "
                                "443|80|21|25 / 1000 / HTTPS listens on 443. / "));
        QCOMPARE(describe(bank.bank.questions[1], bank.categories),
                 QStringLiteral("2 / networking / Networking /  / multiple_answer / Which are prime? (Choose TWO.) / 2|3|4|9 / 1100 /  / "));
        QCOMPARE(describe(bank.bank.questions[2], bank.categories),
                 QStringLiteral("3 / networking / Networking /  / single_answer / Escapes {braces} and a colon: here / "
                                "one = two|b|c|d / 1000 / Why: because. / "));
        QCOMPARE(bank.skipped, (QStringList{"t.gift:15: true/false question", "t.gift:17: short-answer question (only '=' answers)",
                                            "t.gift:19: matching question", "t.gift:21: 3 answers; a question here has four",
                                            "t.gift:25: essay question (empty answer block)", "t.gift:27: numerical question",
                                            "t.gift:29: missing-word question (text after the answers)"}));
    }

    void giftSyntaxErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString good = QStringLiteral("Good {=a ~b ~c ~d}\n\n");
        QTest::newRow("unclosed block") << good + "Q {=a ~b\n~c ~d" << "t.gift:3: GIFT syntax error: '{' is not closed by '}'";
        QTest::newRow("brace without block") << good + "Q } here" << "t.gift:3: GIFT syntax error: '}' without '{'";
        QTest::newRow("nested block") << good + "Q {=a\n~{b} ~c ~d}" << "t.gift:4: GIFT syntax error: '{' inside an answer block";
        QTest::newRow("unclosed title") << good + "::T1 Q {=a ~b ~c ~d}" << "t.gift:3: GIFT syntax error: the title's '::' is not closed";
        QTest::newRow("bad weight") << good + "Q {~%half%a ~b ~c ~d}"
                                    << "t.gift:3: GIFT syntax error: answer weight in '%half%a' is not a number between % signs";
    }
    void giftSyntaxErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        ImportedBank bank;
        QString message;
        QVERIFY(!parseGift(text, QStringLiteral("t.gift"), 1, &bank, &message));
        QCOMPARE(message, error);
    }

    void aikenKeepsFourChoiceQuestions()
    {
        ImportedBank bank;
        QString error;
        QVERIFY2(parseAiken(QString::fromUtf8(kAiken), QStringLiteral("a.txt"), 1, &bank, &error), qPrintable(error));
        QCOMPARE(bank.bank.questions.size(), std::size_t(1));
        QCOMPARE(describe(bank.bank.questions[0], bank.categories),
                 QStringLiteral("1 / imported / Imported /  / single_answer / What is 2 + 2? / 3|4|5|22 / 0100 /  / "));
        QCOMPARE(bank.skipped, QStringList{"a.txt:8: 2 choices; a question here has four"});
    }

    void aikenSyntaxErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("no answer line") << "Q?\nA. a\nB. b\nC. c\nD. d\n" << "a.txt:1: Aiken syntax error: the last question has no ANSWER: line";
        QTest::newRow("answer names no choice") << "Q?\nA. a\nB. b\nANSWER: C" << "a.txt:4: Aiken syntax error: ANSWER: C names no choice";
        QTest::newRow("letters out of order") << "Q?\nA. a\nC. c\n" << "a.txt:3: Aiken syntax error: choice C where B was expected";
        QTest::newRow("answer without colon") << "Q?\nA. a\nANSWER A" << "a.txt:3: Aiken syntax error: 'ANSWER A' is not an answer line (ANSWER: and one letter)";
        QTest::newRow("answer without choices") << "Q?\nANSWER: A" << "a.txt:2: Aiken syntax error: ANSWER: without choices before it";
        QTest::newRow("text after choices") << "Q?\nA. a\nB. b\nmore text\nANSWER: A" << "a.txt:4: Aiken syntax error: text after the choices; an ANSWER: line was expected";
    }
    void aikenSyntaxErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        ImportedBank bank;
        QString message;
        QVERIFY(!parseAiken(text, QStringLiteral("a.txt"), 1, &bank, &message));
        QCOMPARE(message, error);
    }

    void moodleXmlKeepsChoiceQuestions()
    {
        ImportedBank bank;
        QString error;
        QVERIFY2(parseMoodleXml(QString::fromUtf8(kMoodleXml), QStringLiteral("m.xml"), 1, &bank, &error), qPrintable(error));
        QCOMPARE(bank.bank.questions.size(), std::size_t(1));
        QCOMPARE(describe(bank.bank.questions[0], bank.categories),
                 QStringLiteral("1 / security / Security /  / single_answer / Which one locks a screen?\nPick one. / "
                                "Alt+F4|Win+L|Ctrl+C|F5 / 0100 / Win&L does. / "));
        QCOMPARE(bank.skipped, (QStringList{"m.xml:16: question of type 'truefalse'", "m.xml:22: 3 answers; a question here has four"}));
    }

    void moodleXmlErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("not well-formed") << "<quiz>\n<question type=\"multichoice\">\n<name><text>x</name>\n</quiz>" << "m.xml:3: XML error: ";
        QTest::newRow("truncated") << "<quiz>\n<question type=\"multichoice\">\n<name>" << "m.xml:3: XML error: ";
        QTest::newRow("not a quiz") << "<html><body/></html>" << "m.xml:1: XML error: not Moodle XML";
        QTest::newRow("entity bomb") << "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">\n"
                                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                                        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n"
                                        "<quiz><question type=\"multichoice\"><name><text>&d;</text></name></question></quiz>"
                                     << "m.xml:";
    }
    void moodleXmlErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        ImportedBank bank;
        QString message;
        QVERIFY(!parseMoodleXml(text, QStringLiteral("m.xml"), 1, &bank, &message));
        QVERIFY2(message.startsWith(error) && message.contains(QStringLiteral("XML error: ")), qPrintable(message));
    }

    // YAML -> format -> YAML keeps every field: ID, category key and name, objective, type, texts, key, explanation, exhibit.
    void roundTrips_data()
    {
        QTest::addColumn<bool>("gift");
        QTest::newRow("GIFT") << true;
        QTest::newRow("Moodle XML") << false;
    }
    void roundTrips()
    {
        QFETCH(bool, gift);
        const Writer write = gift ? Writer(giftText) : Writer(moodleXmlText);
        const Parser parse = gift ? Parser(parseGift) : Parser(parseMoodleXml);
        ImportedBank back;
        QString error;
        QVERIFY2(parse(write(m_bank, m_categories, QStringLiteral("test -- export")), QStringLiteral("x"), 1, &back, &error),
                 qPrintable(error));
        QVERIFY2(back.skipped.isEmpty(), qPrintable(back.skipped.join('\n')));
        QCOMPARE(back.bank.questions.size(), m_bank.questions.size());
        for (std::size_t i = 0; i < m_bank.questions.size(); ++i)
            QCOMPARE(describe(back.bank.questions[i], back.categories), describe(m_bank.questions[i], m_categories));
        // And the YAML written from it reads back through the builder's reader.
        const QString dir = path(QStringLiteral("round-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY2(writeFolder(dir, {{QStringLiteral("categories.yaml"), categoriesYaml(back.categories)},
                                   {QStringLiteral("exam1.yaml"), bankYaml(back.bank, back.categories)}}, &error), qPrintable(error));
        std::vector<Category> categories;
        Bank bank;
        QVERIFY2(readCategories(dir + QStringLiteral("/categories.yaml"), &categories, &error), qPrintable(error));
        QVERIFY2(readBank(dir + QStringLiteral("/exam1.yaml"), categories, {}, path(QStringLiteral("exhibits")), &bank, &error), qPrintable(error));
        for (std::size_t i = 0; i < m_bank.questions.size(); ++i)
            QCOMPARE(describe(bank.questions[i], categories), describe(m_bank.questions[i], m_categories));
    }

    // The command: bad input of every kind gets the file and line, status 1 and no output.
    void commandRefusesBadInput_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("GIFT syntax error") << "import-gift" << QByteArray("Q {=a ~b\n") << "in:1: GIFT syntax error";
        QTest::newRow("not UTF-8") << "import-gift" << QByteArray("Q {=a ~b ~c ~d}\n\n// caf\xe9\n") << "in:3: not UTF-8";
        QTest::newRow("Aiken without answer") << "import-aiken" << QByteArray("Q\nA. a\n") << "in:1: Aiken syntax error";
        QTest::newRow("truncated XML") << "import-moodle-xml" << QByteArray("<quiz>\n<question type=\"multichoice\">\n") << "in:3: XML error";
        QTest::newRow("nothing to keep") << "import-gift" << QByteArray("True?{T}\n") << "in: no multiple-choice question";
    }
    void commandRefusesBadInput()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString input = path(QStringLiteral("in"));
        writeFile(input, content);
        const QString out = path(QStringLiteral("out"));
        const Run run = runTool({command, input, out});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(input.chopped(2) + message), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(out));
    }

    void commandRefusesHugeFile()
    {
        const QString input = path(QStringLiteral("huge.gift"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kMaxImportBytes + 1));   // sparse: nothing is written
        file.close();
        const Run run = runTool({QStringLiteral("import-gift"), input, path(QStringLiteral("huge"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("larger than")), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("huge"))));
    }

    void commandExportsAndImports_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("gift") << "gift";
        QTest::newRow("moodle-xml") << "moodle-xml";
    }
    void commandExportsAndImports()
    {
        QFETCH(QString, format);
        const QString exported = path(QStringLiteral("bank.") + format);
        Run run = runTool({QStringLiteral("export-") + format, path(QStringLiteral("exam1.yaml")), exported});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString out = path(QStringLiteral("from-") + format);
        run = runTool({QStringLiteral("import-") + format, exported, out, QStringLiteral("--exam"), QStringLiteral("3")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("exam3.yaml: 3 questions")), qPrintable(run.out));
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/categories.yaml")));

        // A bank the builder refuses is not exported, and no file is left.
        QByteArray broken(kBank);
        broken.replace("correct: [3]", "correct: []");
        writeFile(path(QStringLiteral("exam2.yaml")), broken);
        const QString refused = path(QStringLiteral("refused.") + format);
        run = runTool({QStringLiteral("export-") + format, path(QStringLiteral("exam2.yaml")), refused});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("exam2.yaml: question 10: no correct choice")), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(refused));
    }
};

QTEST_GUILESS_MAIN(TestQuizFormats)
#include "test_quiz_formats.moc"
