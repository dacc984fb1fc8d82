#include "ui/Validators.h"
#include "core/Money.h"
#include "core/Text.h"
#include <QLineEdit>
#include <QRegularExpression>

namespace ui {

QValidator::State UpperCaseValidator::validate(QString &input, int &) const
{
    for (QChar &c : input)
        c = c.toUpper();
    return Acceptable;
}

void setStoredText(QLineEdit *edit, const QString &text)
{
    const QValidator *validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

QValidator::State DateTextValidator::validate(QString &input, int &) const
{
    const QString t = core::trimmed(input);
    if (t.isEmpty() || parseDateText(t).isValid())
        return Acceptable;
    static const QRegularExpression partial(QStringLiteral(R"(^\d{0,2}(/\d{0,2}(/\d{0,4})?)?$)"));
    return partial.match(t).hasMatch() ? Intermediate : Invalid;
}

QValidator::State MoneyTextValidator::validate(QString &input, int &) const
{
    // Never Invalid: a refused keystroke would vanish without a word, and the field would hold
    // another amount than the one typed ("1e309" read as 1309). The field says what is wrong.
    return core::trimmed(input).isEmpty() || core::Money::parseEntry(input) ? Acceptable : Intermediate;
}

QDate parseDateText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    const auto m = form.match(core::trimmed(text));
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

QString invalidDateMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid date").arg(text);
}

} // namespace ui
