/*
 * Three helpers handle value types. fieldTypeFromDeclaration sorts a column's declared type into
 * one of four kinds. isYes reads any value as Yes or No. convertForField turns an incoming value,
 * often control text, into what a column of a given kind stores, or refuses it.
 */
#include "data/field_types.h"

namespace quizdesk::data {

FieldType fieldTypeFromDeclaration(const QString &declaredType)
{
    // The checks run in order: Yes/No, then Integer, then Real, then Text. "BOOLEAN" is Yes/No,
    // "SMALLINT" is Integer, "DOUBLE PRECISION" is Real and "VARCHAR(50)" is Text; "BIT" counts
    // only as the whole type.
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("YESNO")) || type.contains(QLatin1String("BOOL")) || type == QLatin1String("BIT"))
        return FieldType::YesNo;
    if (type.contains(QLatin1String("INT")) || type.contains(QLatin1String("LONG")) || type.contains(QLatin1String("SHORT"))
        || type.contains(QLatin1String("BYTE")) || type.contains(QLatin1String("COUNTER")))
        return FieldType::Integer;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("FLOA"))
        || type.contains(QLatin1String("SINGLE")) || type.contains(QLatin1String("CURRENCY")) || type.contains(QLatin1String("NUMERIC")))
        return FieldType::Real;
    return FieldType::Text;
}

bool isYes(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    // "no" and "false" fall through to the number parse, which fails, so they read as No.
    if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    // For example, "-1" is Yes, while "0", "0.0" and "abc" are No.
    const double number = text.toDouble(&ok);
    return ok && number != 0.0;
}

bool convertForField(FieldType type, const QVariant &value, QVariant *stored)
{
    // A missing value stores 0 in a Yes/No field, so this path never leaves such a field null;
    // other kinds store null.
    if (!value.isValid() || value.isNull()) {
        *stored = type == FieldType::YesNo ? QVariant(0) : QVariant();
        return true;
    }
    // A bool given to a Text field falls through to toString instead.
    if (value.typeId() == QMetaType::Bool && type != FieldType::Text) {
        *stored = value.toBool() ? 1 : 0;
        return true;
    }
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = value.toString().trimmed();
    switch (type) {
    case FieldType::YesNo: {
        // Only non-empty text is checked against numbers and words. Numbers pass straight to
        // isYes, and empty text stores 0.
        if (isText && !text.isEmpty()) {
            bool ok = false;
            text.toDouble(&ok);
            const bool word = text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
                              || text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0
                              || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                              || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
            // "maybe" is refused, while "2" passes and is stored as 1.
            if (!ok && !word)
                return false;
        }
        *stored = isYes(value) ? 1 : 0;
        return true;
    }
    case FieldType::Integer: {
        if (isText && text.isEmpty()) {
            *stored = QVariant();
            return true;
        }
        bool ok = false;
        // Whole numbers parse first to keep full 64-bit precision. Otherwise the text is read as a
        // double and rounded: "12.4" becomes 12, "2.5" becomes 3 and "1e3" becomes 1000.
        const qlonglong whole = text.toLongLong(&ok);
        if (ok) {
            *stored = whole;
            return true;
        }
        const double number = text.toDouble(&ok);
        if (!ok)
            return false;
        *stored = qlonglong(qRound64(number));
        return true;
    }
    case FieldType::Real: {
        if (isText && text.isEmpty()) {
            *stored = QVariant();
            return true;
        }
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            return false;
        *stored = number;
        return true;
    }
    case FieldType::Text:
        *stored = value.toString();
        return true;
    }
    return false;
}

} // namespace quizdesk::data
