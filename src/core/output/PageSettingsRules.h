#pragma once

#include "output/PrinterSettings.h"
#include "output/WrapCitationLines.h"

#include <QString>

namespace zitavo {

class MessagePort;

// The rules of the print panel that need no printer: the key rules of the page boxes, the
// margin check before a preview, the caption of the preview, and the frame in which the
// lines of a page are laid out.
class PageSettingsRules {
public:
    // A key was released in page box `box` whose caret stood at `caret`: a comma in the box
    // becomes a point. Returns the caret to restore. Nothing else happens while the user types,
    // so that a cleared box stays empty and a selection can be typed over.
    static int keyReleased(PrinterSettings &settings, int box, int caret);
    // The user left a page box (or printed): RowSpace below 0.5 becomes "0.5". True when a
    // text changed.
    static bool boxLeft(PrinterSettings &settings);

    // Before a preview: when the margins leave no room on the printable area (in cm), shows
    // "Margin out of space." and sets the offending pair (Top and Bottom first, else Left and
    // Right) to "2". False when a pair was reset (then nothing is to be drawn).
    static bool checkMargins(PrinterSettings &settings, double printableWidth, double printableHeight,
                             MessagePort &port);

    // "Preview: 19.9 x 28.3 cm": each size cut (not rounded) to one decimal.
    static QString previewCaption(double printableWidth, double printableHeight);
    // A number cut to one decimal as the caption writes it, with a leading blank when not negative.
    static QString cutToOneDecimal(double value);

    // The layout frame on a printable area (cm): first line at Top (plus FormFeed when printing),
    // Left, the usable width between the margins and the bottom limit. The line step is the
    // height of "A" times RowSpace.
    static WrapFrame frame(const PrinterSettings &settings, double printableWidth, double printableHeight,
                           double letterHeight, WrapMode mode);
};

} // namespace zitavo
