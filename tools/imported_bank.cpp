#include "tools/imported_bank.h"

#include "tools/database_banks.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace quizdesk::bank {

namespace {

// Passes on the bytes of another device up to a limit; one byte more and reading fails.
class BoundedDevice : public QIODevice {
public:
    BoundedDevice(QIODevice *source, qint64 limit) : m_source(source), m_limit(limit) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_exceeded || (QIODevice::bytesAvailable() == 0 && m_source->atEnd()); }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + m_source->bytesAvailable(); }
    bool exceeded() const { return m_exceeded; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_exceeded)
            return -1;
        const qint64 n = m_source->read(data, std::min(maxSize, m_limit + 1 - m_total));
        if (n < 0) {
            setErrorString(m_source->errorString());
            return -1;
        }
        m_total += n;
        if (m_total > m_limit) {
            m_exceeded = true;
            setErrorString(QStringLiteral("more than %1 bytes").arg(m_limit));
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_source;
    qint64 m_limit;
    qint64 m_total = 0;
    bool m_exceeded = false;
};

constexpr qint64 kChunk = 64 * 1024;

} // namespace

ImportSource::ImportSource(const QString &file) : m_name(file), m_file(file) {}

ImportSource::ImportSource(const QByteArray &bytes, const QString &name) : m_name(name), m_inMemory(true), m_bytes(bytes)
{
    m_memory.setBuffer(&m_bytes);
}

ImportSource::~ImportSource() = default;

bool ImportSource::open(QString *error)
{
    auto refuse = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_name, reason);
        return false;
    };
    QIODevice *source = m_inMemory ? static_cast<QIODevice *>(&m_memory) : &m_file;
    if (!m_inMemory) {
        const QFileInfo info(m_file.fileName());
        if (info.isDir())
            return refuse(QStringLiteral("is a folder, not a file"));
        if (!m_file.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("cannot be read: %1").arg(m_file.errorString()));
        // A regular file tells its size; a pipe or a device is stopped by the bounded reader instead.
        if (!m_file.isSequential() && m_file.size() > kMaxImportBytes)
            return refuse(QStringLiteral("%1 bytes is larger than the %2 bytes an import may have").arg(m_file.size()).arg(kMaxImportBytes));
    } else {
        m_memory.open(QIODevice::ReadOnly);
    }
    m_bounded = std::make_unique<BoundedDevice>(source, kMaxImportBytes);
    return true;
}

QIODevice *ImportSource::device() { return m_bounded.get(); }

bool ImportSource::tooLarge() const { return m_bounded && static_cast<const BoundedDevice *>(m_bounded.get())->exceeded(); }

QString ImportSource::tooLargeMessage() const
{
    return QStringLiteral("%1: larger than the %2 bytes an import may have").arg(m_name).arg(kMaxImportBytes);
}

// Reads more bytes into the buffer, dropping what was consumed; false when nothing more came.
bool ImportSource::fill()
{
    if (m_ended || !m_bounded)
        return false;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + kChunk);
    const qint64 n = m_bounded->read(m_buffer.data() + had, kChunk);
    m_buffer.resize(had + std::max<qint64>(n, 0));
    if (n <= 0)
        m_ended = true;
    return n > 0;
}

bool ImportSource::readLine(QString *line)
{
    if (!m_error.isEmpty())
        return false;
    qsizetype end = -1;
    for (qsizetype from = m_pos;;) {
        const char *begin = m_buffer.constData();
        const char *found = std::find_if(begin + from, begin + m_buffer.size(), [](char c) { return c == '\n' || c == '\r'; });
        if (found != begin + m_buffer.size()) {
            end = found - begin;
            // A "\r" that ends the buffer may be the first half of "\r\n".
            if (*found == '\r' && end + 1 == m_buffer.size() && !m_ended) {
                const qsizetype offset = end - m_pos;
                fill();
                end = m_pos + offset;
            }
            break;
        }
        const qsizetype scanned = m_buffer.size() - m_pos;
        if (scanned > kMaxLineBytes) {
            m_error = QStringLiteral("%1:%2: a line longer than %3 bytes; this is not a question file")
                          .arg(m_name).arg(m_line + 1).arg(kMaxLineBytes);
            return false;
        }
        if (!fill())
            break;
        from = m_pos + scanned;
    }
    if (tooLarge()) {
        m_error = tooLargeMessage();
        return false;
    }
    if (end < 0 && m_pos >= m_buffer.size())
        return false;   // the end of the input
    const qsizetype stop = end < 0 ? m_buffer.size() : end;
    ++m_line;
    *line = m_utf8.decode(QByteArrayView(m_buffer.constData() + m_pos, stop - m_pos));
    if (m_utf8.hasError()) {
        m_error = QStringLiteral("%1:%2: not UTF-8 text (save the file as UTF-8)").arg(m_name).arg(m_line);
        return false;
    }
    if (m_line == 1 && line->startsWith(QChar(0xFEFF)))
        line->remove(0, 1);
    m_pos = stop;
    if (end >= 0) {
        m_pos += (m_buffer[end] == '\r' && end + 1 < m_buffer.size() && m_buffer[end + 1] == '\n') ? 2 : 1;
    }
    return true;
}

QString categoryNameFromPath(const QString &path)
{
    QString name = path;
    name.replace(QStringLiteral("//"), QStringLiteral("\x01"));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    return name.replace(QStringLiteral("\x01"), QStringLiteral("/"));
}

QString withoutControlCharacters(const QString &text, bool *changed)
{
    auto control = [](QChar c) {
        const char16_t u = c.unicode();
        return ((u < 0x20 || (u >= 0x7F && u <= 0x9F)) && u != u'\n' && u != u'\t') || u == 0xFFFE || u == 0xFFFF;
    };
    if (std::none_of(text.begin(), text.end(), control))
        return text;
    if (changed)
        *changed = true;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!control(c))
            out += c;
    return out;
}

BankCollector::BankCollector(const QString &file, int exam) : m_file(file)
{
    m_result.bank.file = file;
    m_result.bank.exam = exam;
}

void BankCollector::setCategory(const QString &description, const QString &key)
{
    const QString given = key.trimmed();
    if (!given.isEmpty()) {
        const bool fit = std::all_of(given.begin(), given.end(), [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                   || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('.')
                   || c == QLatin1Char('-');
        });
        const QString wanted = fit ? given : categoryKeyFor(given);
        const auto known = m_byKey.constFind(wanted);
        m_category = known != m_byKey.cend() ? known.value() : addCategory(wanted, description);
        return;
    }
    if (const auto known = m_byDescription.constFind(description); known != m_byDescription.cend()) {
        m_category = known.value();
        return;
    }
    const QString base = categoryKeyFor(description);
    QString wanted = base;
    for (int n = 2; m_byKey.contains(wanted); ++n)
        wanted = base + QString::number(n);
    m_category = addCategory(wanted, description);
}

int BankCollector::addCategory(const QString &key, const QString &description)
{
    const int index = int(m_result.categories.size());
    m_result.categories.push_back({key, description.isEmpty() ? key : description});
    m_byKey.insert(key, index);
    if (!m_byDescription.contains(description))
        m_byDescription.insert(description, index);
    return index;
}

bool BankCollector::add(Question q, int wantedId, int line)
{
    if (qsizetype(m_result.bank.questions.size()) >= kMaxImportQuestions) {
        m_fault = QStringLiteral("%1:%2: more than %3 questions, more than an import takes; split the file")
                      .arg(m_file).arg(line).arg(kMaxImportQuestions);
        return false;
    }
    bool cleaned = false;
    q.question = withoutControlCharacters(q.question, &cleaned).trimmed();
    q.explanation = withoutControlCharacters(q.explanation, &cleaned).trimmed();
    for (QString &answer : q.answers)
        answer = withoutControlCharacters(answer, &cleaned).trimmed();
    if (q.question.isEmpty() || std::any_of(q.answers.begin(), q.answers.end(), [](const QString &a) { return a.isEmpty(); })) {
        skip(line, QStringLiteral("the question or an answer holds nothing but control characters"));
        return false;
    }
    if (m_category < 0)
        setCategory(QStringLiteral("Imported"));
    std::vector<Question> &questions = m_result.bank.questions;
    const int last = questions.empty() ? 0 : questions.back().id;
    q.id = wantedId > last ? wantedId : last + 1;
    q.category = m_category;
    questions.push_back(std::move(q));
    if (wantedId > 0 && wantedId != questions.back().id)
        note(line, QStringLiteral("given ID %1, numbered %2 (IDs must ascend down a bank)").arg(wantedId).arg(questions.back().id));
    if (cleaned)
        note(line, QStringLiteral("control characters removed from its text"));
    return true;
}

void BankCollector::note(int line, const QString &what)
{
    if (m_result.notes.size() >= kMaxListedLines) {
        ++m_unlistedNotes;
        return;
    }
    const int id = m_result.bank.questions.empty() ? 0 : m_result.bank.questions.back().id;
    m_result.notes << QStringLiteral("%1:%2: question %3: %4").arg(m_file).arg(line).arg(id).arg(what);
}

ImportedBank BankCollector::take()
{
    if (m_unlistedSkipped > 0)
        m_result.skipped << QStringLiteral("%1: %2 more, not listed").arg(m_file).arg(m_unlistedSkipped);
    if (m_unlistedNotes > 0)
        m_result.notes << QStringLiteral("%1: %2 more, not listed").arg(m_file).arg(m_unlistedNotes);
    std::vector<int> newIndex(m_result.categories.size(), -1);
    std::vector<Category> used;
    for (Question &q : m_result.bank.questions) {
        int &index = newIndex[std::size_t(q.category)];
        if (index < 0) {
            index = int(used.size());
            used.push_back(m_result.categories[std::size_t(q.category)]);
        }
        q.category = index;
    }
    m_result.categories = std::move(used);
    return std::move(m_result);
}

void BankCollector::skip(int line, const QString &reason)
{
    if (m_result.skipped.size() >= kMaxListedLines) {
        ++m_unlistedSkipped;
        return;
    }
    m_result.skipped << QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(reason);
}

void arrangeCategories(ImportedBank *imported, const std::vector<Category> &known)
{
    std::vector<Category> arranged;
    std::vector<int> from(imported->categories.size(), -1);
    QHash<QString, QList<std::size_t>> byDescription;
    for (std::size_t i = 0; i < imported->categories.size(); ++i)
        byDescription[imported->categories[i].description] << i;
    QSet<QString> taken;
    for (const Category &k : known)
        taken.insert(k.key);
    // First the known ones in their order, then the others as they came.
    for (const Category &k : known) {
        bool used = false;
        for (const std::size_t i : byDescription.value(k.description)) {
            if (from[i] < 0) {
                from[i] = int(arranged.size());
                used = true;
            }
        }
        if (used)
            arranged.push_back(k);
    }
    for (std::size_t i = 0; i < imported->categories.size(); ++i) {
        if (from[i] >= 0)
            continue;
        Category c = imported->categories[i];
        const QString base = c.key;
        for (int n = 2; taken.contains(c.key); ++n)
            c.key = base + QString::number(n);
        taken.insert(c.key);
        from[i] = int(arranged.size());
        arranged.push_back(c);
    }
    for (Question &q : imported->bank.questions)
        q.category = from[std::size_t(q.category)];
    imported->categories = std::move(arranged);
}

} // namespace quizdesk::bank
