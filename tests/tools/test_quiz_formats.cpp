#include "bank_tool_run.h"
#include "tools/aiken_format.h"
#include "tools/bank_yaml.h"
#include "tools/gift_format.h"
#include "tools/moodle_xml_format.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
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

// One multichoice question of Moodle XML around `inner` (its texts and answers).
QByteArray xmlQuestion(const QByteArray &inner, const QByteArray &declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)")
{
    return declaration + "\n<quiz>\n<question type=\"multichoice\">\n" + inner + "\n</question>\n</quiz>\n";
}

QByteArray xmlAnswers(const QByteArray &fractions = "100 0 0 0", const QByteArray &texts = "a b c d")
{
    QByteArray out;
    const QList<QByteArray> f = fractions.split(' '), t = texts.split(' ');
    for (int i = 0; i < 4; ++i)
        out += "<answer fraction=\"" + f[i] + "\" format=\"plain_text\"><text>" + t[i] + "</text></answer>\n";
    return out;
}

// A small PNG of `width` × `height`, as base64.
QByteArray pngBase64(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toBase64();
}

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
    answers: ['%100% UDP 53', 'TCP: 25', '%50% of 80', '=443']
    correct: [1]
    explanation: DNS uses 53 \ slash.
    exhibit: ports.png
    exhibit_text: A table of ports and the protocols that use them.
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

// What an import brought: each question described, then what was skipped and noted.
QString summary(const ImportedBank &bank)
{
    QStringList lines;
    for (const Question &q : bank.bank.questions)
        lines << describe(q, bank.categories);
    for (const QString &line : bank.skipped)
        lines << QStringLiteral("skipped: ") + line;
    for (const QString &line : bank.notes)
        lines << QStringLiteral("note: ") + line;
    return lines.join(QLatin1Char('\n'));
}

using Writer = QString (*)(const Bank &, const std::vector<Category> &, const QString &);

bool parseGiftBytes(const QByteArray &bytes, const QString &file, int exam, ImportedBank *result, QString *error)
{
    ImportSource source(bytes, file);
    return source.open(error) && parseGift(source, exam, result, error);
}
bool parseAikenBytes(const QByteArray &bytes, const QString &file, int exam, ImportedBank *result, QString *error)
{
    ImportSource source(bytes, file);
    return source.open(error) && parseAiken(source, exam, result, error);
}
using Parser = bool (*)(const QByteArray &, const QString &, int, ImportedBank *, QString *);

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
        QCOMPARE(summary(bank),
                 QStringLiteral("1 / networking / Networking /  / single_answer / Which port does HTTPS use by default? / "
                                "443|80|21|25 / 1000 / HTTPS listens on 443. / \n"
                                "2 / networking / Networking /  / multiple_answer / Which are prime? (Choose TWO.) / 2|3|4|9 / 1100 /  / \n"
                                "3 / networking / Networking /  / single_answer / Escapes {braces} and a colon: here / "
                                "one = two|b|c|d / 1000 / Why: because. / \n"
                                "4 / networking / Networking /  / single_answer / The capital of France is _____ city. / "
                                "Paris|Lyon|Nice|Lille / 1000 /  / \n"
                                "skipped: t.gift:15: true/false question\n"
                                "skipped: t.gift:17: short-answer question (only '=' answers)\n"
                                "skipped: t.gift:19: matching question\n"
                                "skipped: t.gift:21: 3 answers; a question here has four\n"
                                "skipped: t.gift:25: essay question (empty answer block)\n"
                                "skipped: t.gift:27: numerical question"));
    }

    // GIFT as trainers have it (written by hand or by Moodle's exporter): each row one case and all that must come out.
    void giftAsFound_data()
    {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("expected");
        QTest::newRow("[html] texts become plain text, markers leave answers")
            << QByteArray("::12::[html]<p>Which port does <b>HTTPS</b>&nbsp;use? It&rsquo;s one of:</p><ul><li>TCP</li><li>UDP</li></ul>"
                          "{=[html]443 &amp; up ~[plain]blue ~[markdown]21 ~[moodle]25 ####[html]<p>Port 443&hellip; &\\#8212; caf&eacute;</p>}")
            << "12 / imported / Imported /  / single_answer / Which port does HTTPS use? It’s one of:\n• TCP\n• UDP / "
               "443 & up|blue|21|25 / 1000 / Port 443… — café / ";
        QTest::newRow("'=' answer starting with %")
            << QByteArray("Which variable names the Windows folder? {=%SystemRoot% ~%PATH% ~%TEMP% ~%50 of them}")
            << "1 / imported / Imported /  / single_answer / Which variable names the Windows folder? / "
               "%SystemRoot%|%PATH%|%TEMP%|%50 of them / 1000 /  / ";
        // Found by reading the code: "C++" and "C#" make one key, and were one category.
        QTest::newRow("categories whose names make one key stay apart")
            << QByteArray("$CATEGORY: Languages/C++\n\nQ1 {=a ~b ~c ~d}\n\n$CATEGORY: Languages/C#\n\nQ2 {=a ~b ~c ~d}\n\n"
                          "$CATEGORY: Languages/C++\n\nQ3 {=a ~b ~c ~d}")
            << "1 / c / C++ /  / single_answer / Q1 / a|b|c|d / 1000 /  / \n"
               "2 / c2 / C# /  / single_answer / Q2 / a|b|c|d / 1000 /  / \n"
               "3 / c / C++ /  / single_answer / Q3 / a|b|c|d / 1000 /  / ";
        QTest::newRow("ordinary comments are only comments")
            << QByteArray("// Exhibit: see the printed handout\n// category: nonsense\n// objective: none\nQ? {=a ~b ~c ~d}")
            << "1 / imported / Imported /  / single_answer / Q? / a|b|c|d / 1000 /  / ";
        QTest::newRow("the export's markers carry fields")
            << QByteArray("$CATEGORY: $course$/top/Net//Work\n// quizdesk-category: net\n\n// quizdesk-objective: net.ports\n"
                          "// quizdesk-exhibit: ports.png\n::7::Q {=a ~b ~c ~d}")
            << "7 / net / Net/Work / net.ports / single_answer / Q / a|b|c|d / 1000 /  / ports.png";
        QTest::newRow("partial credit in a single-answer question")
            << QByteArray("Where did he grow up? {=Nazareth ~%50%Galilee ~%0%Rome ~%-50%Athens}")
            << "1 / imported / Imported /  / single_answer / Where did he grow up? / Nazareth|Galilee|Rome|Athens / 1000 /  / \n"
               "note: g.gift:1: question 1: partial credit dropped: 'Galilee' (50%) now counted wrong";
        QTest::newRow("unequal shares in a multiple-answer question")
            << QByteArray("Pick. {~%50%a ~%25%b ~%25%c ~%-100%d}")
            << "1 / imported / Imported /  / multiple_answer / Pick. / a|b|c|d / 1110 /  / \n"
               "note: g.gift:1: question 1: unequal partial credit dropped: 'a' (50%), 'b' (25%), 'c' (25%) are all needed for the mark";
        QTest::newRow("two full-credit answers")
            << QByteArray("Pick. {=a ~%100%b ~c ~d}") << "skipped: g.gift:1: more than one full-credit answer";
        QTest::newRow("a weight that is not a number is text")
            << QByteArray("Q {~%half%a ~%100%b ~c ~d}") << "1 / imported / Imported /  / multiple_answer / Q / %half%a|b|c|d / 0100 /  / ";
        QTest::newRow("CR-only line ends")
            << QByteArray("::1::First {=a ~b ~c ~d}\r\r// a comment\r::2::Second\r{=e ~f ~g ~h}\r")
            << "1 / imported / Imported /  / single_answer / First / a|b|c|d / 1000 /  / \n"
               "2 / imported / Imported /  / single_answer / Second / e|f|g|h / 1000 /  / ";
        QTest::newRow("missing word before punctuation")
            << QByteArray("It is {=Paris ~Lyon ~Nice ~Lille}.")
            << "1 / imported / Imported /  / single_answer / It is _____. / Paris|Lyon|Nice|Lille / 1000 /  / ";
        QTest::newRow("numerical with text after it")
            << QByteArray("Pi is {#3.14:0.01} to two places.") << "skipped: g.gift:1: numerical question";
        QTest::newRow("true/false with text after it")
            << QByteArray("The sky {F} is green.") << "skipped: g.gift:1: true/false question";
        QTest::newRow("two blanks")
            << QByteArray("A {=a ~b ~c ~d} and {=e ~f ~g ~h}") << "skipped: g.gift:1: more than one answer block";
        QTest::newRow("IDs that do not ascend are renumbered, and told")
            << QByteArray("::5::A {=a ~b ~c ~d}\n\n::3::B {=a ~b ~c ~d}")
            << "5 / imported / Imported /  / single_answer / A / a|b|c|d / 1000 /  / \n"
               "6 / imported / Imported /  / single_answer / B / a|b|c|d / 1000 /  / \n"
               "note: g.gift:3: question 6: given ID 3, numbered 6 (IDs must ascend down a bank)";
        QTest::newRow("control characters are removed")
            << QByteArray("Q\x01 rings\x07 {=a") + QByteArray(1, '\0') + QByteArray(" ~b ~c ~d}")
            << "1 / imported / Imported /  / single_answer / Q rings / a|b|c|d / 1000 /  / \n"
               "note: g.gift:1: question 1: control characters removed from its text";
        // Found by the fuzzer: text cleaned of control characters is trimmed again, and one left empty is skipped.
        QTest::newRow("control characters at the end of an answer")
            << QByteArray("Q {=a ~b ~3 ") + QByteArray(40, '\0') + QByteArray(" ~d}")
            << "1 / imported / Imported /  / single_answer / Q / a|b|3|d / 1000 /  / \n"
               "note: g.gift:1: question 1: control characters removed from its text";
        QTest::newRow("an answer of control characters only")
            << QByteArray("Q {=\x01\x02 ~b ~c ~d}") << "skipped: g.gift:1: the question or an answer holds nothing but control characters";
        // Found by the fuzzer: only one marker opens the question text; a second one is text.
        QTest::newRow("a second marker before the question")
            << QByteArray("[plain][html]<b>x</b> {=a ~b ~c ~d}") << "1 / imported / Imported /  / single_answer / [html]<b>x</b> / a|b|c|d / 1000 /  / ";
        QTest::newRow("a picture GIFT cannot carry")
            << QByteArray("[html]<p>Look:</p><img src=\"@@PLUGINFILE@@/a.png\">{=a ~b ~c ~d}")
            << "1 / imported / Imported /  / single_answer / Look: / a|b|c|d / 1000 /  / \n"
               "note: g.gift:1: question 1: picture '@@PLUGINFILE@@/a.png' left out: a GIFT file does not carry pictures";
        QTest::newRow("a question that is only a picture")
            << QByteArray("[html]<img src=\"a.png\">{=a ~b ~c ~d}")
            << "skipped: g.gift:1: the question text is only a picture or media, which GIFT does not carry";
        QTest::newRow("an answer that is only a picture")
            << QByteArray("[html]Q {=<img src\\=\"a.png\"> ~b ~c ~d}") << "skipped: g.gift:1: answer 1 is only a picture or media";
    }
    void giftAsFound()
    {
        QFETCH(QByteArray, gift);
        QFETCH(QString, expected);
        ImportedBank bank;
        QString error;
        QVERIFY2(parseGiftBytes(gift, QStringLiteral("g.gift"), 1, &bank, &error), qPrintable(error));
        QCOMPARE(summary(bank), expected);
    }

    // A file of tiny questions within the byte limit: no more questions are kept, nor skipped ones listed, than a bound.
    void importsAreBoundedInQuestions()
    {
        ImportedBank bank;
        QString error;
        QVERIFY2(parseGiftBytes("Q {=a ~b ~c ~d}\n\n" + QByteArray("T? {T}\n\n").repeated(kMaxListedLines + 2), QStringLiteral("g.gift"), 1,
                                &bank, &error), qPrintable(error));
        QCOMPARE(bank.skipped.size(), kMaxListedLines + 1);
        QCOMPARE(bank.skipped.back(), QStringLiteral("g.gift: 2 more, not listed"));
        QVERIFY(!parseAikenBytes(QByteArray("Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n").repeated(kMaxImportQuestions + 1),
                                 QStringLiteral("a.txt"), 1, &bank, &error));
        QCOMPARE(error, QStringLiteral("a.txt:%1: more than %2 questions, more than an import takes; split the file")
                            .arg(kMaxImportQuestions * 6 + 1).arg(kMaxImportQuestions));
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
        QCOMPARE(summary(bank), QStringLiteral("1 / imported / Imported /  / single_answer / What is 2 + 2? / 3|4|5|22 / 0100 /  / \n"
                                               "skipped: a.txt:8: 2 choices; a question here has four"));
    }

    // Aiken: a faulty question is skipped with its line and the next one read.
    void aikenAsFound_data()
    {
        QTest::addColumn<QByteArray>("aiken");
        QTest::addColumn<QString>("expected");
        const QByteArray good = "Good?\nA. a\nB. b\nC. c\nD. d\nANSWER: D\n";
        const QString kept = "1 / imported / Imported /  / single_answer / Good? / a|b|c|d / 0001 /  / ";
        QTest::newRow("no space after the letter")
            << QByteArray("Q?\nA)one\nB)two\nC.three\nD.four\nANSWER: C\n")
            << "1 / imported / Imported /  / single_answer / Q? / one|two|three|four / 0010 /  / ";
        QTest::newRow("CR-only line ends")
            << QByteArray("Q?\rA. one\rB. two\rC. three\rD. four\rANSWER: A\r\r") + QByteArray(good).replace('\n', '\r')
            << "1 / imported / Imported /  / single_answer / Q? / one|two|three|four / 1000 /  / \n"
               "2 / imported / Imported /  / single_answer / Good? / a|b|c|d / 0001 /  / ";
        QTest::newRow("no answer line at the end") << good + "\nQ?\nA. a\nB. b\nC. c\nD. d\n"
                                                    << kept + "\nskipped: a.txt:8: the question has no ANSWER: line";
        QTest::newRow("answer names no choice") << "Q?\nA. a\nB. b\nANSWER: C\n\n" + good
                                                << kept + "\nskipped: a.txt:4: ANSWER: C names no choice";
        QTest::newRow("letters out of order") << "Q?\nA. a\nC. c\nD. d\nANSWER: A\n" + good
                                              << kept + "\nskipped: a.txt:3: choice C where B was expected";
        QTest::newRow("answer without colon") << "Q?\nA. a\nANSWER A\n" + good
                                              << kept + "\nskipped: a.txt:3: 'ANSWER A' is not an answer line (ANSWER: and one letter)";
        QTest::newRow("answer without choices") << "Q?\nANSWER: A\n" + good << kept + "\nskipped: a.txt:2: ANSWER: without choices before it";
        QTest::newRow("text after choices") << "Q?\nA. a\nB. b\nmore text\nANSWER: A\n\n" + good
                                            << kept + "\nskipped: a.txt:4: text after the choices; an ANSWER: line was expected";
        QTest::newRow("a stem line of control characters only (found by the fuzzer)")
            << QByteArray("Q?\n\x01", 4) + QByteArray(1, '\0') + QByteArray("\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n")
            << "1 / imported / Imported /  / single_answer / Q? / a|b|c|d / 1000 /  / \n"
               "note: a.txt:1: question 1: control characters removed from its text";
        QTest::newRow("an empty choice") << "Q?\nA.\nB. b\nC. c\nD. d\nANSWER: B\n" + good << kept + "\nskipped: a.txt:2: choice A is empty";
    }
    void aikenAsFound()
    {
        QFETCH(QByteArray, aiken);
        QFETCH(QString, expected);
        ImportedBank bank;
        QString error;
        QVERIFY2(parseAikenBytes(aiken, QStringLiteral("a.txt"), 1, &bank, &error), qPrintable(error));
        QCOMPARE(summary(bank), expected);
    }

    void moodleXmlKeepsChoiceQuestions()
    {
        ImportedBank bank;
        QString error;
        QVERIFY2(parseMoodleXml(QByteArray(kMoodleXml), QStringLiteral("m.xml"), 1, &bank, &error), qPrintable(error));
        QCOMPARE(summary(bank), QStringLiteral("1 / security / Security /  / single_answer / Which one locks a screen?\nPick one. / "
                                               "Alt+F4|Win+L|Ctrl+C|F5 / 0100 / Win&L does. / \n"
                                               "skipped: m.xml:16: question of type 'truefalse'\n"
                                               "skipped: m.xml:22: 3 answers; a question here has four"));
    }

    // Moodle XML as its editor and exporters write it: each row one case and all that must come out.
    void moodleXmlAsFound_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("pictures");
        const QByteArray plainQ = "<questiontext format=\"plain_text\"><text>Q</text></questiontext>\n";
        QTest::newRow("every entity, lists, a stray <")
            << xmlQuestion("<questiontext format=\"html\"><text><![CDATA[<p>It&rsquo;s x < 2 && y > 3&hellip; &#8212; caf&eacute;</p>"
                           "<ol><li>one</li><li>two</li></ol><ul><li>dot</li></ul>]]></text></questiontext>\n" + xmlAnswers())
            << "1 / imported / Imported /  / single_answer / It’s x < 2 && y > 3… — café\n1. one\n2. two\n• dot / a|b|c|d / 1000 /  / "
            << QStringList();
        QTest::newRow("no format attribute means html")
            << xmlQuestion("<questiontext><text>&lt;p&gt;Bold &lt;b&gt;x&lt;/b&gt;&lt;/p&gt;</text></questiontext>\n"
                           "<generalfeedback><text>Because&lt;br&gt;so.</text></generalfeedback>\n"
                           "<answer fraction=\"100\"><text>&lt;p&gt;one&lt;/p&gt;</text></answer>" + xmlAnswers().mid(xmlAnswers().indexOf("\n") + 1))
            << "1 / imported / Imported /  / single_answer / Bold x / one|b|c|d / 1000 / Because\nso. / " << QStringList();
        QTest::newRow("plain_text is kept as written")
            << xmlQuestion("<questiontext format=\"plain_text\"><text>a &lt;b&gt; &amp;amp; c</text></questiontext>\n" + xmlAnswers())
            << "1 / imported / Imported /  / single_answer / a <b> &amp; c / a|b|c|d / 1000 /  / " << QStringList();
        QTest::newRow("partial credit in a single-answer question")
            << xmlQuestion(plainQ + "<single>true</single>\n" + xmlAnswers("100 50 25 0"))
            << "1 / imported / Imported /  / single_answer / Q / a|b|c|d / 1000 /  / \n"
               "note: m.xml:3: question 1: partial credit dropped: 'b' (50%), 'c' (25%) now counted wrong"
            << QStringList();
        QTest::newRow("unequal shares in a multiple-answer question")
            << xmlQuestion(plainQ + "<single>false</single>\n" + xmlAnswers("50 25 25 -100"))
            << "1 / imported / Imported /  / multiple_answer / Q / a|b|c|d / 1110 /  / \n"
               "note: m.xml:3: question 1: unequal partial credit dropped: 'a' (50%), 'b' (25%), 'c' (25%) are all needed for the mark"
            << QStringList();
        QTest::newRow("no full-credit answer") << xmlQuestion(plainQ + xmlAnswers("50 50 0 0"))
                                               << "skipped: m.xml:3: no answer gives full credit" << QStringList();
        QTest::newRow("the one picture becomes the exhibit")
            << xmlQuestion("<questiontext format=\"html\"><text><![CDATA[<p>Which map?</p><img src=\"@@PLUGINFILE@@/net%20map.png\" "
                           "alt=\"A map of two &amp; more   sites\">]]></text>"
                           "<file name=\"net map.png\" path=\"/\" encoding=\"base64\">" + pngBase64(8, 6) + "</file></questiontext>\n" + xmlAnswers())
            << "1 / imported / Imported /  / single_answer / Which map? / a|b|c|d / 1000 /  / net_map.png"
            << QStringList{"net_map.png"};
        QTest::newRow("a picture of the old format")
            << xmlQuestion(plainQ + "<image>pics/old.png</image><image_base64>" + pngBase64(4, 4) + "</image_base64>\n" + xmlAnswers())
            << "1 / imported / Imported /  / single_answer / Q / a|b|c|d / 1000 /  / old.png\n"
               "note: m.xml:3: question 1: picture 'old.png' has no alt text: write its exhibit_text before the bank is built"
            << QStringList{"old.png"};
        QTest::newRow("a picture whose file is missing")
            << xmlQuestion("<questiontext format=\"html\"><text><![CDATA[Q<img src=\"@@PLUGINFILE@@/gone.png\">]]></text></questiontext>\n" + xmlAnswers())
            << "1 / imported / Imported /  / single_answer / Q / a|b|c|d / 1000 /  / \n"
               "note: m.xml:3: question 1: picture '@@PLUGINFILE@@/gone.png' left out: its file is not in the XML"
            << QStringList();
        QTest::newRow("two pictures and audio")
            << xmlQuestion("<questiontext format=\"html\"><text><![CDATA[Q<img src=\"a.png\"><img src=\"b.png\"><audio src=\"s.mp3\"></audio>]]></text></questiontext>\n" + xmlAnswers())
            << "1 / imported / Imported /  / single_answer / Q / a|b|c|d / 1000 /  / \n"
               "note: m.xml:3: question 1: 2 pictures left out: an exhibit is one picture\n"
               "note: m.xml:3: question 1: media 's.mp3' left out: an exhibit is a picture"
            << QStringList();
        QTest::newRow("a question that is only a picture")
            << xmlQuestion("<questiontext format=\"html\"><text><![CDATA[<p><img src=\"@@PLUGINFILE@@/a.png\"></p>]]></text>"
                           "<file name=\"a.png\" encoding=\"base64\">" + pngBase64(4, 4) + "</file></questiontext>\n" + xmlAnswers())
            << "skipped: m.xml:3: the question text is only a picture or media" << QStringList();
        QTest::newRow("an answer that is only a picture")
            << xmlQuestion(plainQ + "<answer fraction=\"100\" format=\"html\"><text><![CDATA[<img src=\"x.png\">]]></text></answer>"
                           + xmlAnswers().mid(xmlAnswers().indexOf("\n") + 1))
            << "skipped: m.xml:3: answer 1 is only a picture or media" << QStringList();
        QTest::newRow("Latin-1 declared as such")
            << xmlQuestion("<questiontext format=\"plain_text\"><text>Caf\xe9?</text></questiontext>\n" + xmlAnswers(),
                           R"(<?xml version="1.0" encoding="ISO-8859-1"?>)")
            << "1 / imported / Imported /  / single_answer / Café? / a|b|c|d / 1000 /  / " << QStringList();
        QTest::newRow("a category idnumber unfit for a key")
            << QByteArray("<quiz><question type=\"category\"><category><text>$course$/top/Net work</text></category>"
                          "<idnumber>net work &lt;1&gt;</idnumber></question>\n<question type=\"multichoice\">"
                          + plainQ + xmlAnswers() + "</question></quiz>")
            << "1 / net_work_1 / Net work /  / single_answer / Q / a|b|c|d / 1000 /  / " << QStringList();
        // Found by reading the code: elements nested deep inside a text once ran the reader out of stack.
        QTest::newRow("elements nested deep inside a text")
            << xmlQuestion("<questiontext><text>" + QByteArray("<b>").repeated(500000) + "Q" + QByteArray("</b>").repeated(500000)
                           + "</text></questiontext>\n" + xmlAnswers())
            << "1 / imported / Imported /  / single_answer / Q / a|b|c|d / 1000 /  / " << QStringList();
        QTest::newRow("a document type without entities")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz>\n" + xmlQuestion(plainQ + xmlAnswers(), {})
            << "1 / imported / Imported /  / single_answer / Q / a|b|c|d / 1000 /  / " << QStringList();
    }
    void moodleXmlAsFound()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        QFETCH(QStringList, pictures);
        ImportedBank bank;
        QString error;
        QVERIFY2(parseMoodleXml(xml, QStringLiteral("m.xml"), 1, &bank, &error), qPrintable(error));
        QCOMPARE(summary(bank), expected);
        // A picture's alt text is kept as its description for a listener.
        for (const Question &q : bank.bank.questions)
            if (q.exhibit == QLatin1String("net_map.png"))
                QCOMPARE(q.exhibitText, QStringLiteral("A map of two & more sites"));
        QStringList names;
        for (const ImportedPicture &picture : bank.pictures) {
            names << picture.name;
            QVERIFY(!QImage::fromData(picture.bytes).isNull());
        }
        QCOMPARE(names, pictures);
    }

    void moodleXmlErrors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("not well-formed") << QByteArray("<quiz>\n<question type=\"multichoice\">\n<name><text>x</name>\n</quiz>") << "m.xml:3: XML error: ";
        QTest::newRow("truncated") << QByteArray("<quiz>\n<question type=\"multichoice\">\n<name>") << "m.xml:3: XML error: ";
        QTest::newRow("not a quiz") << QByteArray("<html><body/></html>") << "m.xml:1: XML error: not Moodle XML";
        QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">\n"
                                                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n"
                                                   "<quiz><question type=\"multichoice\"><name><text>&b;</text></name></question></quiz>")
                                     << "m.xml:5: XML error: the document type declares entities; a question bank needs none";
        // One entity within every per-entity limit, used many times: refused all the same.
        QTest::newRow("one entity used many times")
            << "<?xml version=\"1.0\"?><!DOCTYPE quiz [<!ENTITY e \"" + QByteArray(4000, 'a') + "\">]>\n<quiz>"
                   + QByteArray("&e;").repeated(2000) + "</quiz>"
            << "m.xml:1: XML error: the document type declares entities";
        // Found by reading the code: one text of 200 MB was held and converted whole (1.5 GB).
        QTest::newRow("a text longer than any question")
            << xmlQuestion("<questiontext><text>" + QByteArray(kMaxQuestionChars + 1, 'x') + "</text></questiontext>")
            << "m.xml:4: XML error: <text> is longer than 4194304 characters";
        QTest::newRow("a parameter entity") << QByteArray("<!DOCTYPE quiz [<!ENTITY % p \"x\">]><quiz/>")
                                            << "m.xml:1: XML error: the document type declares entities";
    }
    void moodleXmlErrors()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        ImportedBank bank;
        QString message;
        QVERIFY(!parseMoodleXml(text, QStringLiteral("m.xml"), 1, &bank, &message));
        QVERIFY2(message.startsWith(error), qPrintable(message));
    }

    // Texts a YAML 1.1 reader would take for a boolean, null, number, date or key are quoted; all read back the same here.
    void yamlQuotesWhatOtherReadersMisread()
    {
        Bank bank;
        bank.exam = 1;
        Question q;
        q.id = 1;
        q.type = QStringLiteral("single_answer");
        q.question = QStringLiteral("Yes");
        q.answers = {QStringLiteral("="), QStringLiteral("No"), QStringLiteral("0x1F"), QStringLiteral("1:30")};
        q.correct = {true, false, false, false};
        q.explanation = QStringLiteral("2024-01-31");
        bank.questions.push_back(q);
        const std::vector<Category> categories{{QStringLiteral("on"), QStringLiteral("~")}};
        const QString yaml = bankYaml(bank, categories);
        // (The question and explanation are literal blocks, which every reader takes as text.)
        for (const char *line : {"category: \"on\"", "- \"=\"", "- \"No\"", "- \"0x1F\"", "- \"1:30\""})
            QVERIFY2(yaml.contains(QLatin1String(line)), qPrintable(yaml));
        QVERIFY2(categoriesYaml(categories).contains(QLatin1String("description: \"~\"")), qPrintable(categoriesYaml(categories)));
        // Ordinary words stay plain.
        q.answers = {QStringLiteral("Yesterday"), QStringLiteral("on time"), QStringLiteral("= sign"), QStringLiteral("TCP 443")};
        bank.questions = {q};
        QVERIFY(bankYaml(bank, categories).contains(QLatin1String("- Yesterday\n      - on time\n      - = sign\n      - TCP 443\n")));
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
        ImportedBank back;
        QString error;
        QVERIFY2(roundTrip(m_bank, m_categories, gift, &back, &error), qPrintable(error));
        QVERIFY2(back.skipped.isEmpty() && back.notes.isEmpty(), qPrintable((back.skipped + back.notes).join('\n')));
        QCOMPARE(back.bank.questions.size(), m_bank.questions.size());
        for (std::size_t i = 0; i < m_bank.questions.size(); ++i)
            QCOMPARE(describe(back.bank.questions[i], back.categories), describe(m_bank.questions[i], m_categories));
        // Moodle XML carries the exhibit itself, with its description as the picture's alt text.
        if (!gift) {
            QCOMPARE(back.pictures.size(), std::size_t(1));
            QCOMPARE(QImage::fromData(back.pictures.front().bytes).size(), QSize(4, 4));
            for (std::size_t i = 0; i < m_bank.questions.size(); ++i)
                QCOMPARE(back.bank.questions[i].exhibitText, m_bank.questions[i].exhibitText);
        }
        // A right answer that starts like a weight is written as it is: only a '~' answer has one.
        if (gift)
            QVERIFY(giftText(m_bank, m_categories, {}).contains(QLatin1String("\t=%100% UDP 53\n")));
        // And the YAML written from it reads back through the builder's reader.
        const QString dir = path(QStringLiteral("round-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY2(writeFolder(dir, {{QStringLiteral("categories.yaml"), categoriesYaml(back.categories)},
                                   {QStringLiteral("exam1.yaml"), bankYaml(back.bank, back.categories)}}, &error), qPrintable(error));
        std::vector<Category> categories;
        Bank bank;
        QVERIFY2(readCategories(dir + QStringLiteral("/categories.yaml"), &categories, &error), qPrintable(error));
        // GIFT carries no description of a picture; Moodle XML does.
        BankRules imported;
        imported.exhibitTextMayBeMissing = gift;
        QVERIFY2(readBank(dir + QStringLiteral("/exam1.yaml"), categories, imported, path(QStringLiteral("exhibits")), &bank, &error), qPrintable(error));
        for (std::size_t i = 0; i < m_bank.questions.size(); ++i)
            QCOMPARE(describe(bank.questions[i], categories), describe(m_bank.questions[i], m_categories));
    }

    // A question with an exhibit goes to Moodle as HTML with the picture embedded: its text comes
    // back as written (line breaks, runs of spaces, markup characters), the alt text as its description.
    void moodleXmlExhibitKeepsTextAndDescription()
    {
        Bank bank = m_bank;
        auto exhibitQuestion = std::find_if(bank.questions.begin(), bank.questions.end(),
                                            [](const Question &q) { return !q.exhibit.isEmpty(); });
        QVERIFY(exhibitQuestion != bank.questions.end());
        exhibitQuestion->question = QStringLiteral("Which port?\n\n  Two  spaces, <b>not bold</b> & \"quoted\"\nLast line");
        exhibitQuestion->exhibitText = QStringLiteral("Port 443 is \"open\" & port <80> closed.");
        const QString xml = moodleXmlText(bank, m_categories, QString());
        QVERIFY2(xml.contains(QStringLiteral("alt=&quot;Port 443 is &amp;quot;open&amp;quot; &amp;amp; port &amp;lt;80&amp;gt; closed.&quot;")),
                 qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<file name=\"ports.png\" path=\"/\" encoding=\"base64\">")));
        ImportedBank back;
        QString error;
        QVERIFY2(parseMoodleXml(xml.toUtf8(), QStringLiteral("x"), 1, &back, &error), qPrintable(error));
        QVERIFY2(back.notes.isEmpty(), qPrintable(back.notes.join('\n')));
        const auto returned = std::find_if(back.bank.questions.begin(), back.bank.questions.end(),
                                           [&](const Question &q) { return q.id == exhibitQuestion->id; });
        QVERIFY(returned != back.bank.questions.end());
        QCOMPARE(returned->question, exhibitQuestion->question);
        QCOMPARE(returned->exhibit, exhibitQuestion->exhibit);
        QCOMPARE(returned->exhibitText, exhibitQuestion->exhibitText);

        // A bank made in memory has no pictures to embed: the text stays plain, the exhibit a tag.
        bank.exhibitDir.clear();
        const QString plain = moodleXmlText(bank, m_categories, QString());
        QVERIFY(!plain.contains(QStringLiteral("<file")) && plain.contains(QStringLiteral("exhibit:ports.png")));
    }

    // The four shipped banks through each format and back, and through YAML again, lose nothing.
    void shippedBanksRoundTrip_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<bool>("gift");
        for (const char *bank : {"exam1.yaml", "exam2.yaml", "exam3.yaml", "demo/exam1.yaml"}) {
            QTest::addRow("%s GIFT", bank) << QString::fromLatin1(bank) << true;
            QTest::addRow("%s Moodle XML", bank) << QString::fromLatin1(bank) << false;
        }
    }
    void shippedBanksRoundTrip()
    {
        QFETCH(QString, bank);
        QFETCH(bool, gift);
        const QString content = QStringLiteral(QUIZDESK_CONTENT_DIR);
        std::vector<Category> categories;
        Bank original;
        QString error;
        QVERIFY2(readCategories(content + QStringLiteral("/categories.yaml"), &categories, &error), qPrintable(error));
        QVERIFY2(readBank(content + QLatin1Char('/') + bank, categories, {}, content + QStringLiteral("/exhibits"), &original, &error),
                 qPrintable(error));
        ImportedBank back;
        QVERIFY2(roundTrip(original, categories, gift, &back, &error), qPrintable(error));
        QVERIFY2(back.skipped.isEmpty() && back.notes.isEmpty(), qPrintable((back.skipped + back.notes).join('\n')));
        QCOMPARE(back.bank.questions.size(), original.questions.size());
        for (std::size_t i = 0; i < original.questions.size(); ++i) {
            QCOMPARE(describe(back.bank.questions[i], back.categories), describe(original.questions[i], categories));
            if (!gift)
                QCOMPARE(back.bank.questions[i].exhibitText, original.questions[i].exhibitText);
        }
        const QString dir = path(QStringLiteral("shipped-%1").arg(QTest::currentDataTag()).replace(QRegularExpression("[ /]"), "_"));
        arrangeCategories(&back, categories);
        QVERIFY2(writeFolder(dir, {{QStringLiteral("categories.yaml"), categoriesYaml(back.categories)},
                                   {QStringLiteral("exam.yaml"), bankYaml(back.bank, back.categories)}}, &error), qPrintable(error));
        std::vector<Category> again;
        Bank yaml;
        QVERIFY2(readCategories(dir + QStringLiteral("/categories.yaml"), &again, &error), qPrintable(error));
        BankRules imported; // GIFT carries no description of a picture; Moodle XML does
        imported.exhibitTextMayBeMissing = gift;
        QVERIFY2(readBank(dir + QStringLiteral("/exam.yaml"), again, imported, content + QStringLiteral("/exhibits"), &yaml, &error), qPrintable(error));
        for (std::size_t i = 0; i < original.questions.size(); ++i)
            QCOMPARE(describe(yaml.questions[i], again), describe(original.questions[i], categories));
    }

    // The command: bad input of every kind gets the file and line, status 1 and no output.
    void commandRefusesBadInput_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("GIFT syntax error") << "import-gift" << QByteArray("Q {=a ~b\n") << "in:1: GIFT syntax error";
        QTest::newRow("not UTF-8") << "import-gift" << QByteArray("Q {=a ~b ~c ~d}\n\n// caf\xe9\n") << "in:3: not UTF-8";
        QTest::newRow("not UTF-8 after CR-only line ends") << "import-aiken" << QByteArray("Q\rA. a\r\xff\r") << "in:3: not UTF-8";
        QTest::newRow("Aiken without a good question") << "import-aiken" << QByteArray("Q\nA. a\n") << "in: no multiple-choice question";
        QTest::newRow("truncated XML") << "import-moodle-xml" << QByteArray("<quiz>\n<question type=\"multichoice\">\n") << "in:3: XML error";
        QTest::newRow("nothing to keep") << "import-gift" << QByteArray("True?{T}\n") << "in: no multiple-choice question";
        QTest::newRow("a line without end") << "import-gift" << QByteArray(kMaxLineBytes + 10, 'x') << "in:1: a line longer than";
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
        QFile::remove(input);
    }

    // Pipes and devices have no size to look at: the reader stops on its own.
    void commandReadsPipesWithinBounds()
    {
        Run run = runTool({QStringLiteral("import-gift"), QStringLiteral("/dev/zero"), path(QStringLiteral("zero"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("a line longer than")), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("zero"))));

        const QString input = path(QStringLiteral("piped.gift"));
        writeFile(input, "Q {=a ~b ~c ~d}\n");
        QProcess process;
        process.setStandardInputFile(input);
        process.start(QStringLiteral(QUIZDESK_BANK_TOOL), {QStringLiteral("import-gift"), QStringLiteral("/dev/stdin"), path(QStringLiteral("piped"))});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QFileInfo::exists(path(QStringLiteral("piped/exam1.yaml"))));
    }

    // Outputs: "out/" is the folder out; an existing folder is refused before anything is told;
    // an export never writes over its own input; a staging folder of a killed import is cleared away.
    void commandOutputs()
    {
        const QString input = path(QStringLiteral("one.gift"));
        writeFile(input, "::3::Q {=a ~b ~c ~d}\n");
        Run run = runTool({QStringLiteral("import-gift"), input, path(QStringLiteral("slash/"))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("slash/exam1.yaml"))));

        run = runTool({QStringLiteral("import-gift"), input, path(QStringLiteral("slash"))});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("exists and is not an empty folder")), qPrintable(run.err));

        const QString bank = path(QStringLiteral("slash/exam1.yaml"));
        QFile before(bank);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray yaml = before.readAll();
        before.close();
        for (const QString &command : {QStringLiteral("export-gift"), QStringLiteral("export-moodle-xml")}) {
            run = runTool({command, bank, path(QStringLiteral("slash/../slash/exam1.yaml"))});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("is an input of this export")), qPrintable(run.err));
            run = runTool({command, bank, path(QStringLiteral("slash/categories.yaml"))});
            QCOMPARE(run.exitCode, 1);
        }
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), yaml);

        // A process that has ended leaves its staging folder; the next import beside it removes it.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        const QString stale = path(QStringLiteral(".fresh.partial-%1-abcdef").arg(pid));
        const QString living = path(QStringLiteral(".fresh.partial-%1-abcdef").arg(QCoreApplication::applicationPid()));
        QVERIFY(QDir().mkpath(stale) && QDir().mkpath(living));
        writeFile(stale + QStringLiteral("/exam1.yaml"), "half");
        run = runTool({QStringLiteral("import-gift"), input, path(QStringLiteral("fresh"))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(living));
        QDir(living).removeRecursively();
    }

    // --categories keeps the keys and the order of the score sheet; an exported bank without explanations still goes out.
    void commandCategoriesAndExplanations()
    {
        const QString input = path(QStringLiteral("cats.gift"));
        writeFile(input, "$CATEGORY: Hardware//Printers\n\nQ1 {=a ~b ~c ~d}\n\n$CATEGORY: Other\n\nQ2 {=a ~b ~c ~d}\n\n"
                         "$CATEGORY: Networking\n\nQ3 {=a ~b ~c ~d}\n\n"
                         // The same name under a key of its own: one category of the file all the same.
                         "$CATEGORY: Networking\n// quizdesk-category: lan\n\nQ4 {=a ~b ~c ~d}\n");
        const QString out = path(QStringLiteral("cats"));
        Run run = runTool({QStringLiteral("import-gift"), input, out, QStringLiteral("--categories"), path(QStringLiteral("categories.yaml"))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        std::vector<Category> categories;
        QString error;
        QVERIFY2(readCategories(out + QStringLiteral("/categories.yaml"), &categories, &error), qPrintable(error));
        QStringList keys;
        for (const Category &c : categories)
            keys << c.key + QLatin1Char('=') + c.description;
        QCOMPARE(keys, (QStringList{"net=Networking", "hw=Hardware/Printers", "other=Other"}));

        run = runTool({QStringLiteral("export-moodle-xml"), out + QStringLiteral("/exam1.yaml"), path(QStringLiteral("cats.xml"))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("warning: 4 questions have no explanation")), qPrintable(run.out));
        run = runTool({QStringLiteral("import-moodle-xml"), path(QStringLiteral("cats.xml")), path(QStringLiteral("cats-back"))});
        QVERIFY2(run.exitCode == 0 && run.out.contains(QStringLiteral("exam1.yaml: 4 questions")), qPrintable(run.err + run.out));
    }

    // A picture embedded in Moodle XML lands in exhibits/ and the folder passes check; one too large is told.
    void commandBringsPicturesIn()
    {
        const QByteArray question = "<questiontext format=\"html\"><text><![CDATA[Which?<img src=\"@@PLUGINFILE@@/%1.png\" "
                                    "alt=\"A small picture.\">]]></text>"
                                    "<file name=\"%1.png\" encoding=\"base64\">%2</file></questiontext>\n"
                                    "<generalfeedback format=\"plain_text\"><text>Because.</text></generalfeedback>\n";
        auto xml = [&](const char *name, int width) {
            return xmlQuestion(QByteArray(question).replace("%1", name).replace("%2", pngBase64(width, 10)) + xmlAnswers());
        };
        const QString small = path(QStringLiteral("small.xml")), large = path(QStringLiteral("large.xml"));
        // A second question without a picture: the demo edition asks at least two in each category.
        writeFile(small, QByteArray(xml("fits", 20)).replace("</quiz>", "<question type=\"multichoice\">\n"
                         "<questiontext format=\"plain_text\"><text>Which other?</text></questiontext>\n"
                         "<generalfeedback format=\"plain_text\"><text>Because.</text></generalfeedback>\n"
                         + xmlAnswers() + "</question>\n</quiz>"));
        writeFile(large, xml("wide", 600));
        Run run = runTool({QStringLiteral("import-moodle-xml"), small, path(QStringLiteral("pictured"))});
        QVERIFY2(run.exitCode == 0 && run.out.contains(QStringLiteral("exhibits/: 1 pictures")), qPrintable(run.err + run.out));
        QVERIFY(!QImage(path(QStringLiteral("pictured/exhibits/fits.png"))).isNull());
        run = runTool({QStringLiteral("check"), path(QStringLiteral("pictured")), QStringLiteral("--edition"), QStringLiteral("demo")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));

        run = runTool({QStringLiteral("import-moodle-xml"), large, path(QStringLiteral("too-wide")), QStringLiteral("--edition"), QStringLiteral("demo")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("note: exhibits/wide.png is 600 × 10 pixels, larger than the exhibit box of 545 × 401")),
                 qPrintable(run.out));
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

private:
    static bool roundTrip(const Bank &bank, const std::vector<Category> &categories, bool gift, ImportedBank *back, QString *error)
    {
        if (gift)
            return parseGift(giftText(bank, categories, QStringLiteral("test -- export")), QStringLiteral("x"), 1, back, error);
        return parseMoodleXml(moodleXmlText(bank, categories, QStringLiteral("test -- export")).toUtf8(), QStringLiteral("x"), 1, back, error);
    }
};

QTEST_GUILESS_MAIN(TestQuizFormats)
#include "test_quiz_formats.moc"
