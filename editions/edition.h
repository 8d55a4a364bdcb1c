#pragma once

#include <QString>

#include <span>

// The constants in which the two deliverables differ. Each program links
// exactly one definition of currentEdition(), compiled with its own generated
// edition header, so the rest of the code is built once and asks here.
namespace quizdesk {

struct MenuEntryText {
    const char *caption;
    bool enabled;
};

struct Edition {
    bool demo;
    const char *databaseFile;        // file name; platform/data_location.h says in which folder
    int questionsDrawn;              // handed to the draw by the exam window
    int questionCount;               // divisor of the score
    int examMinutes;                 // the countdown's limit
    int passScore;
    std::span<const int> examsOffered;   // exam numbers with windows in this deliverable
    const char *productName;         // the application's display name
    const char *internalName;        // the application's name; names its per-user folders
    const char *desktopFileName;     // the launcher's id, without ".desktop"
    const char *namePromptDefault;
    const char *instructionsText;
    const char *scoreSheetTitle;
    const char *examWindowCaption;   // empty: the exam window names its exam ("Exam #1")
    const char *showAnswerCaption;
    const char *exhibitCaption;
    const char *splashDisclaimerLabel;
    bool splashFieldLabelsBold;
    const char *aboutDescription;
    // Main window menu entries: exam 1-3, then review 1-3.
    MenuEntryText examEntries[3];
    MenuEntryText reviewEntries[3];

    bool offersExam(int exam) const;
};

const Edition &currentEdition();

} // namespace quizdesk
