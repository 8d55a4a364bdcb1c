#include "fuzz_checks.h"

#include "tools/gift_format.h"

// Any input: the reader returns (no crash, no hang); what it keeps, written
// back as GIFT, reads back to the same questions; and it survives the YAML writer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quizdesk::bank;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ImportedBank imported;
    QString error;
    if (!parseGift(text, QStringLiteral("fuzz.gift"), 1, &imported, &error))
        return 0;
    checkYamlReadsBack(imported);
    ImportedBank again;
    if (!parseGift(giftText(imported.bank, imported.categories, {}), QStringLiteral("again.gift"), 1, &again, &error)
        || again.bank.questions.size() != imported.bank.questions.size())
        std::abort();
    for (std::size_t i = 0; i < again.bank.questions.size(); ++i) {
        const Question &a = imported.bank.questions[i];
        const Question &b = again.bank.questions[i];
        if (a.id != b.id || a.question != b.question || a.answers != b.answers || a.correct != b.correct
            || a.type != b.type || a.explanation != b.explanation || a.objective != b.objective || a.exhibit != b.exhibit)
            std::abort();
    }
    return 0;
}
