#pragma once
#include "core/FontString.h"
#include <QString>
#include <optional>

class QWidget;

namespace ui {

// The font dialog, opened with a font and its colour: face, style, size, effects and, as the
// desktop's font dialog of the office's workstations offers it, the colour (one of the sixteen
// basic colours, or the font's own). Gives the chosen font and colour, or nothing when cancelled;
// the rest of the given spec (a system colour's name) is kept. In test mode (ui::TestSeams)
// nothing is shown: the call is recorded (text = QFont::toString() of the given font) and answered
// with the next queued answer, or cancelled when none is queued.
class FontDialog {
public:
    static std::optional<core::FontSpec> choose(QWidget *parent, const core::FontSpec &font,
                                                const QString &caption = {});

    // Test mode: the font and colour of the next font dialog; std::nullopt cancels it.
    static void setNextAnswer(const std::optional<core::FontSpec> &answer);
};

} // namespace ui
