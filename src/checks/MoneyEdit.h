#pragma once
#include "core/Money.h"
#include <QLineEdit>

namespace checks {

// An amount field of the check window. It holds an exact amount, which may carry four decimals when
// computed (a withholding rate), and shows it as ",0.00;(,0.00)". Typing changes the amount as soon
// as the text reads as one; an emptied field holds 0 and stays empty until it loses the focus. An
// amount above core::Money::kLargestEntry is refused with a message.
class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    core::Money value() const { return m_value; }
    // Sets the amount and shows it formatted.
    void setValue(core::Money value);

signals:
    // The amount changed, by typing or by setValue().
    void valueChanged(core::Money value);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void edited(const QString &text);

    core::Money m_value;
};

} // namespace checks
