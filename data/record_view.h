#pragma once

#include "data/field_types.h"
#include "data/row_store.h"
#include "data/sqlite_connection.h"
#include "data/store_failure.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// A record view: a record source (table name or statement) on the question
// database with a current record, to which a window binds its controls. An
// updatable view stores changed values when it moves to another record or
// closes; a read-only view never writes anything.
//
// Rows are read when the view refreshes and kept until the next refresh, so a
// view sees other connections' changes at its next refresh.
namespace quizdesk::data {

class RecordView : public QObject {
    Q_OBJECT
public:
    enum class Kind { Updatable, ReadOnly };

    explicit RecordView(QObject *parent = nullptr);
    ~RecordView() override;

    // Declares the view as the windows do: on the edition's database file, by
    // bare name, offering the database password, with this kind and source.
    void declare(Kind kind, const QString &recordSource);

    void setDatabaseName(const QString &fileName) { m_databaseName = fileName; }
    QString databaseName() const { return m_databaseName; }
    // ";pwd=..." as the windows declare it. The file carries no password, so
    // any password offered opens it.
    void setConnect(const QString &connect) { m_connect = connect; }
    void setKind(Kind kind) { m_kind = kind; }
    Kind kind() const { return m_kind; }
    void setRecordSource(const QString &source) { m_recordSource = source; }
    QString recordSource() const { return m_recordSource; }

    // Runs the record source again; the first record, if any, becomes
    // current. Pending edits are stored first; any that still fail are
    // dropped with the rows. Returns false, sets errorString() and leaves the
    // view empty when the source cannot run.
    bool refresh();
    // Stores pending edits and drops the rows and the connection; edits that
    // still fail are dropped, so callers save() and tell first.
    void close();
    bool isOpen() const { return m_connection != nullptr; }

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Makes row `row` (0-based) current; ignored outside the rows.
    void moveTo(int row);
    bool bof() const { return m_position < 0 || m_rows.isEmpty(); }
    bool eof() const { return m_position >= m_rows.rowCount() || m_rows.isEmpty(); }
    bool hasCurrent() const { return m_position >= 0 && m_position < m_rows.rowCount(); }
    int currentRow() const { return hasCurrent() ? m_position : -1; }
    int recordCount() const { return m_rows.rowCount(); }

    int fieldCount() const { return int(m_columns.size()); }
    // Names after the join rule: a name that two selected tables share is
    // qualified with its table ("tblRandom.ID"); any other stays bare.
    QString fieldName(int column) const;
    // -1 when no field has that name; names match without regard to case.
    int fieldIndex(const QString &name) const;
    bool isYesNoField(int column) const;
    bool isWritable(int column) const;

    QVariant value(int row, int column) const;
    QVariant value(const QString &name) const; // of the current record

    // Changes a value of the current record, kept until the view moves, closes
    // or save() runs. Returns false (and changes nothing) on a read-only view,
    // a read-only column or with no current record.
    bool setValue(int column, const QVariant &value);
    // Stores every pending edit, of any record. False when some remain
    // pending; lastStoreFailure() and errorString() say why.
    bool save();
    bool hasPendingEdits() const { return !m_pending.isEmpty(); }
    // Rows (0-based, in the view's order) whose edits are not yet stored.
    QList<int> pendingRows() const { return m_pending.keys(); }
    // What stopped the last failed write; None after one that succeeded.
    StoreFailure lastStoreFailure() const { return m_storeFailure; }

    // Adding a record to a view over one table: addNew, setFieldText by
    // 0-based position (text converted to the field's type), update to store
    // it at once. The new record joins the end of the view.
    bool addNew();
    bool setFieldText(int position, const QString &text);
    bool update();

    QString errorString() const { return m_error; }

    // A write that must never disagree with the stored edits (the exam's
    // resume point): it runs with every store of this view, in the same
    // transaction, told the row the view moves to. It returns false and sets
    // the engine's code and text when it fails; the edits then stay pending
    // with it and are tried again at the next store.
    using Companion = std::function<bool(const std::shared_ptr<Connection> &connection, int row, int *engineCode,
                                         QString *error)>;
    void setCompanion(Companion companion) { m_companion = std::move(companion); }
    // Runs the companion for the current row alone, without waiting for
    // another program's lock. False when it could not be written now.
    bool writeCompanionNow();

signals:
    // Before the current record changes: bound controls hand over their values.
    void aboutToMove();
    // The current record changed (or the rows were replaced).
    void currentChanged();
    // The rows were read anew.
    void rowsReset();
    void rowAppended(int row);
    void valueChanged(int row, int column);
    // A store failed; the message is the engine's.
    void errorOccurred(const QString &message);

private:
    struct Column {
        QString name;         // after the join rule
        QString baseName;     // as the statement names it
        QString originTable;  // empty for an expression
        QString originField;
        FieldType type = FieldType::Text;
        int table = -1;       // index into m_tables when writable
    };
    // A stored table whose rows can be addressed from the result: the column
    // that holds its key and the field that key lives in.
    struct TableKey {
        QString table;
        int keyColumn;
        QString keyField;
    };

    bool ensureConnection();
    void setPosition(int position);
    bool storeEdits(int targetRow);
    bool storeEditsWithCompanion(int targetRow);
    bool runCompanion(int row, bool *ok);
    bool storeRow(int row, const QList<int> &columns);
    void fail(const QString &message);
    void failStore(const Statement &statement);

    QString m_databaseName;
    QString m_connect;
    Kind m_kind = Kind::ReadOnly;
    QString m_recordSource;
    std::shared_ptr<Connection> m_connection;
    QList<Column> m_columns;
    QHash<QString, int> m_columnByName; // case-folded name -> column
    QList<TableKey> m_tables;
    RowStore m_rows;
    int m_position = -1;
    QMap<int, QList<int>> m_pending; // row -> changed columns not yet stored
    StoreFailure m_storeFailure = StoreFailure::None;
    Companion m_companion;
    bool m_adding = false;
    QList<QVariant> m_newRecord;
    QString m_sourceTable; // set when the source is a single table
    bool m_hasRowid = false;
    QString m_error;
};

} // namespace quizdesk::data
