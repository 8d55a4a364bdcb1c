#include "tools/bank_content.h"

#include "tools/bank_figures.h"
#include "tools/yaml_tree.h"

#include "data/question_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>

namespace quizdesk::bank {

namespace {

using Fields = std::initializer_list<const char *>;

// A failure of one file: "<file>: <reason>".
bool fail(QString *error, const QString &file, const QString &reason)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(file, reason);
    return false;
}

int lineOf(const yaml::Node &node) { return node.mark().is_null() ? 0 : node.mark().line + 1; }

// Parses the whole file through libyaml, or, with `sink`, hands over each item
// of the top-level sequence `streamed` as it is read (a large bank is never
// held whole). Returns false and sets `error` on a syntax error; when `sink`
// stopped the reading, `error` is what the sink set.
bool loadYaml(const QString &file, yaml::Tree *tree, QString *error, const char *streamed = nullptr,
              const yaml::Tree::ItemSink &sink = {})
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, file, QStringLiteral("cannot be read: %1").arg(in.errorString()));
    yaml::SyntaxError syntax;
    if (!tree->parse(&in, &syntax, streamed, sink)) {
        if (!syntax.problem.isEmpty() && error)
            *error = QStringLiteral("%1:%2:%3: YAML syntax error: %4").arg(file).arg(syntax.line).arg(syntax.column).arg(syntax.problem);
        return false;
    }
    if (!tree->root().IsMap())
        return fail(error, file, QStringLiteral("expected fields at the top of the file"));
    return true;
}

// The first field of `map` that is not among `allowed` or that is given
// twice (yaml-cpp keeps duplicates silently), as a reason; empty when none.
QString checkFieldNames(const yaml::Node &map, Fields allowed)
{
    std::uint64_t seen = 0;   // one bit for each allowed field
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it->first.IsScalar())
            return QStringLiteral("a field name must be a plain word (line %1)").arg(lineOf(it->first));
        const std::string name = it->first.Scalar();
        int index = 0;
        for (const char *field : allowed) {
            if (name == field)
                break;
            ++index;
        }
        if (index == int(allowed.size()))
            return QStringLiteral("unknown field '%1' (line %2)").arg(it->first.text()).arg(lineOf(it->first));
        if (seen & (std::uint64_t(1) << index))
            return QStringLiteral("field '%1' is given twice (line %2)").arg(it->first.text()).arg(lineOf(it->first));
        seen |= std::uint64_t(1) << index;
    }
    return {};
}

bool isMissing(const yaml::Node &node) { return !node.IsDefined() || node.IsNull(); }

// Reads a required text field; trailing line breaks of a block are dropped.
// Returns a reason on failure, empty on success.
QString readText(const yaml::Node &map, const char *name, QString *out)
{
    const yaml::Node node = map[name];
    if (isMissing(node))
        return QStringLiteral("missing field '%1'").arg(QLatin1String(name));
    if (!node.IsScalar())
        return QStringLiteral("field '%1' must be text").arg(QLatin1String(name));
    QString text = node.text();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.trimmed().isEmpty())
        return QStringLiteral("field '%1' is empty").arg(QLatin1String(name));
    *out = text;
    return {};
}

std::optional<int> readInt(const yaml::Node &node)
{
    bool number = false;
    const int value = node.IsScalar() ? node.text().trimmed().toInt(&number) : 0;
    if (!number)
        return std::nullopt;
    return value;
}

// Checks exhibit pictures once each: present in the folder, decodable by the
// same image reader the exhibit window uses, and within the exhibit box when
// one is given.
class ExhibitChecker {
public:
    ExhibitChecker(const QString &dir, QSize box) : m_dir(dir), m_box(box) {}

    QString check(const QString &name)
    {
        if (!m_checked.contains(name))
            m_checked.insert(name, problemWith(name));
        return m_checked.value(name);
    }

    const QHash<QString, QSize> &sizes() const { return m_sizes; }

private:
    QString problemWith(const QString &name)
    {
        // The program finds pictures by bare name in its working folder.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
            return QStringLiteral("exhibit '%1' must be a bare file name").arg(name);
        const QString path = QDir(m_dir).filePath(name);
        if (!QFileInfo(path).isFile())
            return QStringLiteral("exhibit file '%1' not found in %2").arg(name, m_dir);
        QImageReader reader(path);
        const QImage picture = reader.read();
        if (picture.isNull())
            return QStringLiteral("exhibit file '%1' cannot be read as a picture: %2").arg(name, reader.errorString());
        m_sizes.insert(name, picture.size());
        // The window clips what lies beyond the box, so nothing there reaches a candidate.
        if (!m_box.isEmpty() && (picture.width() > m_box.width() || picture.height() > m_box.height()))
            return QStringLiteral("exhibit '%1' is %2 × %3 pixels, larger than the exhibit box of %4 × %5")
                .arg(name).arg(picture.width()).arg(picture.height()).arg(m_box.width()).arg(m_box.height());
        return {};
    }

    QString m_dir;
    QSize m_box;
    QHash<QString, QString> m_checked;
    QHash<QString, QSize> m_sizes;
};

QString readAnswers(const yaml::Node &map, Question *q)
{
    const yaml::Node node = map["answers"];
    if (isMissing(node))
        return QStringLiteral("missing field 'answers'");
    if (!node.IsSequence() || node.size() != 4)
        return QStringLiteral("'answers' must be a list of exactly four texts");
    for (std::size_t i = 0; i < 4; ++i) {
        const yaml::Node answer = node[i];
        if (!answer.IsScalar() || answer.text().trimmed().isEmpty())
            return QStringLiteral("answer %1 is empty or not text").arg(i + 1);
        q->answers[i] = answer.text().trimmed();
    }
    return {};
}

QString readCorrect(const yaml::Node &map, Question *q)
{
    const yaml::Node node = map["correct"];
    if (isMissing(node))
        return QStringLiteral("missing field 'correct'");
    if (!node.IsSequence())
        return QStringLiteral("'correct' must be a list of choice numbers, e.g. [2]");
    if (node.size() == 0)
        return QStringLiteral("no correct choice: 'correct' is empty");
    for (const yaml::Node &choice : node) {
        const std::optional<int> n = readInt(choice);
        if (!n || *n < 1 || *n > 4)
            return QStringLiteral("correct choice '%1' is not a number from 1 to 4")
                .arg(choice.IsScalar() ? choice.text() : QStringLiteral("?"));
        if (q->correct[*n - 1])
            return QStringLiteral("correct choice %1 is listed twice").arg(*n);
        q->correct[*n - 1] = true;
    }
    return {};
}

struct BankContext {
    const std::vector<Category> &categories;
    const BankRules &rules;
    ExhibitChecker &exhibits;
    QHash<QString, QString> exhibitTexts;   // by exhibit file name
};

// Resolves the question's objective against the syllabus, when one is given.
QString checkObjective(const BankContext &ctx, Question *q)
{
    if (!ctx.rules.objectives)
        return {};
    if (q->objective.isEmpty())
        return QStringLiteral("missing field 'objective'");
    const std::vector<Objective> &objectives = *ctx.rules.objectives;
    for (std::size_t i = 0; i < objectives.size(); ++i) {
        if (objectives[i].key != q->objective)
            continue;
        if (objectives[i].category != q->category)
            return QStringLiteral("objective '%1' belongs to category '%2', not '%3'")
                .arg(q->objective, ctx.categories[std::size_t(objectives[i].category)].key,
                     ctx.categories[std::size_t(q->category)].key);
        q->objectiveIndex = int(i);
        return {};
    }
    return QStringLiteral("unknown objective '%1'").arg(q->objective);
}

// A candidate who cannot see the picture gets its facts from this text, so
// an exhibit without one is refused, and so is a text without an exhibit. A
// picture named by several questions keeps one text.
QString readExhibitText(const yaml::Node &map, BankContext &ctx, Question *q)
{
    const bool hasText = map["exhibit_text"].IsDefined();
    if (q->exhibit.isEmpty())
        return hasText ? QStringLiteral("'exhibit_text' is given without an 'exhibit'") : QString();
    if (!hasText && ctx.rules.exhibitTextMayBeMissing)
        return {};
    if (!hasText)
        return QStringLiteral("exhibit '%1' has no 'exhibit_text': describe what it shows for a candidate who cannot "
                              "see it")
            .arg(q->exhibit);
    QString reason = readText(map, "exhibit_text", &q->exhibitText);
    if (!reason.isEmpty())
        return reason;
    q->exhibitText = q->exhibitText.trimmed();
    const QString earlier = ctx.exhibitTexts.value(q->exhibit);
    if (!earlier.isEmpty() && earlier != q->exhibitText)
        return QStringLiteral("exhibit '%1' is described differently by an earlier question").arg(q->exhibit);
    ctx.exhibitTexts.insert(q->exhibit, q->exhibitText);
    return {};
}

// Every field of one question after its id. Returns a reason, empty when sound.
QString readQuestionBody(const yaml::Node &map, BankContext &ctx, Question *q)
{
    QString reason = checkFieldNames(
        map, {"id", "category", "objective", "type", "question", "answers", "correct", "explanation", "exhibit",
              "exhibit_text"});
    QString category;
    if (reason.isEmpty())
        reason = readText(map, "category", &category);
    if (reason.isEmpty())
        reason = readText(map, "type", &q->type);
    if (reason.isEmpty())
        reason = readText(map, "question", &q->question);
    if (reason.isEmpty())
        reason = readAnswers(map, q);
    if (reason.isEmpty())
        reason = readCorrect(map, q);
    if (reason.isEmpty()) {
        reason = readText(map, "explanation", &q->explanation);
        const yaml::Node explanation = map["explanation"];
        if (!reason.isEmpty() && ctx.rules.explanationMayBeEmpty
            && (isMissing(explanation) || (explanation.IsScalar() && explanation.text().trimmed().isEmpty()))) {
            reason.clear();
            q->explanation.clear();
        }
    }
    if (!reason.isEmpty())
        return reason;

    q->category = -1;
    for (std::size_t i = 0; i < ctx.categories.size(); ++i)
        if (ctx.categories[i].key == category)
            q->category = int(i);
    if (q->category < 0)
        return QStringLiteral("unknown category '%1'").arg(category);

    const int marks = int(std::count(q->correct.begin(), q->correct.end(), true));
    if (q->type == QLatin1String("single_answer")) {
        if (marks != 1)
            return QStringLiteral("single_answer question with %1 correct choices; it takes exactly one").arg(marks);
    } else if (q->type != QLatin1String("multiple_answer")) {
        return QStringLiteral("unknown type '%1' (single_answer or multiple_answer)").arg(q->type);
    }

    if (map["objective"].IsDefined()) {
        reason = readText(map, "objective", &q->objective);
        if (!reason.isEmpty())
            return reason;
    }
    reason = checkObjective(ctx, q);
    if (!reason.isEmpty())
        return reason;
    if (map["exhibit"].IsDefined()) {
        reason = readText(map, "exhibit", &q->exhibit);
        if (reason.isEmpty())
            reason = ctx.exhibits.check(q->exhibit);
    }
    if (reason.isEmpty())
        reason = readExhibitText(map, ctx, q);
    return reason;
}

// Reads one question of the list, checking its id against those before it.
bool readQuestion(const QString &file, const yaml::Node &node, BankContext &ctx, QHash<int, int> *firstLine, Bank *bank,
                  QString *error)
{
    QString label = QStringLiteral("question at line %1").arg(lineOf(node));
    if (!node.IsMap())
        return fail(error, file, label + QStringLiteral(": expected a question with its fields"));
    if (isMissing(node["id"]))
        return fail(error, file, label + QStringLiteral(": missing field 'id'"));
    const std::optional<int> id = readInt(node["id"]);
    if (!id || *id < 1)
        return fail(error, file, label + QStringLiteral(": 'id' must be a whole number above 0"));

    label = QStringLiteral("question %1").arg(*id);
    if (firstLine->contains(*id))
        return fail(error, file, label + QStringLiteral(": duplicate ID (first used at line %1)").arg(firstLine->value(*id)));
    if (!bank->questions.empty() && *id < bank->questions.back().id)
        return fail(error, file, label + QStringLiteral(": IDs must ascend down the file, but it follows question %1")
                                             .arg(bank->questions.back().id));
    firstLine->insert(*id, lineOf(node));

    Question q;
    q.id = *id;
    const QString reason = readQuestionBody(node, ctx, &q);
    if (!reason.isEmpty())
        return fail(error, file, label + QStringLiteral(": ") + reason);
    bank->questions.push_back(std::move(q));
    return true;
}

// The score sheet divides by each category's question count, so a bank must
// hold every category.
bool checkCategoriesCovered(const QString &file, const std::vector<Category> &categories, const Bank &bank,
                            QString *error)
{
    std::vector<bool> used(categories.size(), false);
    for (const Question &q : bank.questions)
        used[std::size_t(q.category)] = true;
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (!used[i])
            return fail(error, file, QStringLiteral("category '%1' has no question; every bank needs each category")
                                         .arg(categories[i].key));
    return true;
}

// Owns the open database file while the content is written into it.
class DatabaseWriter {
public:
    ~DatabaseWriter() { sqlite3_close(m_db); }

    bool open(const QString &path)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    }
    QString errorString() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"); }

    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs `sql` once with the values bound in order; a null QVariant binds NULL.
    bool insert(const QString &sql, const QVariantList &values)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            if (v.isNull())
                sqlite3_bind_null(stmt, i + 1);
            else if (v.typeId() == QMetaType::Int)
                sqlite3_bind_int(stmt, i + 1, v.toInt());
            else
                sqlite3_bind_text(stmt, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return ok;
    }

private:
    sqlite3 *m_db = nullptr;
};

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The columns the answer sheet and key share, in order.
QVariantList sharedValues(const Question &q, bool keyMarks)
{
    QVariantList values{q.id, q.question, q.answers[0], q.answers[1], q.answers[2], q.answers[3]};
    for (bool correct : q.correct)
        values << (keyMarks && correct ? 1 : 0);
    values << q.explanation << q.type << (q.exhibit.isEmpty() ? QVariant() : QVariant(q.exhibit));
    return values;
}

const char kSharedColumns[] = "ID, question, answer1, answer2, answer3, answer4, correctanswer1, correctanswer2, "
                              "correctanswer3, correctanswer4, explanation, question_type, diagram1";

bool writeBank(DatabaseWriter &db, const std::vector<Category> &categories, const Bank &bank)
{
    const QString sheet = QStringLiteral("INSERT INTO %1 (%2, catid, cat_desc) VALUES (%3)")
                              .arg(schema::answerSheetTable(bank.exam), QLatin1String(kSharedColumns), placeholders(15));
    const QString key = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(schema::answerKeyTable(bank.exam), QLatin1String(kSharedColumns), placeholders(13));
    for (const Question &q : bank.questions) {
        QVariantList sheetValues = sharedValues(q, false);
        sheetValues << q.category << categories[std::size_t(q.category)].description;
        if (!db.insert(sheet, sheetValues) || !db.insert(key, sharedValues(q, true)))
            return false;
    }
    return true;
}

bool writeSyllabus(DatabaseWriter &db, const std::vector<Objective> &objectives, const std::vector<Bank> &banks)
{
    for (const QString &statement : schema::syllabusStatements())
        if (!db.exec(statement.toUtf8().constData()))
            return false;
    for (std::size_t i = 0; i < objectives.size(); ++i)
        if (!db.insert(QStringLiteral("INSERT INTO objectives (objective_key, catid, title, sl_no) VALUES (?, ?, ?, ?)"),
                       {objectives[i].key, objectives[i].category, objectives[i].title, int(i) + 1}))
            return false;
    for (const Bank &bank : banks)
        for (const Question &q : bank.questions)
            if (!db.insert(QStringLiteral("INSERT INTO question_objectives (ID, exam, objective_key) VALUES (?, ?, ?)"),
                           {q.id, bank.exam, q.objective}))
                return false;
    return true;
}

// One row per picture; banks of different exams may share a picture, and
// the first text read is kept.
bool writeExhibitTexts(DatabaseWriter &db, const std::vector<Bank> &banks)
{
    QSet<QString> written;
    for (const Bank &bank : banks)
        for (const Question &q : bank.questions) {
            if (q.exhibit.isEmpty() || written.contains(q.exhibit))
                continue;
            written.insert(q.exhibit);
            if (!db.insert(QStringLiteral("INSERT INTO exhibit_text (exhibit, description) VALUES (?, ?)"),
                           {q.exhibit, q.exhibitText}))
                return false;
        }
    return true;
}

bool writeContent(DatabaseWriter &db, const std::vector<Category> &categories, const TestInformation &info,
                  const std::vector<Bank> &banks, const std::vector<Objective> &objectives)
{
    if (!db.exec("BEGIN"))
        return false;
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (!db.insert(QStringLiteral("INSERT INTO cat (sl_no, cat_desc) VALUES (?, ?)"),
                       {int(i) + 1, categories[i].description}))
            return false;
    if (!db.insert(QStringLiteral("INSERT INTO \"Test Information\" (test_name, author_name, copyright_date, "
                                  "test_description, test_disclaimer, number_of_questions) VALUES (?, ?, ?, ?, ?, ?)"),
                   {info.testName, info.authorName, info.copyrightDate, info.testDescription, info.testDisclaimer,
                    info.numberOfQuestions}))
        return false;
    for (const Bank &bank : banks)
        if (!writeBank(db, categories, bank))
            return false;
    if (!objectives.empty() && !writeSyllabus(db, objectives, banks))
        return false;
    if (!writeExhibitTexts(db, banks))
        return false;
    return db.exec("COMMIT");
}

} // namespace

// The exhibit window's picture box (study/exhibit_window.cpp: 10935 × 7095 twips in the
// full edition, 8175 × 6015 in the demo) in pixels at 96 dots per inch.
QSize exhibitBox(Edition edition)
{
    switch (edition) {
    case Edition::Full: return {729, 473};
    case Edition::Demo: return {545, 401};
    case Edition::Unchecked: break;
    }
    return {};
}

bool readCategories(const QString &file, std::vector<Category> *categories, QString *error)
{
    yaml::Tree tree;
    if (!loadYaml(file, &tree, error))
        return false;
    const yaml::Node root = tree.root();
    {
        QString reason = checkFieldNames(root, {"categories"});
        if (!reason.isEmpty())
            return fail(error, file, reason);
        const yaml::Node list = root["categories"];
        // The score sheet has ten category slots.
        if (!list.IsSequence() || list.size() < 1 || list.size() > 10)
            return fail(error, file, QStringLiteral("'categories' must be a list of 1 to 10 categories"));
        categories->clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const yaml::Node node = list[i];
            Category category;
            reason = node.IsMap() ? checkFieldNames(node, {"key", "description"}) : QStringLiteral("expected key and description");
            if (reason.isEmpty())
                reason = readText(node, "key", &category.key);
            if (reason.isEmpty())
                reason = readText(node, "description", &category.description);
            for (const Category &other : *categories)
                if (reason.isEmpty() && other.key == category.key)
                    reason = QStringLiteral("key '%1' is used twice").arg(category.key);
            if (!reason.isEmpty())
                return fail(error, file, QStringLiteral("category %1: %2").arg(i + 1).arg(reason));
            categories->push_back(category);
        }
    }
    return true;
}

bool readTestInformation(const QString &file, TestInformation *info, QString *error)
{
    yaml::Tree tree;
    if (!loadYaml(file, &tree, error))
        return false;
    const yaml::Node root = tree.root();
    {
        QString reason = checkFieldNames(root, {"test_name", "author_name", "copyright_date", "test_description",
                                                "test_disclaimer", "number_of_questions"});
        const std::pair<const char *, QString *> fields[] = {
            {"test_name", &info->testName},         {"author_name", &info->authorName},
            {"copyright_date", &info->copyrightDate}, {"test_description", &info->testDescription},
            {"test_disclaimer", &info->testDisclaimer}, {"number_of_questions", &info->numberOfQuestions}};
        for (const auto &[name, out] : fields)
            if (reason.isEmpty())
                reason = readText(root, name, out);
        if (!reason.isEmpty())
            return fail(error, file, reason);
    }
    return true;
}

bool readObjectives(const QString &file, const std::vector<Category> &categories, std::vector<Objective> *objectives,
                    QString *error)
{
    yaml::Tree tree;
    if (!loadYaml(file, &tree, error))
        return false;
    const yaml::Node root = tree.root();
    {
        QString reason = checkFieldNames(root, {"objectives"});
        if (!reason.isEmpty())
            return fail(error, file, reason);
        const yaml::Node list = root["objectives"];
        if (!list.IsSequence() || list.size() == 0)
            return fail(error, file, QStringLiteral("'objectives' must be a list of objectives"));
        objectives->clear();
        QSet<QString> keys;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const yaml::Node node = list[i];
            Objective objective;
            QString category;
            reason = node.IsMap() ? checkFieldNames(node, {"key", "category", "title"})
                                  : QStringLiteral("expected key, category and title");
            if (reason.isEmpty())
                reason = readText(node, "key", &objective.key);
            if (reason.isEmpty())
                reason = readText(node, "category", &category);
            if (reason.isEmpty())
                reason = readText(node, "title", &objective.title);
            if (reason.isEmpty() && keys.contains(objective.key))
                reason = QStringLiteral("key '%1' is used twice").arg(objective.key);
            objective.category = -1;
            for (std::size_t c = 0; c < categories.size(); ++c)
                if (categories[c].key == category)
                    objective.category = int(c);
            if (reason.isEmpty() && objective.category < 0)
                reason = QStringLiteral("unknown category '%1'").arg(category);
            if (!reason.isEmpty())
                return fail(error, file, QStringLiteral("objective %1 (line %2): %3").arg(i + 1).arg(lineOf(node)).arg(reason));
            keys.insert(objective.key);
            objectives->push_back(objective);
        }
    }
    return true;
}

bool readBank(const QString &file, const std::vector<Category> &categories, const BankRules &rules,
              const QString &exhibitDir, Bank *bank, QString *error)
{
    *bank = Bank{file, 0, {}, {}, {}};
    ExhibitChecker exhibits(exhibitDir, exhibitBox(rules.edition));
    BankContext ctx{categories, rules, exhibits, {}};
    QHash<int, int> firstLine;   // id -> line where it first appears
    // Questions are read as they come, so a large bank is never held twice.
    yaml::Tree tree;
    if (!loadYaml(file, &tree, error, "questions", [&](const yaml::Node &question) {
            return readQuestion(file, question, ctx, &firstLine, bank, error);
        }))
        return false;
    const yaml::Node root = tree.root();
    const QString reason = checkFieldNames(root, {"exam", "questions"});
    if (!reason.isEmpty())
        return fail(error, file, reason);
    const std::optional<int> exam = readInt(root["exam"]);
    if (!exam || *exam < 1 || *exam > 3)
        return fail(error, file, QStringLiteral("field 'exam' must be 1, 2 or 3"));
    bank->exam = *exam;
    const yaml::Node list = root["questions"];
    if (!list.IsSequence() || list.size() == 0)
        return fail(error, file, QStringLiteral("'questions' must be a list of questions"));
    bank->exhibitSizes = exhibits.sizes();
    bank->exhibitDir = exhibitDir;
    return checkCategoriesCovered(file, categories, *bank, error);
}

bool writeDatabase(const QString &output, const std::vector<Category> &categories, const TestInformation &info,
                   const std::vector<Bank> &banks, QString *error, const std::vector<Objective> &objectives)
{
    const QString temporary = output + QStringLiteral(".partial");
    QFile::remove(temporary);
    QString reason;
    if (!schema::createQuestionDatabase(temporary, &reason))
        return fail(error, temporary, reason);
    bool written = false;
    {
        DatabaseWriter db;
        // Shipped with a rollback journal: reading the installed file, as root
        // even, leaves no -wal or -shm beside it. Working copies switch to a
        // write-ahead log when they are made.
        written = db.open(temporary) && writeContent(db, categories, info, banks, objectives)
            && db.exec("PRAGMA journal_mode=DELETE");
        if (!written)
            reason = db.errorString();
    }
    if (written && !schema::removeLeftoverJournals(output, &reason))
        written = false;
    // rename() replaces an existing output in one step.
    if (written && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(output).constData()) != 0) {
        written = false;
        reason = QStringLiteral("cannot be renamed to %1").arg(output);
    }
    if (!written) {
        QFile::remove(temporary);
        return fail(error, temporary, reason);
    }
    return true;
}

namespace {

struct Content {
    std::vector<Category> categories;
    std::vector<Objective> objectives;
    TestInformation info;
    std::vector<Bank> banks;
};

// Everything buildDatabase reads and refuses, without writing.
bool readContent(const BuildRequest &request, Content *content, QString *report, QString *error)
{
    std::vector<Category> &categories = content->categories;
    if (!readCategories(request.categories, &categories, error))
        return false;
    if (!request.testInformation.isEmpty() && !readTestInformation(request.testInformation, &content->info, error))
        return false;
    std::vector<Objective> &objectives = content->objectives;
    if (!request.objectives.isEmpty() && !readObjectives(request.objectives, categories, &objectives, error))
        return false;
    const std::vector<Objective> *syllabus = request.objectives.isEmpty() ? nullptr : &objectives;
    const BankRules rules{request.edition, syllabus};

    std::vector<Bank> &banks = content->banks;
    for (const QString &file : request.banks) {
        Bank bank;
        if (!readBank(file, categories, rules, request.exhibitDir, &bank, error))
            return false;
        for (const Bank &other : banks)
            if (other.exam == bank.exam)
                return fail(error, file, QStringLiteral("exam %1 is already filled by %2").arg(bank.exam).arg(other.file));
        const BankFigures figures = measureBank(bank, categories.size(), syllabus);
        if (report)
            *report += describeBank(bank, figures, categories, syllabus, request.edition);
        const QString reason = checkBankFigures(figures, categories, syllabus, request.edition);
        if (!reason.isEmpty())
            return fail(error, file, reason);
        banks.push_back(std::move(bank));
    }
    return true;
}

} // namespace

bool checkContent(const BuildRequest &request, QString *report, QString *error)
{
    Content content;
    return readContent(request, &content, report, error);
}

bool buildDatabase(const BuildRequest &request, QString *report, QString *error)
{
    // An old file must not outlive a failed build and be taken for a good one.
    if (QFileInfo::exists(request.output) && !QFile::remove(request.output))
        return fail(error, request.output, QStringLiteral("the old file cannot be removed"));
    Content content;
    return readContent(request, &content, report, error)
           && writeDatabase(request.output, content.categories, content.info, content.banks, error, content.objectives);
}

} // namespace quizdesk::bank
