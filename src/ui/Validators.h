#pragma once
#include <QDate>
#include <QValidator>

class QLineEdit;

// Validators of the program's text fields, and the reading of a typed date.
namespace ui {

// Every lower-case letter typed or pasted becomes its upper-case letter, one character for one (so
// the text keeps its length and the cursor stays put): "peña" becomes "PEÑA".
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// A date typed as mm/dd/yyyy or m/d/yyyy: acceptable when empty or a real date, intermediate
// while it can still become one.
class DateTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// An amount as core::Money::parseEntry reads it: acceptable when empty or an amount, intermediate
// for any other text. Nothing typed is dropped: the field keeps the text as typed, and its owner
// refuses it with parseEntry's message (QLineEdit::hasAcceptableInput() tells which).
class MoneyTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// Puts a value read from the database into the field exactly as stored: the field's validator (an
// upper-case one, say) applies to what the user types, while QLineEdit::setText would pass the
// value through it too.
void setStoredText(QLineEdit *edit, const QString &text);

// Reads a date typed as mm/dd/yyyy or m/d/yyyy (blanks around it allowed); invalid for anything
// else, and for an empty text.
QDate parseDateText(const QString &text);
// The message for a text that is not a date: "'<text>' is not a valid date".
QString invalidDateMessage(const QString &text);

} // namespace ui
