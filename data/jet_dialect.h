#pragma once

#include <QString>
#include <QStringList>

// The program writes its statements the way its question database has always
// accepted them: "delete * from t", the literals Yes and No, double-quoted
// strings and & to join texts. This translation makes them run on SQLite
// unchanged in meaning. It works on tokens, so string literals and bracketed
// names pass through untouched.
namespace quizdesk::data::dialect {

struct Token {
    enum Kind { Space, Word, Number, Bracketed, SingleString, DoubleString, Symbol };
    Kind kind;
    QString text;
};

QList<Token> tokenize(const QString &sql);

// The statement as SQLite runs it.
QString translate(const QString &sql);

// True when the record source is a statement rather than a table name.
bool isStatement(const QString &recordSource);

// A table name as a record source may be bracketed; this gives it bare.
QString tableNameOf(const QString &recordSource);

// True for a single SELECT whose rows map one to one onto stored rows: no
// DISTINCT, GROUP BY, UNION, INTERSECT or EXCEPT.
bool isPlainSelect(const QString &sql);

} // namespace quizdesk::data::dialect
