#pragma once
#include "core/Money.h"
#include <QLineEdit>
#include <QList>

namespace checks {

// An amount field of the check and ADA windows. It holds an exact amount, which may carry four
// decimals when computed (a withholding rate), and shows it as ",0.00;(,0.00)".
//
// What is typed is taken exactly or refused, never changed: the text is read with
// core::Money::parseEntry (one amount, at most two decimals, within what a check can carry), and
// every character typed stays in the field. While the text is not such an amount the field holds
// no amount (value() is 0, hasAmount() false); on leaving the field its message is shown once and
// the text stays as typed, for the user to correct. An emptied field holds 0.
class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    core::Money value() const { return m_value; }
    // Sets the amount and shows it formatted.
    void setValue(core::Money value);

    // Empty when the text is an amount or empty; otherwise the message that refuses it.
    QString problem() const;
    // The text is an amount (not empty, not refused).
    bool hasAmount() const;

    // Checks the fields in order: the first whose text is refused shows its message (parent is the
    // message box's parent) and takes the focus, and false is returned. Every action that stores
    // or prints amounts calls this first.
    static bool checkAll(QWidget *parent, const QList<MoneyEdit *> &fields);

signals:
    // The amount changed, by typing (0 while the text is refused) or by setValue().
    void valueChanged(core::Money value);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void edited(const QString &text);

    core::Money m_value;
    QString m_reported;   // the refused text whose message was shown last
};

} // namespace checks
