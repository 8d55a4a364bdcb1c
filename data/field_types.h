#pragma once

#include <QString>
#include <QVariant>

// The kinds of field a question database declares, and how a value handed to
// a field (often the text of a label or box) is stored in it.
namespace quizdesk::data {

enum class FieldType { Text, Integer, Real, YesNo };

FieldType fieldTypeFromDeclaration(const QString &declaredType);

// Converts `value` to what `type` stores: Yes/No as 1 or 0, numbers from their
// text. Returns false when the text does not fit the type (as "abc" for a
// number); an empty text stores null in a number field.
bool convertForField(FieldType type, const QVariant &value, QVariant *stored);

// True when a Yes/No value reads as Yes: any non-zero number.
bool isYes(const QVariant &value);

} // namespace quizdesk::data
