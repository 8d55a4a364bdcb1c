/*
 * Holds the settings of the one edition this build is, picked at compile time by QUIZDESK_DEMO.
 * The demo build offers exam 1 alone, with 20 questions in 15 minutes; the full build offers exams
 * 1 to 3, with 65 questions in 90 minutes. currentEdition() returns a reference to that constant,
 * which lives for the whole program, and offersExam() checks an exam number against its list of
 * offered exams.
 */
#include "editions/edition.h"

#include "edition_config.h"

#include <algorithm>

namespace quizdesk {

bool Edition::offersExam(int exam) const
{
    // A linear search over a few numbers; in the demo build offersExam(2) is false, since kExams
    // holds only 1.
    return std::find(examsOffered.begin(), examsOffered.end(), exam) != examsOffered.end();
}

namespace {

#if QUIZDESK_DEMO
constexpr int kExams[] = {1};

// Designated initializers must follow Edition's member order. The demo keeps menu entries for
// exams 2 and 3 but flags them false, while its exam list offers only exam 1.
const Edition kEdition{
    .demo = true,
    .databaseFile = "crv009.mdb",
    .questionsDrawn = 20,
    .questionCount = 20,
    .examMinutes = 15,
    .passScore = 760,
    .examsOffered = kExams,
    .productName = "Corvane+ Practice Exam Demo",
    .internalName = "quizdesk_demo",
    .desktopFileName = "example.quillmark.quizdesk_demo",
    .namePromptDefault = "Candidate's Name Here",
    .instructionsText = "You will have 20 questions and have to answer in 15 minutes or less. ",
    .scoreSheetTitle = "Corvane+ Practice Exam Demo",
    .examWindowCaption = "Demo Exam",
    .showAnswerCaption = "Show Answer!",
    .exhibitCaption = "Image",
    .splashDisclaimerLabel = "Software Agreement / Disclaimer",
    .splashFieldLabelsBold = true,
    .aboutDescription = "The demo exam has 20 questions to answer in 15 minutes. The full version holds "
                        "three tests of at least 60 questions each. The tests cover the published Corvane+ objectives.",
    .examEntries = {{"Corvane+ &Exam #1 Demo", true}, {"Corvane+  E&xam #2", false}, {"Corvane+  Ex&am #3", false}},
    .reviewEntries = {{"&Review Exam #1 Demo", true}, {"Rev&iew Exam #2", false}, {"Revi&ew Exam #3", false}},
};
#else
constexpr int kExams[] = {1, 2, 3};

// The full build flags every exam and review entry true, matching the three numbers in kExams.
const Edition kEdition{
    .demo = false,
    .databaseFile = "crv09.mdb",
    .questionsDrawn = 65,
    .questionCount = 65,
    .examMinutes = 90,
    .passScore = 760,
    .examsOffered = kExams,
    .productName = "Corvane+ Practice Exam",
    .internalName = "quizdesk",
    .desktopFileName = "example.quillmark.quizdesk",
    .namePromptDefault = "Name1",
    .instructionsText = "You will have 65 questions and have to answer in 90 minutes or less. ",
    .scoreSheetTitle = "Corvane+ Practice Exam",
    .examWindowCaption = "",
    .showAnswerCaption = "Show Answer",
    .exhibitCaption = "Exhibit",
    .splashDisclaimerLabel = "Software Agreement(EULA) and  Disclaimer",
    .splashFieldLabelsBold = false,
    .aboutDescription = "Each Exam contains 65 questions and you have to answer in 90 minutes or less. "
                        "The practice tests for Corvane+ exam covers stated exam objectives.  ",
    .examEntries = {{"Corvane+ Practice E&xam #1", true}, {"Corvane+ Practice E&xam #2", true},
                    {"Corvane+ Practice Ex&am #3", true}},
    .reviewEntries = {{"Re&view Exam #1", true}, {"Rev&iew Exam #2", true}, {"Revi&ew Exam #3", true}},
};
#endif

} // namespace

const Edition &currentEdition() { return kEdition; }

} // namespace quizdesk
