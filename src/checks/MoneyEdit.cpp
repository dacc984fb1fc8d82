#include "checks/MoneyEdit.h"
#include "ui/MessageBox.h"
#include "ui/Validators.h"

namespace checks {

MoneyEdit::MoneyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new ui::MoneyTextValidator(this));
    setText(m_value.toDisplayString());
    connect(this, &QLineEdit::textEdited, this, &MoneyEdit::edited);
}

void MoneyEdit::setValue(core::Money value)
{
    m_value = value;
    setText(value.toDisplayString());
    emit valueChanged(value);
}

void MoneyEdit::edited(const QString &text)
{
    QString error;
    const std::optional<core::Money> typed =
        text.trimmed().isEmpty() ? std::optional(core::Money()) : core::Money::parseEntry(text, &error);
    if (typed) {
        m_value = *typed;
        emit valueChanged(m_value);
    } else if (core::Money::parse(text)) {
        // An amount beyond what a check can carry: said once, and the last amount comes back.
        setText(m_value.toDisplayString());
        ui::MessageBox::error(this, error);
    }
}

void MoneyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly())
        setText(m_value.toDisplayString());
}

} // namespace checks
