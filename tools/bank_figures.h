#pragma once

#include "tools/bank_content.h"

#include <QSize>
#include <QString>

#include <array>
#include <vector>

// Measures a question bank for what a reviewer cannot see question by
// question: how its questions spread over the syllabus, where its keys sit,
// whether the length of an option gives the key away, and how its exhibits
// fit the box that shows them. The build prints these figures for every bank
// and refuses a bank that breaks its edition's limits.
namespace quizdesk::bank {

// Limits an edition's banks must keep.
inline constexpr double kMaxLongestPickScore = 300;   // of 1000
inline constexpr double kMaxUniqueLongestPercent = 30;
inline constexpr int kMinFullBankQuestions = 90;
inline constexpr int kMinFullBankPerCategory = 8;
// Syllabus coverage: a full bank asks each objective at least twice and gives
// no objective more than 6 % of its questions; the demo asks at least two
// questions in each category and no objective twice.
inline constexpr int kMinFullBankPerObjective = 2;
inline constexpr int kMaxFullBankObjectivePercent = 6;
inline constexpr int kMinDemoPerCategory = 2;
inline constexpr int kMaxDemoPerObjective = 1;

// The most questions a full bank of `questions` may hold on one objective.
inline constexpr int maxFullBankPerObjective(int questions) { return questions * kMaxFullBankObjectivePercent / 100; }

struct ExhibitExtent {
    QString name;   // empty when the bank has no exhibit
    QSize size;
};

struct BankFigures {
    int questions = 0;
    std::vector<int> perCategory;    // by category index
    std::vector<int> perObjective;   // by objective index; empty when measured without objectives
    int multipleAnswer = 0;
    std::array<int, 4> keyPositions{};   // how many keys mark choice 1, 2, 3, 4
    // 1000 × the expected share of questions answered right by always picking
    // the k longest (shortest) options, k being the number of correct
    // choices; ties are broken at random.
    double longestPickScore = 0;
    double shortestPickScore = 0;
    int singleAnswer = 0;
    int uniqueLongest = 0;   // single-answer keys strictly longer than each other option
    ExhibitExtent widestExhibit;
    ExhibitExtent tallestExhibit;

    double uniqueLongestPercent() const { return singleAnswer ? 100.0 * uniqueLongest / singleAnswer : 0; }
};

// Expected credit (0 to 1) of picking the k longest (or shortest) options of
// `q`, with length counted in characters and ties broken at random.
double lengthPickCredit(const Question &q, bool longest);

// `objectives` may be null: objective coverage is then not measured.
BankFigures measureBank(const Bank &bank, std::size_t categoryCount, const std::vector<Objective> *objectives);

// The figures as indented lines under a heading naming the bank; limits and
// the exhibit box are shown for an edition.
QString describeBank(const Bank &bank, const BankFigures &figures, const std::vector<Category> &categories,
                     const std::vector<Objective> *objectives, Edition edition);

// The first rule of the edition the bank breaks, as a reason; empty when it
// keeps them all (and always for Unchecked).
QString checkBankFigures(const BankFigures &figures, const std::vector<Category> &categories,
                         const std::vector<Objective> *objectives, Edition edition);

} // namespace quizdesk::bank
