#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace zitavo {

class CitationOutput;
struct StyledText;
class FormatLibrary;
class MessagePort;
class PrinterPort;

// The print panel without pixels: whether it is shown, what opens it and with which text,
// the printer font list and size, and the page boxes' rules. The page settings themselves
// live in the format library, which keeps them in format.for.
class PrintPanelState : public QObject {
    Q_OBJECT
public:
    PrintPanelState(FormatLibrary &formats, CitationOutput &citations, QObject *parent = nullptr);

    bool isVisible() const { return m_visible; }

    // cmdPrint and "Print Record": the current record is formatted, then the panel shown.
    void showForCurrentRecord();
    // The output list's print button: its whole text is printed, with the looks of the
    // journal style's entries in it.
    void showPrintPanel(const QString &text);
    void showPrintPanel(const StyledText &text);
    // "Printer Setup": the system's dialog, then the panel with the present text.
    void printerSetup(PrinterPort &printer);
    // "Cancel", and the end of printing.
    void hide();

    // The printer's fonts, kept sorted (filled at start-up, before the format file is read).
    void setFonts(const QStringList &families);
    const QStringList &fonts() const { return m_fonts; }
    // The font of the selected entry, or the start-up font while none is selected.
    QString printerFontFamily() const;
    void selectFont(int index);
    static QString startFontFamily() { return QStringLiteral("Times New Roman"); }

    // The size chooser: "4" to "24", "12" at start; not kept in the format file.
    static const QStringList &fontSizes();
    QString fontSizeText() const { return m_fontSizeText; }
    void setFontSizeText(const QString &text);
    int fontSize() const;
    // Start-up: size "12" and the start-up font.
    void resetFont();

    // An edit of page box `box` (not yet a key release): kept as typed.
    void setPageText(int box, const QString &text);
    // A key released in page box `box` with the caret at `caret` while the panel is shown:
    // the key rules, then a redraw. Returns the caret to restore.
    int pageBoxKeyReleased(int box, int caret);
    // A page box was left, or printing starts: RowSpace below 0.5 becomes "0.5".
    void pageBoxLeft();
    // Before a preview on a printable area (cm): false after the margin message reset a pair.
    bool checkMargins(double printableWidth, double printableHeight, MessagePort &port);
    // Before a preview: a font the printer cannot use is reported and nothing is drawn; else
    // the margin check. True when the preview may be drawn.
    bool checkPreview(bool fontUsable, double printableWidth, double printableHeight, MessagePort &port);

signals:
    void visibleChanged(bool visible);
    // The panel was opened by a command: the "Print" button takes the focus.
    void opened();
    // The preview must be drawn again (only asked for while the panel is shown).
    void redrawRequested();
    void fontSizeChanged(const QString &text);

private:
    void show();
    void requestRedraw();
    void formatChosen(int index);

    FormatLibrary &m_formats;
    CitationOutput &m_citations;
    bool m_visible = false;
    QStringList m_fonts;
    QString m_fontSizeText = QStringLiteral("12");
};

} // namespace zitavo
