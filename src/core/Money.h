#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace core {

// Display formats for amounts (Delphi-style float format strings: positive;negative;zero).
inline constexpr const char *kMoneyFormat = ",0.00;(,0.00)";              // 1,234.50 / (1,234.50)
inline constexpr const char *kMoneyFormatBlankZero = ",0.00;(,0.00); ";   // zero shows as a blank
inline constexpr const char *kMoneyFormatZero = ",0.00;(,0.00);0.00";     // zero shows as 0.00

// An exact amount of money: a signed 64-bit count of ten-thousandths (four decimals).
// Amounts are computed with four decimals and stored with two (roundedToCents()).
// Every rounding rounds half away from zero. Arithmetic that leaves the range of
// a signed 64-bit count throws std::overflow_error.
class Money {
public:
    static constexpr qint64 kScale = 10000;   // ten-thousandths per peso

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 tenThousandths) { Money m; m.m_raw = tenThousandths; return m; }
    static Money fromCents(qint64 cents);
    static Money fromPesos(qint64 pesos);
    constexpr qint64 raw() const { return m_raw; }

    // Parses an amount as a user types it: blanks around it, thousands separators in
    // groups of three, at most four decimals, a leading "-" or parentheses for a negative
    // ("1,234.5", "1234.50", " (1,234.50) ", "-5", ".5"). Anything else gives no value
    // and, when error is given, a message naming the text.
    static std::optional<Money> parse(const QString &text, QString *error = nullptr);
    // An amount a user enters: as parse(), with at most two decimals that are not zero (an amount
    // is stored in centavos, so "12.345" is refused rather than rounded), and at most
    // kLargestEntry either way (the largest amount the words on a check can spell). Anything else
    // gives no value and a message that names the text and the reason. Every amount field and
    // amount cell reads its text with this, so what is typed is taken exactly or refused.
    static std::optional<Money> parseEntry(const QString &text, QString *error = nullptr);
    static const Money kLargestEntry;   // 999,999,999,999.99

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money a, Money b) { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(Money a, Money b) { return a.m_raw <=> b.m_raw; }

    // this × numerator / denominator, to four decimals. denominator must not be 0.
    Money scaled(qint64 numerator, qint64 denominator) const;
    // this × percent / 100, to four decimals (the 10%, 5%, 1% ... withholding rates).
    Money percent(int percent) const;
    // this / 1.12, to four decimals: the amount without 12% value-added tax.
    Money dividedByVatFactor() const;
    // Rounded to two decimals, as amounts are stored.
    Money roundedToCents() const;

    // Plain decimal text with a point and no separators, at least two decimals and
    // up to four when they are not zero: "1234.50", "-0.05", "12.3456".
    QString toPlainString() const;

    // Formats with a Delphi-style float format "positive;negative;zero": per section the
    // digit placeholders 0 and #, "," for thousands separators, "." for the decimal point,
    // quoted or other characters before and after the digits as literals. A value that
    // rounds to zero uses the zero section, a negative the negative section (without a
    // sign); an absent or empty section falls back to the positive one (with "-" for a
    // negative). Separators are always "," and "." whatever the machine's locale.
    QString format(const QString &pattern) const;
    // The usual display: format(kMoneyFormat).
    QString toDisplayString() const { return format(QString::fromLatin1(kMoneyFormat)); }
    // The "%<width>.2n" form of totals: thousands separators, two decimals, a minus
    // sign for a negative, right-aligned in width characters (never cut).
    QString toNumberString(int width = 12) const;

private:
    qint64 m_raw = 0;
};

inline constexpr Money Money::kLargestEntry = Money::fromRaw(Q_INT64_C(9999999999999900));

} // namespace core
