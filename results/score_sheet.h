#pragma once

#include "data/record_view.h"
#include "results/scoring.h"
#include "shell/form_base.h"

class QDate;
class QLabel;
class QLocale;
class QStandardItemModel;

namespace quizdesk::data {
class RecordViewModel;
}

// The end of every exam lands here: the window scores the exam once, when it
// is first shown, shows the result with a breakdown by category, and is the
// way out of the exam (Exit clears the marks and the exam's windows).
class Form3 : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    Form3();

protected:
    void onLoad() override;
    void onUnload() override;
    // Leaving by the close box must not skip clearing the exam.
    void onCloseBox() override { CmdExit_Click(); }

private:
    void setupViews();
    void setupGrids();
    void setupButtons();
    void arrangeCategoryGrid();
    void arrangeScoreGrid();

    void scoreExam();
    bool openGridViews();
    void showHeading(int score);
    void showBanner(bool passed);
    void showCategorySlots(const QList<quizdesk::scoring::CategoryScore> &scores);
    void clearDesignCaptions();
    void showUnsavedCategories(const QList<quizdesk::scoring::CategoryScore> &categories);
    void recordInHistory(int score, const QList<quizdesk::scoring::CategoryScore> &categories);
    QLabel *slotLabel(const QString &array, int index);
    void tell(const QString &message);

    void cmdPrint_Click();
    void CmdAnswers_Click();
    void CmdExit_Click();

    quizdesk::data::RecordView m_data1;
    quizdesk::data::RecordView m_data2;
    quizdesk::data::RecordView m_data3;
    quizdesk::data::RecordView m_data4;
    quizdesk::data::RecordViewModel *m_categoryModel = nullptr;
    quizdesk::data::RecordViewModel *m_scoreModel = nullptr;
    QStandardItemModel *m_unsavedScores = nullptr; // set when cat_scores could not be written
    bool m_scored = false;
};

// The date as the score sheet's `label` shows it: the locale's short form
// where that is numeric and fits the label, else yyyy-MM-dd.
QString scoreSheetDate(const QDate &date, const QLocale &locale, const QLabel *label);
// The time of day in the system's form, with seconds.
QString scoreSheetTime(const QDateTime &when);
