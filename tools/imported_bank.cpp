#include "tools/imported_bank.h"

#include "tools/database_banks.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quizdesk::bank {

bool readImportText(const QString &file, QString *text, QString *error)
{
    auto refuse = [&](int line, const QString &reason) {
        if (error)
            *error = line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason)
                              : QStringLiteral("%1: %2").arg(file, reason);
        return false;
    };
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return refuse(0, QStringLiteral("cannot be read: %1").arg(in.errorString()));
    if (in.size() > kMaxImportBytes)
        return refuse(0, QStringLiteral("%1 bytes is larger than the %2 bytes a bank may have").arg(in.size()).arg(kMaxImportBytes));
    const QByteArray bytes = in.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding line by line tells where the first byte that is not UTF-8 sits.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = utf8.decode(lines[i]);
        if (utf8.hasError())
            return refuse(int(i) + 1, QStringLiteral("not UTF-8 text (save the file as UTF-8)"));
    }
    *text = QString::fromUtf8(bytes);
    if (text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

QString categoryNameFromPath(const QString &path)
{
    QString name = path;
    name.replace(QStringLiteral("//"), QStringLiteral("\x01"));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    return name.replace(QStringLiteral("\x01"), QStringLiteral("/"));
}

BankCollector::BankCollector(const QString &file, int exam) : m_file(file)
{
    m_result.bank.file = file;
    m_result.bank.exam = exam;
}

void BankCollector::setCategory(const QString &description, const QString &key)
{
    const QString wanted = key.isEmpty() ? categoryKeyFor(description) : key;
    for (std::size_t i = 0; i < m_result.categories.size(); ++i) {
        if (m_result.categories[i].key == wanted) {
            m_category = int(i);
            return;
        }
    }
    m_result.categories.push_back({wanted, description.isEmpty() ? wanted : description});
    m_category = int(m_result.categories.size()) - 1;
}

void BankCollector::add(Question q, int wantedId)
{
    if (m_category < 0)
        setCategory(QStringLiteral("Imported"));
    std::vector<Question> &questions = m_result.bank.questions;
    const int last = questions.empty() ? 0 : questions.back().id;
    q.id = wantedId > last ? wantedId : last + 1;
    q.category = m_category;
    questions.push_back(std::move(q));
}

ImportedBank BankCollector::take()
{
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
    m_result.skipped << QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(reason);
}

} // namespace quizdesk::bank
