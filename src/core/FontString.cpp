#include "core/FontString.h"
#include "core/Conversion.h"
#include <algorithm>

namespace core {

namespace {

constexpr int kMaxFontSize = 500;   // points or pixels

struct NamedColor {
    const char *name;
    QRgb rgb;
};

// The sixteen basic colours: written and read by name.
const NamedColor kBasicColors[] = {
    {"clBlack", qRgb(0x00, 0x00, 0x00)},   {"clMaroon", qRgb(0x80, 0x00, 0x00)},
    {"clGreen", qRgb(0x00, 0x80, 0x00)},   {"clOlive", qRgb(0x80, 0x80, 0x00)},
    {"clNavy", qRgb(0x00, 0x00, 0x80)},    {"clPurple", qRgb(0x80, 0x00, 0x80)},
    {"clTeal", qRgb(0x00, 0x80, 0x80)},    {"clGray", qRgb(0x80, 0x80, 0x80)},
    {"clSilver", qRgb(0xC0, 0xC0, 0xC0)},  {"clRed", qRgb(0xFF, 0x00, 0x00)},
    {"clLime", qRgb(0x00, 0xFF, 0x00)},    {"clYellow", qRgb(0xFF, 0xFF, 0x00)},
    {"clBlue", qRgb(0x00, 0x00, 0xFF)},    {"clFuchsia", qRgb(0xFF, 0x00, 0xFF)},
    {"clAqua", qRgb(0x00, 0xFF, 0xFF)},    {"clWhite", qRgb(0xFF, 0xFF, 0xFF)},
};

// The system colours, read by name as the standard desktop scheme paints them. A colour read this
// way is written back by the same name while it keeps that colour.
const NamedColor kSystemColors[] = {
    {"clScrollBar", qRgb(0xC8, 0xC8, 0xC8)},
    {"clBackground", qRgb(0x00, 0x00, 0x00)},
    {"clActiveCaption", qRgb(0x99, 0xB4, 0xD1)},
    {"clInactiveCaption", qRgb(0xBF, 0xCD, 0xDB)},
    {"clMenu", qRgb(0xF0, 0xF0, 0xF0)},
    {"clWindow", qRgb(0xFF, 0xFF, 0xFF)},
    {"clWindowFrame", qRgb(0x64, 0x64, 0x64)},
    {"clMenuText", qRgb(0x00, 0x00, 0x00)},
    {"clWindowText", qRgb(0x00, 0x00, 0x00)},
    {"clCaptionText", qRgb(0x00, 0x00, 0x00)},
    {"clActiveBorder", qRgb(0xB4, 0xB4, 0xB4)},
    {"clInactiveBorder", qRgb(0xF4, 0xF7, 0xFC)},
    {"clAppWorkSpace", qRgb(0xAB, 0xAB, 0xAB)},
    {"clHighlight", qRgb(0x00, 0x78, 0xD7)},
    {"clHighlightText", qRgb(0xFF, 0xFF, 0xFF)},
    {"clBtnFace", qRgb(0xF0, 0xF0, 0xF0)},
    {"clBtnShadow", qRgb(0xA0, 0xA0, 0xA0)},
    {"clGrayText", qRgb(0x6D, 0x6D, 0x6D)},
    {"clBtnText", qRgb(0x00, 0x00, 0x00)},
    {"clInactiveCaptionText", qRgb(0x00, 0x00, 0x00)},
    {"clBtnHighlight", qRgb(0xFF, 0xFF, 0xFF)},
    {"cl3DDkShadow", qRgb(0x69, 0x69, 0x69)},
    {"cl3DLight", qRgb(0xE3, 0xE3, 0xE3)},
    {"clInfoText", qRgb(0x00, 0x00, 0x00)},
    {"clInfoBk", qRgb(0xFF, 0xFF, 0xE1)},
    {"clHotLight", qRgb(0x00, 0x66, 0xCC)},
    {"clGradientActiveCaption", qRgb(0xB9, 0xD1, 0xEA)},
    {"clGradientInactiveCaption", qRgb(0xD7, 0xE4, 0xF2)},
    {"clMenuHighlight", qRgb(0x33, 0x99, 0xFF)},
    {"clMenuBar", qRgb(0xF0, 0xF0, 0xF0)},
};

// The system colour of that name (any letter case), with its name as the table writes it.
const NamedColor *systemColor(const QString &text)
{
    for (const NamedColor &c : kSystemColors) {
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString colorToString(const FontSpec &spec)
{
    const QRgb rgb = spec.color.rgb();
    if (const NamedColor *system = systemColor(spec.systemColorName); system && system->rgb == rgb)
        return QLatin1String(system->name);
    for (const NamedColor &c : kBasicColors) {
        if (c.rgb == rgb)
            return QLatin1String(c.name);
    }
    // The stored number is 00BBGGRR.
    const uint value = uint(qBlue(rgb)) << 16 | uint(qGreen(rgb)) << 8 | uint(qRed(rgb));
    return QLatin1Char('$') + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QColor colorFromString(const QString &text)
{
    if (text.isEmpty())
        return Qt::black;
    for (const NamedColor &c : kBasicColors) {
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    }
    if (const NamedColor *c = systemColor(text))
        return QColor::fromRgb(c->rgb);
    const uint value = uint(strToInt(text));
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// Copy of a text with the platform's rules: 1-based index, nothing for a count below one.
QString copy(const QString &s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    return s.mid(index - 1, count);
}

// 1-based position of the first comma, 0 when there is none.
qsizetype commaPos(const QString &s)
{
    return s.indexOf(QLatin1Char(',')) + 1;
}

} // namespace

QList<std::pair<QString, QColor>> basicColors()
{
    QList<std::pair<QString, QColor>> out;
    for (const NamedColor &c : kBasicColors)
        out.append({QLatin1String(c.name), QColor::fromRgb(c.rgb)});
    return out;
}

QString fontToString(const FontSpec &spec)
{
    const QFont &f = spec.font;
    QStringList styles;
    if (f.bold())
        styles << QStringLiteral("Bold");
    if (f.italic())
        styles << QStringLiteral("Italic");
    if (f.underline())
        styles << QStringLiteral("Underline");
    if (f.strikeOut())
        styles << QStringLiteral("Strikeout");
    // A font sized in pixels is written with its pixel height as a negative size.
    const int size = f.pointSize() > 0 ? f.pointSize() : -f.pixelSize();
    return QStringLiteral("\"%1\", %2, [%3], [%4]")
        .arg(f.family())
        .arg(size)
        .arg(styles.join(QLatin1Char('|')), colorToString(spec));
}

FontSpec fontFromString(const QString &text, const FontSpec &base)
{
    QString s = text;
    const qsizetype p1 = commaPos(s);
    const QString name = copy(s, 2, p1 - 3);
    s.remove(0, p1);

    const qsizetype p2 = commaPos(s);
    const QString sizeText = copy(s, 2, p2 - 2);
    // A stored size beyond any printable font (points when positive, pixels when negative) is
    // brought into range: the size sets how much is laid out and painted.
    const int size = sizeText.isEmpty() ? 10 : std::clamp(strToInt(sizeText), -kMaxFontSize, kMaxFontSize);
    s.remove(0, p2);

    const qsizetype p3 = commaPos(s);
    const QString styles = QLatin1Char('|') + copy(s, 3, p3 - 4);
    s.remove(0, p3);

    const QString colorText = copy(s, 3, s.size() - 3);
    const QColor color = colorFromString(colorText);

    FontSpec result = base;
    QFont &f = result.font;
    f.setFamily(name);
    if (size > 0)
        f.setPointSize(size);
    else if (size < 0)
        f.setPixelSize(-size);
    else
        f.setPointSize(10);
    f.setBold(styles.contains(QLatin1String("|Bold")));
    f.setItalic(styles.contains(QLatin1String("|Italic")));
    f.setUnderline(styles.contains(QLatin1String("|Underline")));
    f.setStrikeOut(styles.contains(QLatin1String("|Strikeout")));
    result.color = color;
    const NamedColor *system = systemColor(colorText);
    result.systemColorName = system ? QLatin1String(system->name) : QString();
    return result;
}

} // namespace core
