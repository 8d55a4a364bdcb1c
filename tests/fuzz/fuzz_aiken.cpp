#include "fuzz_checks.h"

#include "tools/aiken_format.h"

// Any input: the reader returns (no crash, no hang), and what it keeps survives the YAML writer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quizdesk::bank;
    ImportedBank imported;
    QString error;
    if (parseAiken(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.txt"), 1,
                   &imported, &error))
        checkYamlReadsBack(imported);
    return 0;
}
