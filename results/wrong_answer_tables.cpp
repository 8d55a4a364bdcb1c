/*
 * Supplies the control tables that lay out the wrong-answer windows of exams 2 and 3 and hands
 * them out through editionWrongAnswerLayouts. Each ControlSpec gives a control's name, kind,
 * caption and position rectangle, with optional font, colours and style flags. Each
 * WrongAnswerLayout ties a window name, its exam number, title and control table to the check
 * boxes that show the key's marks and the candidate's marks, and to the columns that fill them. In
 * the demo edition only an empty span is compiled, so callers find no layouts.
 */
#include "results/wrong_answer_window.h"

#include "edition_config.h"

// The wrong-answer windows of exams 2 and 3 exist only in the full edition,
// so their tables are compiled with each deliverable's edition header.
#if !QUIZDESK_DEMO

using namespace quizdesk::ui;

namespace {

using namespace wrong_answer_look;

// Exams 2 and 3 keep their answer rows closer together than exam 1; they
// differ from each other in the names of the candidate's boxes and the
// explanation's height.
const ControlSpec kForm42Controls[] = {
    {"lblAnsEspl", Kind::Label, "Correct Answers With Explanations", {240, 120, 6735, 495}, {"MS Sans Serif", 12, true},
     0x00000040u, kNoColour, Centre},
    {"Text1", Kind::TextBox, "", {240, 600, 8415, 1335}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Picture1", Kind::Button, "E x h i b i t", {8760, 600, 1335, 735}, {"MS Sans Serif", 12, false}},
    {"LblCorrect", Kind::Label, "Correct Choice(s):", {0, 1920, 1335, 255}, {}, 0x00008000u, kNoColour, AutoSize},
    {"Label2", Kind::Label, "Your Choice", {8400, 1920, 1335, 255}, {}, 0x000000FFu, kNoColour, AutoSize},
    {"Chk1", Kind::CheckBox, "", {240, 2160, 375, 495}},
    {"Text2", Kind::TextBox, "", {600, 2280, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"ChkYourChoice1", Kind::CheckBox, "", {8760, 2160, 855, 495}},
    {"chk2", Kind::CheckBox, "", {240, 3000, 375, 495}},
    {"Text3", Kind::TextBox, "", {600, 3120, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Check3", Kind::CheckBox, "", {8760, 3000, 735, 495}},
    {"ch3", Kind::CheckBox, "", {240, 3840, 375, 495}},
    {"Text4", Kind::TextBox, "", {600, 3960, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Check2", Kind::CheckBox, "", {8760, 3840, 735, 495}},
    {"Ch4", Kind::CheckBox, "", {240, 4680, 375, 495}},
    {"Text5", Kind::TextBox, "", {600, 4800, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Check1", Kind::CheckBox, "", {8760, 4680, 735, 495}},
    {"Label3", Kind::Label, "Explanation:", {600, 5520, 1215, 255}},
    {"Text6", Kind::TextBox, "", {600, 5760, 8055, 1935}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Label4", Kind::Label, "Category:", {630, 7800, 840, 270}},
    {"Text7", Kind::TextBox, "", {1425, 7770, 5865, 285}, {}, kMenuText, kWhite, Locked},
    {"cmdPrevQ", Kind::Button, "&Previous Question", {9720, 4680, 1575, 495}},
    {"cmdNextQ", Kind::Button, "&Next Question", {9720, 5400, 1575, 495}},
    {"cmdPrintQ", Kind::Button, "&Print Question", {9720, 6120, 1575, 495}},
    {"cmdScoreRep", Kind::Button, "&Score Report", {9720, 6840, 1575, 495}},
};

// Matches kForm42Controls except for the candidate's boxes, named Check1, Check2, Check3 from the
// top down rather than Check3, Check2, Check1, and the explanation box, 2085 high instead of 1935;
// the Category label and box move down by the same 150 (7800 to 7950, 7770 to 7920) so they stay
// below it.
const ControlSpec kForm43Controls[] = {
    {"lblAnsEspl", Kind::Label, "Correct Answers With Explanations", {240, 120, 6735, 495}, {"MS Sans Serif", 12, true},
     0x00000040u, kNoColour, Centre},
    {"Text1", Kind::TextBox, "", {240, 600, 8415, 1335}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Picture1", Kind::Button, "E x h i b i t", {8760, 600, 1335, 735}, {"MS Sans Serif", 12, false}},
    {"LblCorrect", Kind::Label, "Correct Choice(s):", {0, 1920, 1335, 255}, {}, 0x00008000u, kNoColour, AutoSize},
    {"Label2", Kind::Label, "Your Choice", {8400, 1920, 1335, 255}, {}, 0x000000FFu, kNoColour, AutoSize},
    {"Chk1", Kind::CheckBox, "", {240, 2160, 375, 495}},
    {"Text2", Kind::TextBox, "", {600, 2280, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"ChkYourChoice1", Kind::CheckBox, "", {8760, 2160, 855, 495}},
    {"chk2", Kind::CheckBox, "", {240, 3000, 375, 495}},
    {"Text3", Kind::TextBox, "", {600, 3120, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Check1", Kind::CheckBox, "", {8760, 3000, 735, 495}},
    {"ch3", Kind::CheckBox, "", {240, 3840, 375, 495}},
    {"Text4", Kind::TextBox, "", {600, 3960, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Check2", Kind::CheckBox, "", {8760, 3840, 735, 495}},
    {"Ch4", Kind::CheckBox, "", {240, 4680, 375, 495}},
    {"Text5", Kind::TextBox, "", {600, 4800, 8055, 615}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Check3", Kind::CheckBox, "", {8760, 4680, 735, 495}},
    {"Label3", Kind::Label, "Explanation:", {600, 5520, 1215, 255}},
    {"Text6", Kind::TextBox, "", {600, 5760, 8055, 2085}, kAnswerFont, kMenuText, kWhite, kLockedBox},
    {"Label4", Kind::Label, "Category:", {630, 7950, 840, 270}},
    {"Text7", Kind::TextBox, "", {1425, 7920, 5865, 285}, {}, kMenuText, kWhite, Locked},
    {"cmdPrevQ", Kind::Button, "&Previous Question", {9720, 4680, 1575, 495}},
    {"cmdNextQ", Kind::Button, "&Next Question", {9720, 5400, 1575, 495}},
    {"cmdPrintQ", Kind::Button, "&Print Question", {9720, 6120, 1575, 495}},
    {"cmdScoreRep", Kind::Button, "&Score Report", {9720, 6840, 1575, 495}},
};

// In each entry the four key boxes and the four candidate boxes are listed top row first, at
// heights 2160, 3000, 3840 and 4680, beside columns correctanswer1 to correctanswer4; the key
// boxes read the key tables iis_exam22 and iis_exam33, the candidate boxes the answer sheets
// iis_exam2 and iis_exam3. The lower-case names work because the database matches table names
// without regard to case.
const WrongAnswerLayout kLayouts[] = {
    {"Form42", 2, "Exam #2 wrong answers", "Ssql", kForm42Controls,
     {"Chk1", "chk2", "ch3", "Ch4"},
     {"iis_exam22.correctanswer1", "iis_exam22.correctanswer2", "iis_exam22.correctanswer3", "iis_exam22.correctanswer4"},
     {"ChkYourChoice1", "Check3", "Check2", "Check1"},
     {"iis_exam2.correctanswer1", "iis_exam2.correctanswer2", "iis_exam2.correctanswer3", "iis_exam2.correctanswer4"}},
    {"Form43", 3, "Exam #3 wrong answers", "ssql", kForm43Controls,
     {"Chk1", "chk2", "ch3", "Ch4"},
     {"iis_exam33.correctanswer1", "iis_exam33.correctanswer2", "iis_exam33.correctanswer3", "iis_exam33.correctanswer4"},
     {"ChkYourChoice1", "Check1", "Check2", "Check3"},
     {"iis_exam3.correctanswer1", "iis_exam3.correctanswer2", "iis_exam3.correctanswer3", "iis_exam3.correctanswer4"}},
};

} // namespace

// A span over the static array's two entries, Form42 first; static storage keeps it valid for the
// whole run.
std::span<const WrongAnswerLayout> editionWrongAnswerLayouts() { return kLayouts; }

#else

// Callers see zero layouts and so find no wrong-answer window for any exam.
std::span<const WrongAnswerLayout> editionWrongAnswerLayouts() { return {}; }

#endif
