/*
 * Previews the citation text as a printed page, lets the user change font, size and page settings,
 * and prints it. Input from the controls goes to PrintPanelState, and results come back as
 * signals: printerSettingsChanged refills the boxes, redrawRequested redraws the preview,
 * visibleChanged shows or hides the panel. Preview and printout build their painters from the same
 * QPrinter, font and size and take their frames from the same rules, differing in the wrap mode.
 * Cancel and a finished printout close the panel by hiding the state.
 */
#include "gui/output/PrintPanel.h"

#include "gui/output/CitationPainter.h"
#include "gui/output/PrintPreview.h"
#include "base/BusyScope.h"
#include "base/Twips.h"
#include "base/UserPort.h"
#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "output/OutputMessages.h"
#include "output/PageSettingsRules.h"
#include "output/PrintPanelState.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace zitavo {

namespace {
// A centimetre is about 567 twips, so 120 draws the page at roughly a fifth of its size: a
// printable width of 19 cm gives 2280 twips, which is 152 pixels at 96 dpi.
constexpr double kPreviewTwipsPerCm = 120;
constexpr double kShadowOffsetTwips = 60;
} // namespace

PrintPanel::PrintPanel(PrintPanelState &state, FormatLibrary &formats, CitationOutput &citations, UserPort &port,
                       QWidget *parent)
    : QGroupBox(OutputMessages::printPanelCaption, parent), m_state(state), m_formats(formats), m_citations(citations),
      m_port(port)
{
    setObjectName(QStringLiteral("print_frame"));
    setAutoFillBackground(true);

    auto *pictureArea = new QWidget(this);
    m_shadow = new QFrame(pictureArea);
    m_shadow->setAutoFillBackground(true);
    QPalette shadow = m_shadow->palette();
    shadow.setColor(QPalette::Window, QColor(128, 128, 128));
    m_shadow->setPalette(shadow);
    m_preview = new PrintPreview(pictureArea);

    m_print = new QPushButton(OutputMessages::printButton, this);
    m_print->setObjectName(QStringLiteral("Command20"));
    m_cancel = new QPushButton(OutputMessages::cancelButton, this);
    m_cancel->setObjectName(QStringLiteral("Command21"));

    auto *options = new QGroupBox(OutputMessages::printerOptionsCaption, this);
    options->setObjectName(QStringLiteral("Panel3D8"));
    m_fonts = new QListWidget(options);
    m_fonts->setObjectName(QStringLiteral("List9"));
    m_state.setFonts(QFontDatabase::families());
    // Filled from the state's list, not from the database, because a click passes the row number
    // to selectFont() and both must count the same entries.
    m_fonts->addItems(m_state.fonts());
    m_sizes = new QComboBox(options);
    m_sizes->setObjectName(QStringLiteral("Combo1"));
    m_sizes->addItems(PrintPanelState::fontSizes());
    m_sizes->setCurrentText(m_state.fontSizeText());
    auto *optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(m_fonts, 0, 0, 1, 2);
    optionsLayout->addWidget(new QLabel(OutputMessages::fontSizeLabel, options), 1, 0);
    optionsLayout->addWidget(m_sizes, 1, 1);
    for (int i = 0; i < kPageSettingCount; ++i) {
        auto *box = new QLineEdit(options);
        box->setObjectName(QStringLiteral("Text11"));
        // The page boxes share one object name; this number tells the event filter which setting a
        // box belongs to.
        box->setProperty("index", i);
        box->installEventFilter(this);
        m_pageBoxes[size_t(i)] = box;
        optionsLayout->addWidget(new QLabel(PrinterSettings::labels().at(i), options), 2 + i, 0);
        optionsLayout->addWidget(box, 2 + i, 1);
        // textEdited stays silent when showSettings() calls setText(), so refilling a box does not
        // come back as user input.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &text) { m_state.setPageText(i, text); });
    }
    optionsLayout->setRowStretch(0, 1);

    auto *layout = new QGridLayout(this);
    layout->addWidget(pictureArea, 0, 0, 1, 2);
    layout->addWidget(m_print, 1, 0);
    layout->addWidget(m_cancel, 1, 1);
    layout->addWidget(options, 0, 2, 2, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(0, 1);

    showSettings();
    hide();
    connect(&m_formats, &FormatLibrary::printerSettingsChanged, this, &PrintPanel::showSettings);
    connect(&m_state, &PrintPanelState::visibleChanged, this, [this](bool visible) {
        setVisible(visible);
        if (visible)
            raise();
    });
    connect(&m_state, &PrintPanelState::opened, this, [this] {
        raise();
        m_print->setFocus();
    });
    connect(&m_state, &PrintPanelState::redrawRequested, this, &PrintPanel::drawPrintPreview);
    connect(&m_state, &PrintPanelState::fontSizeChanged, m_sizes, &QComboBox::setCurrentText);
    connect(m_sizes, &QComboBox::activated, this,
            [this](int index) { m_state.setFontSizeText(m_sizes->itemText(index)); });
    connect(m_fonts, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_state.selectFont(m_fonts->row(item)); });
    connect(m_cancel, &QPushButton::clicked, &m_state, &PrintPanelState::hide);
    connect(m_print, &QPushButton::clicked, this, &PrintPanel::printCitationText);
}

int PrintPanel::twips(double t) const
{
    return twipsToPixels(t, logicalDpiX());
}

void PrintPanel::showSettings()
{
    const PrinterSettings &settings = m_formats.printerSettings();
    for (int i = 0; i < kPageSettingCount; ++i) {
        QLineEdit *box = m_pageBoxes[size_t(i)];
        const QString text = settings.pageTexts.value(i);
        // A box that already shows the setting is left alone, which keeps its caret and selection;
        // setText() would lose both.
        if (box->text() == text)
            continue;
        const int caret = box->cursorPosition();
        box->setText(text);
        // setText() has put the caret at the end. If the old position lies beyond the new text,
        // this call changes nothing and the caret stays there.
        box->setCursorPosition(caret);
    }
    // Showing a stored font is not a user's choice, so the list emits no signals here. An index
    // that does not fit, such as 40 in a list of 30 fonts, selects nothing.
    const QSignalBlocker block(m_fonts);
    if (settings.fontIndex >= 0 && settings.fontIndex < m_fonts->count())
        m_fonts->setCurrentRow(settings.fontIndex);
    else
        m_fonts->setCurrentRow(-1);
}

bool PrintPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || box->objectName() != QLatin1String("Text11"))
        return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::KeyRelease) {
        const QString before = box->text();
        // Typing has already stored the text through textEdited; on release the rules check it and
        // may change what the box shows. They return the caret that fits the result.
        const int caret = m_state.pageBoxKeyReleased(box->property("index").toInt(), box->cursorPosition());
        // The caret is put back only when the rules changed the text: a key that only moved or
        // selected (Ctrl+A, Shift+arrows) keeps its selection.
        if (box->text() != before)
            box->setCursorPosition(caret);
    } else if (event->type() == QEvent::FocusOut) {
        m_state.pageBoxLeft();
    }
    return QGroupBox::eventFilter(watched, event);
}

void PrintPanel::drawPrintPreview()
{
    if (!m_state.isVisible())
        return;
    BusyScope busy(m_port);
    const CitationPainter painter(m_printer, m_state.printerFontFamily(), m_state.fontSize());
    const QSizeF page = painter.printableSize();
    setTitle(PageSettingsRules::previewCaption(page.width(), page.height()));
    const QSize size(twips(kPreviewTwipsPerCm * page.width()), twips(kPreviewTwipsPerCm * page.height()));
    const int offset = twips(kShadowOffsetTwips);
    m_preview->setGeometry(0, 0, size.width(), size.height());
    m_shadow->setGeometry(offset, offset, size.width(), size.height());
    m_preview->parentWidget()->setMinimumSize(size.width() + offset, size.height() + offset);
    // The check comes before any layout. When it fails, the sheet keeps the size set above but
    // shows no text and no text area.
    if (!m_state.checkPreview(painter.isUsable(), page.width(), page.height(), m_port)) {
        m_preview->clearPage();
        return;
    }
    const PrinterSettings &settings = m_formats.printerSettings();
    const WrapFrame frame =
        PageSettingsRules::frame(settings, page.width(), page.height(), painter.letterHeight(), WrapMode::Preview);
    // Both corners are positions on the page in centimetres: a left edge of 2 and a width of 15
    // put the right edge at 17, and the frame's bottom is a position too, not a height.
    const QRectF textArea(QPointF(frame.left, settings.value(PageSetting::Top)),
                          QPointF(frame.left + frame.width, frame.bottom));
    const StyledText text{m_citations.citationText(), m_citations.citationLooks()};
    m_preview->showPage(painter, painter.layout(text, frame, WrapMode::Preview), text.looks, textArea);
}

void PrintPanel::printCitationText()
{
    // A box still being edited is checked as if it were left.
    m_state.pageBoxLeft();
    // Without a printer, Qt prints to a PDF file: the user names it.
    bool askedForFile = false;
    if (m_printer.outputFormat() == QPrinter::PdfFormat && m_printer.outputFileName().isEmpty()) {
        FileDialogRequest request;
        request.title = OutputMessages::printToFileTitle;
        request.filter = OutputMessages::printToFileFilter;
        request.mode = FileDialogRequest::Mode::Save;
        const QString path = m_port.chooseFile(request);
        // Cancelling the file dialog prints nothing and leaves the panel open.
        if (path.isEmpty())
            return;
        m_printer.setOutputFileName(path);
        askedForFile = true;
    }
    {
        // The block ends the busy state and destroys the QPainter before the file name is reset
        // below.
        BusyScope busy(m_port);
        const CitationPainter painter(m_printer, m_state.printerFontFamily(), m_state.fontSize());
        const QSizeF page = painter.printableSize();
        const WrapFrame frame = PageSettingsRules::frame(m_formats.printerSettings(), page.width(), page.height(),
                                                         painter.letterHeight(), WrapMode::Print);
        QPainter device;
        // The printer is not opened when the painter is unusable, since the test stops at its
        // first true part. A printer that fails to begin leads to the same message.
        if (!painter.isUsable() || !device.begin(&m_printer)) {
            m_port.message(OutputMessages::fontNotPrintablePrint, programTitle, Buttons::Ok);
        } else {
            const StyledText text{m_citations.citationText(), m_citations.citationLooks()};
            painter.paint(device, painter.layout(text, frame, WrapMode::Print), text.looks, Qt::black, &m_printer);
            device.end();
        }
    }
    // A path asked for here holds for one printout; a file name that was set beforehand is kept.
    if (askedForFile)
        m_printer.setOutputFileName(QString());
    m_state.hide();
}

} // namespace zitavo
