/*
 * Keeps the state of the print panel and tells the view through signals when to show, hide or
 * redraw. The commands that open the panel prepare the citation text first and then go through
 * show(), which asks for the redraw. Font index and page texts are read from and written back to
 * the format library, while the font list, the size text and the visibility live here. Redraw
 * requests are dropped while the panel is hidden.
 */
#include "output/PrintPanelState.h"

#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "output/OutputMessages.h"
#include "output/PageSettingsRules.h"
#include "base/Collation.h"
#include "base/UserPort.h"

#include <algorithm>

namespace zitavo {

// Both objects are held by reference and must outlive the panel state.
PrintPanelState::PrintPanelState(FormatLibrary &formats, CitationOutput &citations, QObject *parent)
    : QObject(parent), m_formats(formats), m_citations(citations)
{
    connect(&m_formats, &FormatLibrary::currentIndexChanged, this, &PrintPanelState::formatChosen);
    // A journal style chosen or left while the panel shows is a format chosen.
    connect(&m_citations, &CitationOutput::journalStyleChanged, this, [this] { formatChosen(0); });
}

// The index is only tested, never used to look up a format, so the journal style connection can
// pass 0 to get through.
void PrintPanelState::formatChosen(int index)
{
    // -1: a format was deleted and nothing is selected; the shown text stays.
    if (!m_visible || index < 0)
        return;
    m_citations.formatCurrentRecordForPrint();
    requestRedraw();
}

void PrintPanelState::show()
{
    if (!m_visible) {
        // Set before the signal, so that a slot asking isVisible() gets the new state.
        m_visible = true;
        emit visibleChanged(true);
    }
    // Sent on each call, even when the panel is already shown, unlike visibleChanged.
    emit opened();
    requestRedraw();
}

void PrintPanelState::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    emit visibleChanged(false);
}

void PrintPanelState::requestRedraw()
{
    if (m_visible)
        emit redrawRequested();
}

void PrintPanelState::showForCurrentRecord()
{
    // Must come before show(), whose redraw request would otherwise find the previous text.
    m_citations.formatCurrentRecordForPrint();
    show();
}

void PrintPanelState::showPrintPanel(const QString &text)
{
    // The empty list means no looks, so the text is drawn plain.
    showPrintPanel(StyledText{text, {}});
}

void PrintPanelState::showPrintPanel(const StyledText &text)
{
    m_citations.setCitationText(text);
    show();
}

void PrintPanelState::printerSetup(PrinterPort &printer)
{
    printer.printerSetup();
    // The panel opens whatever the user did in the dialog, as no result is looked at.
    show();
}

void PrintPanelState::setFonts(const QStringList &families)
{
    m_fonts = families;
    // The stored font index is a position in this sorted list, so another order would make it
    // point to a different font.
    Collation::sort(m_fonts);
}

QString PrintPanelState::printerFontFamily() const
{
    const int index = m_formats.printerSettings().fontIndex;
    if (index >= 0 && index < m_fonts.size())
        return m_fonts.at(index);
    return startFontFamily();
}

void PrintPanelState::selectFont(int index)
{
    // A position outside the list is stored as -1, which printerFontFamily() answers with the
    // start-up font.
    m_formats.setFontIndex(index >= 0 && index < m_fonts.size() ? index : -1);
    requestRedraw();
}

const QStringList &PrintPanelState::fontSizes()
{
    static const QStringList sizes{QStringLiteral("4"),  QStringLiteral("6"),  QStringLiteral("8"),
                                   QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                                   QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("24")};
    return sizes;
}

void PrintPanelState::setFontSizeText(const QString &text)
{
    // The signal is sent only for a real change, so a chooser that writes the same text back does
    // not start a loop.
    if (text != m_fontSizeText) {
        m_fontSizeText = text;
        emit fontSizeChanged(m_fontSizeText);
    }
    requestRedraw();
}

int PrintPanelState::fontSize() const
{
    // Decimals are cut, so "10.5" gives 10; an empty text gives 0 and ends up as 12.
    const int size = int(PrinterSettings::leadingNumber(m_fontSizeText));
    // A size the printer cannot use falls back to the start-up size.
    return size > 0 && size <= 1000 ? size : 12;
}

void PrintPanelState::resetFont()
{
    setFontSizeText(QStringLiteral("12"));
}

void PrintPanelState::setPageText(int box, const QString &text)
{
    if (box >= 0 && box < kPageSettingCount)
        m_formats.setPageText(PageSetting(box), text);
}

int PrintPanelState::pageBoxKeyReleased(int box, int caret)
{
    if (!m_visible)
        return caret;
    // The rules work on a copy, which must be stored before the redraw is requested, or the
    // preview would use the old texts.
    PrinterSettings settings = m_formats.printerSettings();
    const int newCaret = PageSettingsRules::keyReleased(settings, box, caret);
    m_formats.setPrinterSettings(settings);
    requestRedraw();
    return newCaret;
}

void PrintPanelState::pageBoxLeft()
{
    PrinterSettings settings = m_formats.printerSettings();
    // Leaving a box with a valid RowSpace neither stores nor redraws anything.
    if (!PageSettingsRules::boxLeft(settings))
        return;
    m_formats.setPrinterSettings(settings);
    requestRedraw();
}

bool PrintPanelState::checkMargins(double printableWidth, double printableHeight, MessagePort &port)
{
    PrinterSettings settings = m_formats.printerSettings();
    const bool fits = PageSettingsRules::checkMargins(settings, printableWidth, printableHeight, port);
    // After a reset this is what carries the two "2" texts into the library.
    m_formats.setPrinterSettings(settings);
    return fits;
}

bool PrintPanelState::checkPreview(bool fontUsable, double printableWidth, double printableHeight, MessagePort &port)
{
    // Tested first, so an unusable font gives one message and leaves the margins untouched.
    if (!fontUsable) {
        port.message(OutputMessages::fontNotPrintablePreview, programTitle, Buttons::Ok);
        return false;
    }
    return checkMargins(printableWidth, printableHeight, port);
}

} // namespace zitavo
