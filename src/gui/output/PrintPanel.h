#pragma once

#include <QGroupBox>
#include <QPrinter>
#include <array>

class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zitavo {

class CitationOutput;
class FormatLibrary;
class PrintPanelState;
class PrintPreview;
class UserPort;

// The print panel `print_frame`: the preview `Picture2` over its shadow, "Print" and "Cancel",
// and the options panel "Printer Options" with the font list `List9`, the size chooser
// `Combo1` and the six page boxes `Text11`. It owns the printer that preview and printout use.
class PrintPanel : public QGroupBox {
    Q_OBJECT
public:
    PrintPanel(PrintPanelState &state, FormatLibrary &formats, CitationOutput &citations, UserPort &port,
               QWidget *parent);

    QPrinter &printer() { return m_printer; }
    PrintPreview *preview() const { return m_preview; }
    QListWidget *fontList() const { return m_fonts; }
    QComboBox *fontSizeChooser() const { return m_sizes; }
    QLineEdit *pageBox(int index) const { return m_pageBoxes.at(size_t(index)); }
    QPushButton *printButton() const { return m_print; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The preview: the caption with the printable size, the margin check, the first page.
    void drawPrintPreview();
    // "Print": every page of the citation text on the printer, then the panel is hidden.
    void printCitationText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSettings();
    int twips(double t) const;

    PrintPanelState &m_state;
    FormatLibrary &m_formats;
    CitationOutput &m_citations;
    UserPort &m_port;
    QPrinter m_printer{QPrinter::HighResolution};
    QFrame *m_shadow;
    PrintPreview *m_preview;
    QListWidget *m_fonts;
    QComboBox *m_sizes;
    std::array<QLineEdit *, 6> m_pageBoxes{};
    QPushButton *m_print;
    QPushButton *m_cancel;
};

} // namespace zitavo
