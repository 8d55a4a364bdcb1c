/*
 * tokenize splits SQL into spaces, words, numbers, bracketed names, quoted strings and symbols.
 * Each token is a contiguous slice of the input, so joining the token texts gives back the input.
 * translate rewrites a few tokens into SQLite forms and joins them again. isStatement, tableNameOf
 * and isPlainSelect use the same tokens to classify a record source.
 */
#include "data/jet_dialect.h"

namespace quizdesk::data::dialect {

namespace {

// A word starts with a letter or underscore and may go on with digits and "$".
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Reads a quoted run starting at `start` (the opening quote); a doubled quote
// stands for one. Returns the index after the closing quote.
int quotedEnd(const QString &sql, int start, QChar quote)
{
    // Example: in 'it''s' the doubled quote is skipped and the end is just past the last quote. An
    // unterminated string runs to the end of the text.
    int i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

int nextSolid(const QList<Token> &tokens, int from, int step)
{
    // `step` is 1 or -1, and -1 means no solid token. The helpers below reject -1, so a lookup can
    // be passed to them directly.
    for (int i = from; i >= 0 && i < tokens.size(); i += step)
        if (tokens[i].kind != Token::Space)
            return i;
    return -1;
}

bool isWord(const QList<Token> &tokens, int index, const char *word)
{
    return index >= 0 && tokens[index].kind == Token::Word
           && tokens[index].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const QList<Token> &tokens, int index, const char *symbol)
{
    return index >= 0 && tokens[index].kind == Token::Symbol && tokens[index].text == QLatin1String(symbol);
}

bool isName(const QList<Token> &tokens, int index)
{
    return index >= 0 && (tokens[index].kind == Token::Word || tokens[index].kind == Token::Bracketed);
}

// "UPDATE t SET t.a = No, t.b = No": SQLite takes only bare field names as
// assignment targets, so the table in front of each target is dropped.
void unqualifyAssignmentTargets(QList<Token> &tokens)
{
    // Only statements whose first solid word is UPDATE are changed.
    const int first = nextSolid(tokens, 0, 1);
    if (!isWord(tokens, first, "update"))
        return;
    // Depth tracking makes commas, SET and WHERE inside parentheses, such as a subquery, leave
    // targets alone.
    int depth = 0;
    bool inSet = false;
    bool atTarget = false;
    for (int i = first; i < tokens.size(); ++i) {
        if (isSymbol(tokens, i, "("))
            ++depth;
        else if (isSymbol(tokens, i, ")"))
            --depth;
        if (depth != 0 || tokens[i].kind == Token::Space)
            continue;
        if (isWord(tokens, i, "set")) {
            inSet = atTarget = true;
            continue;
        }
        if (isWord(tokens, i, "where")) {
            inSet = false;
            continue;
        }
        if (inSet && isSymbol(tokens, i, ",")) {
            atTarget = true;
            continue;
        }
        // The first solid token after SET or a comma is a target. If it reads name, dot, name,
        // then the table, any spaces and the dot are emptied. For example, "[Quiz] . [Done] = No"
        // becomes "[Done] = No".
        if (inSet && atTarget) {
            const int dot = nextSolid(tokens, i + 1, 1);
            const int field = nextSolid(tokens, dot + 1, 1);
            if (isName(tokens, i) && isSymbol(tokens, dot, ".") && isName(tokens, field)) {
                for (int k = i; k <= dot; ++k)
                    tokens[k].text.clear();
                i = field;
            }
            // Tokens up to the next top-level comma belong to the assigned value and are left
            // alone.
            atTarget = false;
        }
    }
}

} // namespace

QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    int i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        int end = i + 1;
        Token::Kind kind = Token::Symbol;
        if (c.isSpace()) {
            while (end < sql.size() && sql[end].isSpace())
                ++end;
            kind = Token::Space;
        } else if (isWordStart(c)) {
            while (end < sql.size() && isWordChar(sql[end]))
                ++end;
            kind = Token::Word;
        } else if (c.isDigit()) {
            // Digits and dots make one number, as "3.14"; in "1e5" the "e5" becomes a separate
            // word.
            while (end < sql.size() && (sql[end].isDigit() || sql[end] == QLatin1Char('.')))
                ++end;
            kind = Token::Number;
        } else if (c == QLatin1Char('[')) {
            // An unclosed bracket runs to the end of the text.
            end = sql.indexOf(QLatin1Char(']'), i);
            end = end < 0 ? sql.size() : end + 1;
            kind = Token::Bracketed;
        } else if (c == QLatin1Char('\'')) {
            end = quotedEnd(sql, i, c);
            kind = Token::SingleString;
        } else if (c == QLatin1Char('"')) {
            end = quotedEnd(sql, i, c);
            kind = Token::DoubleString;
        } else {
            // These two-character operators stay one symbol; any other character is a symbol of
            // its own.
            static const QStringList pairs{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                           QStringLiteral("!="), QStringLiteral("||")};
            const QString two = sql.mid(i, 2);
            if (pairs.contains(two))
                end = i + 2;
        }
        tokens.append({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString translate(const QString &sql)
{
    QList<Token> tokens = tokenize(sql);
    // Emptied target tokens then add nothing to the output.
    unqualifyAssignmentTargets(tokens);
    QString out;
    for (int i = 0; i < tokens.size(); ++i) {
        Token &token = tokens[i];
        switch (token.kind) {
        case Token::Symbol:
            // The spaces around the star stay, giving "delete  from t".
            if (token.text == QLatin1String("*") && isWord(tokens, nextSolid(tokens, i - 1, -1), "delete")
                && isWord(tokens, nextSolid(tokens, i + 1, 1), "from"))
                continue; // "delete * from t" deletes every row: SQLite wants "delete from t"
            // "&" joins text in the program's dialect; SQLite joins text with "||".
            if (token.text == QLatin1String("&"))
                token.text = QStringLiteral("||");
            break;
        case Token::Word: {
            const bool yes = token.text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
            const bool no = token.text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0;
            // Yes and No become 1 and 0 unless a dot is next to them, which makes them part of a
            // name, as "t.No". "[Yes]" is a bracketed token and is left as it is.
            if ((yes || no) && !isSymbol(tokens, nextSolid(tokens, i - 1, -1), ".")
                && !isSymbol(tokens, nextSolid(tokens, i + 1, 1), "."))
                token.text = yes ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        case Token::DoubleString: {
            // A double-quoted string becomes a single-quoted literal. Doubled double quotes are
            // undone and single quotes are doubled, so "it's" becomes 'it''s'.
            QString inner = token.text.mid(1, token.text.size() - 2);
            inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            inner.replace(QLatin1Char('\''), QStringLiteral("''"));
            token.text = QLatin1Char('\'') + inner + QLatin1Char('\'');
            break;
        }
        default:
            break;
        }
        out += token.text;
    }
    return out;
}

bool isStatement(const QString &recordSource)
{
    const QList<Token> tokens = tokenize(recordSource);
    const int first = nextSolid(tokens, 0, 1);
    // Any other record source is taken to name a table.
    return isWord(tokens, first, "select") || isWord(tokens, first, "transform") || isWord(tokens, first, "parameters");
}

QString tableNameOf(const QString &recordSource)
{
    // One pair of enclosing brackets is removed, so " [Questions] " gives "Questions".
    QString name = recordSource.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

bool isPlainSelect(const QString &sql)
{
    const QList<Token> tokens = tokenize(sql);
    const int first = nextSolid(tokens, 0, 1);
    if (!isWord(tokens, first, "select"))
        return false;
    // DISTINCT, or a top-level GROUP, UNION, INTERSECT, EXCEPT or HAVING, makes it not plain.
    // These words inside parentheses do not count, so "SELECT * FROM q WHERE id IN (SELECT id FROM
    // a GROUP BY id)" is plain.
    if (isWord(tokens, nextSolid(tokens, first + 1, 1), "distinct"))
        return false;
    int depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        if (isSymbol(tokens, i, "("))
            ++depth;
        else if (isSymbol(tokens, i, ")"))
            --depth;
        else if (depth == 0
                 && (isWord(tokens, i, "group") || isWord(tokens, i, "union") || isWord(tokens, i, "intersect")
                     || isWord(tokens, i, "except") || isWord(tokens, i, "having")))
            return false;
    }
    return true;
}

} // namespace quizdesk::data::dialect
