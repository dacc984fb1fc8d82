#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <utility>

namespace core {

// A font as the check layouts store it: face, point size, bold/italic/underline/strikeout, and
// its colour.
struct FontSpec {
    QFont font;
    QColor color = Qt::black;
    // The system colour name the colour was read as ("clBtnFace"), kept so that it is written back
    // by that name; empty for a colour read as a basic name or a number.
    QString systemColorName;
};

// The sixteen basic colours by name ("clBlack", "clMaroon", ...), in their usual order: the
// colours a font dialog offers.
QList<std::pair<QString, QColor>> basicColors();

// The font string of a font: "Arial", 10, [Bold|Italic], [clBlack]. Styles are listed in the
// order Bold, Italic, Underline, Strikeout ("[]" for none); a colour that is one of the sixteen
// basic colours is written by its name, one read as a system colour name (and not changed since)
// by that name, any other as "$00BBGGRR".
QString fontToString(const FontSpec &spec);

// Reads a font string by the positions of its commas and sets face, size, styles and colour of a
// copy of `base` (its other properties are kept). An empty size reads as 10, an empty colour as
// black; colours are read by the name of a basic or system colour (in any letter case) or as a
// number (a system colour's name is kept in systemColorName). A size that is not a whole number or an unknown colour throws core::ConversionError.
FontSpec fontFromString(const QString &text, const FontSpec &base = {});

} // namespace core
