#include "study/review_window.h"

#include "edition_config.h"

namespace {

#if QUIZDESK_DEMO
const ReviewWindowRow kRows[] = {
    {"Form11", "Review - Demo Exam ", "IIS_Exam11", "LblRec_Count11"},
};
#else
const ReviewWindowRow kRows[] = {
    {"Form11", "Review - Exam #1", "IIS_Exam11", "LblRec_Count11"},
    {"Form12", "Review - Exam #2", "IIS_Exam22", "LblRec_Count22"},
    {"Form13", "Review - Exam #3", "IIS_Exam33", "LblRec_Count33"},
};
#endif

} // namespace

std::span<const ReviewWindowRow> reviewWindowRows() { return kRows; }
