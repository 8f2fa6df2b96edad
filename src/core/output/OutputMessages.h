/*
 * Holds user-visible wording as inline constants, so all sources that include it share one object
 * per text. Some texts are ready to show. Those with %1 or %2 are templates to be filled with
 * QString::arg first, and a few are openings that code continues, as
 * PageSettingsRules::previewCaption does. Line breaks inside a text are CR LF.
 */
#pragma once

#include "base/ProgramTitle.h"

#include <QString>

namespace zitavo {

// Every text that the formats, the clipboard and the printing show to the user, kept together
// so that wording changes happen in one place.
namespace OutputMessages {

inline const QString sorryTitle = QStringLiteral("Sorry!");
inline const QString errorTitle = QStringLiteral("Error");

// Format editor and chooser.
inline const QString formatsCaption = QStringLiteral("Formats:");
inline const QString fieldWithinField = QStringLiteral("You must not enter a field within another one!");
// The blank at the end separates the question from whatever is appended to it.
inline const QString deleteFormatQuestion = QStringLiteral("Do you want to delete format: ");
inline const QString newFormatTitle = QStringLiteral("Enter the new format name");
inline const QString newFormatDefaultName = QStringLiteral("new format");
inline const QString createFormatButton = QStringLiteral("Create new format");
// The limit is a placeholder, so a changed limit needs no new wording here.
inline const QString tooManyFormats =
    QStringLiteral("You cannot keep more than %1 formats.\r\nDelete a format before you create a new one.");

// The format file.
inline const QString formatFileUnreadable =
    QStringLiteral("The format file could not be read:\r\n%1\r\n"
                   "The program starts with the default formats and will not write over the file.");
// Without an arg() call the user would read a literal %1.
inline const QString formatFileNotSaved = QStringLiteral("The formats could not be saved:\r\n%1");

// Print panel and preview.
inline const QString printPanelCaption = QStringLiteral("Printing...");
inline const QString printerOptionsCaption = QStringLiteral("Printer Options");
inline const QString fontSizeLabel = QStringLiteral("Fontsize");
inline const QString printButton = QStringLiteral("Print");
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString printToFileTitle = QStringLiteral("Print to File");
inline const QString printToFileFilter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
// No blank follows the colon, because PageSettingsRules::cutToOneDecimal puts one before a number
// that is not negative. A blank added here would show twice.
inline const QString previewCaption = QStringLiteral("Preview:");
// PageSettingsRules::checkMargins uses this one text for both margin pairs, so it names neither.
inline const QString marginOutOfSpace = QStringLiteral("Margin out of space.\r\nSetting to stardard values!");
// Differs from the next text only in having three dots instead of four.
// PrintPanelState::checkPreview shows this one.
inline const QString fontNotPrintablePreview = QStringLiteral("Font not printable...");
inline const QString fontNotPrintablePrint = QStringLiteral("Font not printable....");

// Journal styles and their chooser.
inline const QString journalStyleMenu = QStringLiteral("Journal style...");
inline const QString journalStyleTitle = QStringLiteral("Journal style");
inline const QString journalStyleSearch = QStringLiteral("Search the journal styles");
// arg() fills the lowest number first, so the part comes before the total: 12 and 300 give "12 of
// 300 styles".
inline const QString journalStyleCount = QStringLiteral("%1 of %2 styles");
inline const QString journalStyleChoose = QStringLiteral("Use this style");
inline const QString journalStyleFormats = QStringLiteral("Use citation formats");
inline const QString journalStyleUserFolder = QStringLiteral("Your own styles (.csl files) go here: %1");
inline const QString journalStyleNone = QStringLiteral("No journal style is installed.");
// The headings of the chooser's two sections: the styles used last, then all the others.
inline const QString journalStyleRecentHeading = QStringLiteral("Recently used");
inline const QString journalStyleAllHeading = QStringLiteral("All styles");
inline const QString journalStyleUnreadable =
    QStringLiteral("The journal style could not be used:\r\n%1\r\nThe citation formats stay in use.");

} // namespace OutputMessages

} // namespace zitavo
