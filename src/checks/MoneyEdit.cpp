/*
 * Keeps an amount field's held value in step with its text. Each edit parses the text into m_value
 * (0 when empty or refused) and emits valueChanged, never rewriting what was typed. Leaving the
 * field either reformats an accepted amount or shows its refusal once. checkAll() refuses the
 * first bad field before any store or print.
 */
#include "checks/MoneyEdit.h"
#include "core/Text.h"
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
    // Forgetting the last reported text lets a later refusal of that same text be shown again.
    m_reported.clear();
    setText(value.toDisplayString());
    emit valueChanged(value);
}

QString MoneyEdit::problem() const
{
    if (core::trimmed(text()).isEmpty())
        return {};
    QString error;
    core::Money::parseEntry(text(), &error);
    return error;
}

bool MoneyEdit::hasAmount() const
{
    return !core::trimmed(text()).isEmpty() && problem().isEmpty();
}

void MoneyEdit::edited(const QString &text)
{
    // An empty text counts as the amount 0, not as refused. A text that parseEntry refuses yields
    // nothing, so m_value falls to 0.
    const std::optional<core::Money> typed =
        core::trimmed(text).isEmpty() ? std::optional(core::Money()) : core::Money::parseEntry(text);
    m_value = typed.value_or(core::Money());
    emit valueChanged(m_value);
}

void MoneyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (isReadOnly())
        return;
    const QString refused = problem();
    if (refused.isEmpty()) {
        m_reported.clear();
        // Only an accepted text is rewritten in display form, e.g. "1234.5" becomes "1,234.50".
        setText(m_value.toDisplayString());
    } else if (text() != m_reported) {
        // Said once for this text; the text stays as typed.
        m_reported = text();
        ui::MessageBox::error(this, refused);
    }
}

bool MoneyEdit::checkAll(QWidget *parent, const QList<MoneyEdit *> &fields)
{
    for (MoneyEdit *field : fields) {
        const QString refused = field->problem();
        if (!refused.isEmpty()) {
            // Recording the text keeps focusOutEvent from repeating this message when the field
            // later loses focus with the text unchanged.
            field->m_reported = field->text();
            ui::MessageBox::error(parent, refused);
            field->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace checks
