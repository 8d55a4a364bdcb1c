#include "fuzz_checks.h"

#include "tools/moodle_xml_format.h"

// Any input: the reader returns (no crash, no hang, no runaway memory); what it
// keeps survives the YAML writer; written back as Moodle XML, it reads back to
// the same questions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quizdesk::bank;
    ImportedBank imported;
    QString error;
    if (!parseMoodleXml(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.xml"), 1,
                        &imported, &error))
        return 0;
    checkYamlReadsBack(imported);
    ImportedBank again;
    if (!parseMoodleXml(moodleXmlText(imported.bank, imported.categories, {}).toUtf8(), QStringLiteral("again.xml"), 1, &again,
                        &error)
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
