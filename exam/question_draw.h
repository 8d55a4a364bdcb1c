#pragma once

#include <QList>
#include <QString>

// The random draw of an exam's questions into tblRandom.
namespace quizdesk {

struct DrawResult {
    bool ok = false;
    // When !ok: the message for the candidate. A bank smaller than the count
    // gives "Request is greated than the total number of records."
    QString message;
    bool tooFewQuestions = false;
};

// Draws `count` distinct questions at random from the answer sheet chosen by
// SelectedExam (1-3) into tblRandom of the edition's database, numbered 1 to
// count in the order drawn; tblRandom is emptied first and stays empty when
// the bank holds fewer than `count` questions.
DrawResult DrawQuestions(int count);

// Puts `ids` into tblRandom in the order given, numbered from 1, in place of
// the previous draw: the questions of a retake.
DrawResult DrawChosenQuestions(const QList<int> &ids);

} // namespace quizdesk
