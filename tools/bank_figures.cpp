#include "tools/bank_figures.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace quizdesk::bank {

namespace {

// Ways to choose k of n.
double choose(int n, int k)
{
    double ways = 1;
    for (int i = 1; i <= k; ++i)
        ways = ways * (n - k + i) / i;
    return ways;
}

std::array<qsizetype, 4> optionLengths(const Question &q)
{
    std::array<qsizetype, 4> lengths{};
    for (std::size_t i = 0; i < 4; ++i)
        lengths[i] = q.answers[i].toUcs4().size();   // characters, not UTF-16 units
    return lengths;
}

void keepLarger(ExhibitExtent *extent, const QString &name, const QSize &size, int (QSize::*dimension)() const)
{
    if (extent->name.isEmpty() || (size.*dimension)() > (extent->size.*dimension)())
        *extent = {name, size};
}

QString percent(double value) { return QString::number(value, 'f', 1) + QStringLiteral(" %"); }

QString share(int part, int whole)
{
    return QStringLiteral("%1 of %2 (%3)").arg(part).arg(whole).arg(percent(whole ? 100.0 * part / whole : 0));
}

QString extentText(const ExhibitExtent &extent)
{
    return QStringLiteral("%1 × %2 (%3)").arg(extent.size.width()).arg(extent.size.height()).arg(extent.name);
}

// "fewest 2 (a.b), most 7 (c.d)" with the edition's limits; of equal counts
// the first objective of the syllabus is named.
QString objectiveSpread(const BankFigures &figures, const std::vector<Objective> &objectives, Edition edition)
{
    if (objectives.empty())
        return QStringLiteral("none");
    std::size_t fewest = 0;
    std::size_t most = 0;
    for (std::size_t i = 1; i < objectives.size(); ++i) {
        if (figures.perObjective[i] < figures.perObjective[fewest])
            fewest = i;
        if (figures.perObjective[i] > figures.perObjective[most])
            most = i;
    }
    QString text = QStringLiteral("fewest %1 (%2), most %3 (%4)")
                       .arg(figures.perObjective[fewest]).arg(objectives[fewest].key)
                       .arg(figures.perObjective[most]).arg(objectives[most].key);
    if (edition == Edition::Full)
        text += QStringLiteral(", limits %1 and %2").arg(kMinFullBankPerObjective)
                    .arg(maxFullBankPerObjective(figures.questions));
    else if (edition == Edition::Demo)
        text += QStringLiteral(", limit %1").arg(kMaxDemoPerObjective);
    return text;
}

// The objectives whose count `breaks` a limit, as "key (count)" joined by commas.
QString objectivesWhere(const BankFigures &figures, const std::vector<Objective> &objectives,
                        const std::function<bool(int)> &breaks)
{
    QStringList found;
    for (std::size_t i = 0; i < objectives.size(); ++i)
        if (breaks(figures.perObjective[i]))
            found << QStringLiteral("%1 (%2)").arg(objectives[i].key).arg(figures.perObjective[i]);
    return found.join(QStringLiteral(", "));
}

} // namespace

double lengthPickCredit(const Question &q, bool longest)
{
    // Lengths negated for the shortest pick, so that "longer" always means picked first.
    std::array<qsizetype, 4> lengths = optionLengths(q);
    if (!longest)
        for (qsizetype &length : lengths)
            length = -length;
    const int k = int(std::count(q.correct.begin(), q.correct.end(), true));
    if (k == 0)
        return 0;
    std::array<qsizetype, 4> sorted = lengths;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    const qsizetype threshold = sorted[std::size_t(k - 1)];

    int surelyPicked = 0;   // longer than the threshold
    int tied = 0;           // at the threshold: the pick takes some of these at random
    for (std::size_t i = 0; i < 4; ++i) {
        if (lengths[i] > threshold) {
            ++surelyPicked;
            if (!q.correct[i])
                return 0;
        } else if (lengths[i] == threshold) {
            ++tied;
        } else if (q.correct[i]) {
            return 0;
        }
    }
    // Every key outside the sure picks is tied; only one of the equally likely
    // draws among the tied options is exactly the key.
    return 1.0 / choose(tied, k - surelyPicked);
}

BankFigures measureBank(const Bank &bank, std::size_t categoryCount, const std::vector<Objective> *objectives)
{
    BankFigures figures;
    figures.questions = int(bank.questions.size());
    figures.perCategory.assign(categoryCount, 0);
    if (objectives)
        figures.perObjective.assign(objectives->size(), 0);
    double longestCredit = 0;
    double shortestCredit = 0;
    for (const Question &q : bank.questions) {
        ++figures.perCategory[std::size_t(q.category)];
        if (objectives && q.objectiveIndex >= 0)
            ++figures.perObjective[std::size_t(q.objectiveIndex)];
        for (std::size_t i = 0; i < 4; ++i)
            figures.keyPositions[i] += q.correct[i] ? 1 : 0;
        longestCredit += lengthPickCredit(q, true);
        shortestCredit += lengthPickCredit(q, false);
        if (q.type != QLatin1String("single_answer")) {
            ++figures.multipleAnswer;
            continue;
        }
        ++figures.singleAnswer;
        const std::array<qsizetype, 4> lengths = optionLengths(q);
        const std::size_t key = std::size_t(std::find(q.correct.begin(), q.correct.end(), true) - q.correct.begin());
        bool uniqueLongest = true;
        for (std::size_t i = 0; i < 4; ++i)
            uniqueLongest = uniqueLongest && (i == key || lengths[i] < lengths[key]);
        figures.uniqueLongest += uniqueLongest ? 1 : 0;
    }
    if (figures.questions > 0) {
        figures.longestPickScore = 1000 * longestCredit / figures.questions;
        figures.shortestPickScore = 1000 * shortestCredit / figures.questions;
    }
    // By name, so that of pictures of equal size the report always names the same one.
    QStringList names = bank.exhibitSizes.keys();
    names.sort();
    for (const QString &name : names) {
        keepLarger(&figures.widestExhibit, name, bank.exhibitSizes.value(name), &QSize::width);
        keepLarger(&figures.tallestExhibit, name, bank.exhibitSizes.value(name), &QSize::height);
    }
    return figures;
}

QString describeBank(const Bank &bank, const BankFigures &figures, const std::vector<Category> &categories,
                     const std::vector<Objective> *objectives, Edition edition)
{
    const bool limits = edition != Edition::Unchecked;
    QStringList lines;
    lines << QStringLiteral("%1 (exam %2): %3 questions").arg(bank.file).arg(bank.exam).arg(figures.questions);

    QStringList perCategory;
    for (std::size_t i = 0; i < categories.size(); ++i)
        perCategory << QStringLiteral("%1 %2").arg(categories[i].key).arg(figures.perCategory[i]);
    lines << QStringLiteral("  per category: ") + perCategory.join(QStringLiteral(", "));

    if (objectives) {
        QStringList missing;
        for (std::size_t i = 0; i < objectives->size(); ++i)
            if (figures.perObjective[i] == 0)
                missing << objectives->at(i).key;
        QString line = QStringLiteral("  objectives covered: %1 of %2")
                           .arg(objectives->size() - missing.size()).arg(objectives->size());
        if (!missing.isEmpty())
            line += QStringLiteral("; missing: ") + missing.join(QStringLiteral(", "));
        lines << line;
        lines << QStringLiteral("  questions per objective: ") + objectiveSpread(figures, *objectives, edition);
    }

    lines << QStringLiteral("  multiple answer: ") + share(figures.multipleAnswer, figures.questions);
    lines << QStringLiteral("  key positions: 1: %1, 2: %2, 3: %3, 4: %4")
                 .arg(figures.keyPositions[0]).arg(figures.keyPositions[1])
                 .arg(figures.keyPositions[2]).arg(figures.keyPositions[3]);
    lines << QStringLiteral("  longest-pick score: %1 of 1000%2")
                 .arg(figures.longestPickScore, 0, 'f', 1)
                 .arg(limits ? QStringLiteral(", limit %1").arg(kMaxLongestPickScore) : QString());
    lines << QStringLiteral("  unique-longest keys: %1 of %2 single-answer questions (%3)%4")
                 .arg(figures.uniqueLongest).arg(figures.singleAnswer).arg(percent(figures.uniqueLongestPercent()))
                 .arg(limits ? QStringLiteral(", limit %1").arg(percent(kMaxUniqueLongestPercent)) : QString());
    lines << QStringLiteral("  shortest-pick score: %1 of 1000").arg(figures.shortestPickScore, 0, 'f', 1);

    QString exhibits = figures.widestExhibit.name.isEmpty()
        ? QStringLiteral("  exhibit pictures: none")
        : QStringLiteral("  exhibit pictures: %1, widest %2, tallest %3")
              .arg(bank.exhibitSizes.size()).arg(extentText(figures.widestExhibit), extentText(figures.tallestExhibit));
    const QSize box = exhibitBox(edition);
    if (!box.isEmpty())
        exhibits += QStringLiteral("; box %1 × %2").arg(box.width()).arg(box.height());
    lines << exhibits;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString checkBankFigures(const BankFigures &figures, const std::vector<Category> &categories,
                         const std::vector<Objective> *objectives, Edition edition)
{
    if (edition == Edition::Unchecked)
        return {};
    if (edition == Edition::Full) {
        if (figures.questions < kMinFullBankQuestions)
            return QStringLiteral("%1 questions; a full bank needs at least %2")
                .arg(figures.questions).arg(kMinFullBankQuestions);
        for (std::size_t i = 0; i < categories.size(); ++i)
            if (figures.perCategory[i] < kMinFullBankPerCategory)
                return QStringLiteral("category '%1' has %2 questions; a full bank needs at least %3 in each")
                    .arg(categories[i].key).arg(figures.perCategory[i]).arg(kMinFullBankPerCategory);
        if (objectives) {
            const QString few = objectivesWhere(figures, *objectives,
                                                [](int count) { return count < kMinFullBankPerObjective; });
            if (!few.isEmpty())
                return QStringLiteral("objectives with fewer than %1 questions: %2; a full bank asks each "
                                      "objective at least %1 times")
                    .arg(kMinFullBankPerObjective).arg(few);
            const int most = maxFullBankPerObjective(figures.questions);
            const QString crowded = objectivesWhere(figures, *objectives, [most](int count) { return count > most; });
            if (!crowded.isEmpty())
                return QStringLiteral("objectives with more than %1 % of the %2 questions: %3; a full bank "
                                      "allows at most %4 on one objective")
                    .arg(kMaxFullBankObjectivePercent).arg(figures.questions).arg(crowded).arg(most);
        }
    }
    if (figures.longestPickScore > kMaxLongestPickScore)
        return QStringLiteral("always picking the longest option(s) scores %1 of 1000, more than %2: "
                              "rewrite options so that length gives nothing away")
            .arg(figures.longestPickScore, 0, 'f', 1).arg(kMaxLongestPickScore);
    if (figures.uniqueLongestPercent() > kMaxUniqueLongestPercent)
        return QStringLiteral("the key is the unique longest option in %1 of the single-answer questions, "
                              "more than %2")
            .arg(percent(figures.uniqueLongestPercent()), percent(kMaxUniqueLongestPercent));
    // The demo's 20-question sitting draws from every category and never asks one objective twice.
    if (edition == Edition::Demo) {
        for (std::size_t i = 0; i < categories.size(); ++i)
            if (figures.perCategory[i] < kMinDemoPerCategory)
                return QStringLiteral("category '%1' has only %2; the demo needs at least %3 questions in each")
                    .arg(categories[i].key).arg(figures.perCategory[i]).arg(kMinDemoPerCategory);
        if (objectives) {
            const QString repeated = objectivesWhere(figures, *objectives,
                                                     [](int count) { return count > kMaxDemoPerObjective; });
            if (!repeated.isEmpty())
                return QStringLiteral("objectives asked more than once: %1; the demo asks each objective once "
                                      "at most")
                    .arg(repeated);
        }
    }
    return {};
}

} // namespace quizdesk::bank
