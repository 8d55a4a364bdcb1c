#pragma once

#include "data/record_view.h"

#include <QAbstractTableModel>

// An item model over a record view, so that Qt's grids can list its rows. The
// model follows the view: it resets when the view refreshes and grows when a
// record is added.
namespace quizdesk::data {

class RecordViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordViewModel(RecordView *view, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // When set, no cell can be edited whatever the view's kind.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    void connectView();

    RecordView *m_view;
    bool m_readOnly = false;
};

} // namespace quizdesk::data
