/*
 * Checks the print panel twice over: by the lines its preview places, measured in centimetres, and
 * by the text and positions read back from the PDF it prints. init writes a format file and names
 * it in the environment before the program starts, then points the printer at a PDF file with a
 * borderless page of 20 x 28 cm, on which the expected places are based. Text comes either
 * straight through showPrintPanel or from a record formatted as a citation. Changes in the page
 * boxes, the font controls or the format list then redraw the preview, and the print button writes
 * the file that pdftotext reads.
 */
#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "gui/output/CitationPainter.h"
#include "gui/output/PrintPanel.h"
#include "gui/output/PrintPreview.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

namespace {
// The six numbers after -1 stand in the order of the Box values: 2 for FormFeed, 2.5 for each of
// the four margins, 1 for RowSpace. Card is the first output format and Title the second, so they
// have the indexes 0 and 1 in the format list. Many expected values below come from here.
const char formatFile[] = "*** formats ***\r\n*** printer settings ***\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\n"
                          "*** output formats ***\r\n"
                          "{\r\nCard\r\n[Au1, Au2 & Au3]\r\n[Title]\r\n[Source] [Issue] ([Year])\r\n}\r\n"
                          "{\r\nTitle\r\n[Title]\r\n}\r\n";

// The values are passed to pageBox() as indexes, so their order must stay that of the panel's
// boxes.
enum Box { FormFeed, Top, Left, Right, Bottom, RowSpace };
} // namespace

// The print panel on the real main window, printing through a real QPrinter into PDF files
// that pdftotext reads back.
class TstPrinting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previewCaptionAndPlaces();
    void pageBoxKeyRules();
    void marginsOutOfSpace();
    void threeLineCitationFromTheRecord();
    void longTextOverTwoPages();
    void outputListTextIsPrinted();
    void otherFormatRedrawsTheShownPanel();
    void fontListAndSize();
    void printerSetupShowsThePresentText();
    void withoutPrinterThePdfFileIsAsked();

private:
    // The widget in the window. m_program->printPanel() is a different object, the program's side
    // of the same panel, and the tests use both.
    PrintPanel *panel() const { return m_window->printPanel(); }
    QLineEdit *box(Box b) const { return panel()->pageBox(int(b)); }
    // A page of w x h cm whose printable area is the whole page.
    void setPage(double widthCm, double heightCm);
    void typeInto(Box b, const QString &text);
    QString pdfPath() const { return m_dir->filePath(QStringLiteral("out.pdf")); }
    // The text of the printed PDF, one entry per page, blank lines dropped.
    QList<QStringList> printedPages(const QString &path);
    void openLibraryWithRecord();
    // Where pdftotext finds the first word of the printed PDF, in centimetres from the page's corner.
    QPointF firstWordAt(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstPrinting::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("format.for"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(formatFile);
    // Closed before the program starts, so that the whole text is on the disk when it is read.
    file.close();
    // Has to be set before the window and its program are made. encodeName turns the path into the
    // bytes the file system uses.
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(path));
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    QPrinter &printer = panel()->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // With a file name set, printing goes straight to this file. The last test clears it to get
    // the file dialog.
    printer.setOutputFileName(pdfPath());
    setPage(20, 28);
}

void TstPrinting::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

void TstPrinting::setPage(double widthCm, double heightCm)
{
    // The page size is given in millimetres: 20 cm becomes 200. With margins of zero, the
    // printable area is the full sheet.
    const QPageSize size(QSizeF(widthCm * 10, heightCm * 10), QPageSize::Millimeter);
    QVERIFY(panel()->printer().setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter)));
}

void TstPrinting::typeInto(Box b, const QString &text)
{
    QLineEdit *edit = box(b);
    edit->setFocus();
    // The first key replaces the selected old text. The keys arrive one by one, so typing "12"
    // passes through "1", and the panel reacts to that value too.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QList<QStringList> TstPrinting::printedPages(const QString &path)
{
    QProcess p;
    // The "-" sends the text to standard output instead of a file. pdftotext must be installed
    // where the search path finds it.
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // A program that could not start also ends up here. The empty list then fails the comparison
    // in the calling test.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    QStringList pageTexts = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext closes each page with a form feed, so two pages split into three pieces. The empty
    // last one is no page.
    if (!pageTexts.isEmpty() && pageTexts.constLast().trimmed().isEmpty())
        pageTexts.removeLast();
    for (const QString &page : pageTexts) {
        QStringList lines;
        for (const QString &line : page.split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        // A page without text stays in the list as an empty entry, so the number of pages is
        // right.
        pages << lines;
    }
    return pages;
}

QPointF TstPrinting::firstWordAt(const QString &path)
{
    QProcess p;
    // With -bbox, pdftotext gives the rectangle of each word in points, measured from the upper
    // left corner of the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    // Only the first match is used: the word that pdftotext lists first. Without one the result is
    // the point (0, 0).
    const QRegularExpressionMatch m = word.match(html);
    if (!m.hasMatch())
        return {};
    // An inch has 72 points and 2.54 cm, so about 70.9 points make 2.5 cm.
    constexpr double cmPerPoint = 2.54 / 72;
    return QPointF(m.captured(1).toDouble() * cmPerPoint, m.captured(2).toDouble() * cmPerPoint);
}

void TstPrinting::openLibraryWithRecord()
{
    m_port->queueFile(m_dir->filePath(QStringLiteral("lib.mdb")));
    m_window->action("MnuCreate")->trigger();
    RecordForm &form = m_program->form();
    // The fields are set in the form and not saved, so a citation made from them shows that the
    // present text of the form is used.
    form.setText(Field::Author, QStringLiteral("Smith, J., Miller, A.B."));
    form.setText(Field::Title, QStringLiteral("On sand"));
    form.setText(Field::Source, QStringLiteral("J. Geol."));
    form.setText(Field::Issue, QStringLiteral("12"));
    form.setText(Field::Year, QStringLiteral("1994"));
}

void TstPrinting::previewCaptionAndPlaces()
{
    QVERIFY(!panel()->isVisible());
    QCOMPARE(panel()->title(), QStringLiteral("Printing..."));
    m_program->printPanel().showPrintPanel(QStringLiteral("first\r\nsecond"));
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->title(), QStringLiteral("Preview: 20 x 28 cm"));
    PrintPreview *preview = panel()->preview();
    QCOMPARE(preview->objectName(), QStringLiteral("Picture2"));
    // The preview is drawn at 120 twips to the centimetre: 2400 wide and 3360 high for this page.
    QCOMPARE(preview->width(), m_window->twips(120 * 20));
    QCOMPARE(preview->height(), m_window->twips(120 * 28));
    const QList<PlacedLine> lines = preview->lines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).text, QStringLiteral("first"));
    // Places are in centimetres from the corner of the page: Left and Top, both 2.5. FormFeed does
    // not count in the preview.
    QCOMPARE(lines.at(0).x, 2.5);
    QCOMPARE(lines.at(0).y, 2.5);
    QVERIFY(lines.at(1).y > 2.5);
    QVERIFY(m_port->messages().isEmpty());

    // The printable area, not the sheet: A4 less the printer's margins, cut to one decimal.
    QVERIFY(panel()->printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                         QMarginsF(5.5, 7, 5.5, 7), QPageLayout::Millimeter)));
    // The typed margin makes the panel draw again, now with the new layout. 210 less twice 5.5
    // gives 199 mm and 297 less twice 7 gives 283 mm, hence 19.9 x 28.3 cm.
    typeInto(Top, QStringLiteral("3"));
    QCOMPARE(panel()->title(), QStringLiteral("Preview: 19.9 x 28.3 cm"));
    QCOMPARE(preview->lines().at(0).y, 3.0);
    QTest::mouseClick(panel()->cancelButton(), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    // The cancel button hides the widget, and the program's side must know it too, because it
    // decides whether later changes are drawn.
    QVERIFY(!m_program->printPanel().isVisible());
}

void TstPrinting::pageBoxKeyRules()
{
    m_program->printPanel().showPrintPanel(QStringLiteral("text"));
    QCOMPARE(box(FormFeed)->text(), QStringLiteral("2"));
    QCOMPARE(box(RowSpace)->text(), QStringLiteral("1"));
    typeInto(Left, QStringLiteral("2,5"));
    // A decimal comma is turned into a point while typing, so the setting can be read as a number.
    // The caret stays behind the last digit.
    QCOMPARE(box(Left)->text(), QStringLiteral("2.5"));
    QCOMPARE(box(Left)->cursorPosition(), 3);
    // The setting follows each key; no button has to be pressed to take it over.
    QCOMPARE(m_program->formats().printerSettings().text(PageSetting::Left), QStringLiteral("2.5"));
    typeInto(Left, QStringLiteral("3,75"));
    QCOMPARE(box(Left)->text(), QStringLiteral("3.75"));
    QCOMPARE(panel()->preview()->lines().at(0).x, 3.75);
    // The caret keeps its place when the comma is replaced in the middle.
    box(Left)->setCursorPosition(1);
    QTest::keyClick(box(Left), Qt::Key_Comma);
    // The comma goes in after the 3 of "3.75" and becomes a second point. The caret stands behind
    // it at 2 and has not jumped to the end.
    QCOMPARE(box(Left)->text(), QStringLiteral("3..75"));
    QCOMPARE(box(Left)->cursorPosition(), 2);

    // A small row space stays as typed until the box is left.
    typeInto(RowSpace, QStringLiteral("0"));
    // Raising the value while typing would get in the way of an entry such as "0.7", which begins
    // with a 0.
    QCOMPARE(box(RowSpace)->text(), QStringLiteral("0"));
    // Stands for leaving the box. Here 0 is raised to 0.5, while the 2 below is large enough to
    // stay.
    m_program->printPanel().pageBoxLeft();
    QCOMPARE(box(RowSpace)->text(), QStringLiteral("0.5"));
    typeInto(RowSpace, QStringLiteral("2"));
    QCOMPARE(box(RowSpace)->text(), QStringLiteral("2"));
    QCOMPARE(m_program->formats().printerSettings().text(PageSetting::RowSpace), QStringLiteral("2"));
}

void TstPrinting::marginsOutOfSpace()
{
    m_program->printPanel().showPrintPanel(QStringLiteral("some text"));
    QCOMPARE(panel()->preview()->lines().size(), 1);
    typeInto(Left, QStringLiteral("12"));
    QVERIFY(m_port->messages().isEmpty()); // 20 - 2.5 - 12 still fits
    // After the first key the text is still 5 or more wide: 20 - 12 - 1 = 7. With "12" it is 20 -
    // 12 - 12 = -4, and the message comes once.
    typeInto(Right, QStringLiteral("12"));
    QCOMPARE(m_port->messageTexts(), QStringList{"Margin out of space.\r\nSetting to stardard values!"});
    QCOMPARE(m_port->messages().constFirst().title, QStringLiteral("Zitavo"));
    QCOMPARE(box(Left)->text(), QStringLiteral("2"));
    QCOMPARE(box(Right)->text(), QStringLiteral("2"));
    // Only the two side margins are reset. Top was not part of the conflict and keeps its 2.5.
    QCOMPARE(box(Top)->text(), QStringLiteral("2.5"));
    // The draw that found the conflict shows nothing, neither with the old margins nor with the
    // new ones.
    QVERIFY(!panel()->preview()->hasPage());
    QVERIFY(panel()->preview()->lines().isEmpty());
    QVERIFY(!QFile::exists(pdfPath()));
    // The next change draws again with the values that were set.
    typeInto(Top, QStringLiteral("3"));
    // With both sides at 2 there are 16 cm left for the text, so the preview is back and no second
    // message comes.
    QCOMPARE(panel()->preview()->lines().constFirst().x, 2.0);
    QCOMPARE(m_port->messages().size(), 1);
}

void TstPrinting::threeLineCitationFromTheRecord()
{
    openLibraryWithRecord();
    m_window->toolButton("cmdPrint")->click();
    QVERIFY(panel()->isVisible());
    // With the focus on the print button, the keyboard alone is enough to print.
    QVERIFY(panel()->printButton()->hasFocus());
    // The pattern allows for three authors. With two in the record, the first separator falls away
    // and "&" joins the pair; the initials are left out.
    QCOMPARE(m_program->citations().citationText(), QStringLiteral("Smith & Miller\r\nOn sand\r\nJ. Geol. 12 (1994)"));
    QCOMPARE(panel()->preview()->lines().size(), 3);
    QTest::mouseClick(panel()->printButton(), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    const QList<QStringList> pages = printedPages(pdfPath());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.constFirst(), (QStringList{"Smith & Miller", "On sand", "J. Geol. 12 (1994)"}));
    QVERIFY(m_port->messages().isEmpty());
}

void TstPrinting::longTextOverTwoPages()
{
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("Line %1").arg(i, 2, 10, QLatin1Char('0'));
    // One more line too long for the usable width of 15 cm: broken after its last blank.
    lines << QStringLiteral("lorem ipsum dolor sit amet ").repeated(6).trimmed();
    m_program->printPanel().showPrintPanel(lines.join(QStringLiteral("\r\n")));
    const QList<PlacedLine> preview = panel()->preview()->lines();
    QVERIFY(preview.size() > 20);
    QVERIFY(preview.size() < 80);
    // The preview stops at the end of the first page, though the text needs two.
    QCOMPARE(preview.constLast().page, 0);
    panel()->printButton()->click();
    const QList<QStringList> pages = printedPages(pdfPath());
    QCOMPARE(pages.size(), 2);
    // The preview shows the first page of the printout less the lines FormFeed pushes down.
    QVERIFY(pages.at(0).size() < preview.size());
    QCOMPARE(pages.at(0).constFirst(), QStringLiteral("Line 01"));
    QStringList printed = pages.at(0) + pages.at(1);
    // Both pages put together give the 80 lines in order, so none is lost or printed twice at the
    // page break.
    QCOMPARE(printed.mid(0, 80), lines.mid(0, 80));
    // More than 81 lines means that the long one was printed in at least two pieces.
    QVERIFY(printed.size() > 81);
    // Broken after blanks only: the pieces joined by a blank give the line again.
    QCOMPARE(printed.mid(80).join(u' '), lines.constLast());
}

void TstPrinting::outputListTextIsPrinted()
{
    m_program->printPanel().showPrintPanel(QStringLiteral("Entry one\r\nEntry two\r\n"));
    // The line end after "Entry two" closes that line and does not open an empty third one.
    QCOMPARE(panel()->preview()->lines().size(), 2);
    QCOMPARE(panel()->preview()->lines().constFirst().y, 2.5);
    panel()->printButton()->click();
    QCOMPARE(printedPages(pdfPath()), (QList<QStringList>{{"Entry one", "Entry two"}}));
    // On paper the first line stands FormFeed lower than in the preview: at 2.5 + 2 cm.
    const QPointF at = firstWordAt(pdfPath());
    // The tolerances allow for the small gap between the place of a line and the rectangle
    // pdftotext reports for its first word.
    QVERIFY2(qAbs(at.x() - 2.5) < 0.1, qPrintable(QString::number(at.x())));
    QVERIFY2(qAbs(at.y() - 4.5) < 0.15, qPrintable(QString::number(at.y())));
}

void TstPrinting::otherFormatRedrawsTheShownPanel()
{
    openLibraryWithRecord();
    m_window->action("MnuPrintRecord")->trigger();
    QCOMPARE(panel()->preview()->lines().size(), 3);
    QComboBox *chooser = m_window->formatChooser();
    chooser->setCurrentIndex(1);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user.
    // The signal is therefore sent by hand, here and for the font sizes.
    emit chooser->activated(1);
    QCOMPARE(m_program->citations().citationText(), QStringLiteral("On sand"));
    // The second format has only the title line, so the three lines of the Card format become one.
    QCOMPARE(panel()->preview()->lines().size(), 1);
    QCOMPARE(panel()->preview()->lines().constFirst().text, QStringLiteral("On sand"));
    // The output list's text is replaced the same way.
    m_program->printPanel().showPrintPanel(QStringLiteral("list"));
    emit chooser->activated(1);
    QCOMPARE(panel()->preview()->lines().constFirst().text, QStringLiteral("On sand"));
    // Hidden, a choice formats nothing.
    panel()->cancelButton()->click();
    m_program->printPanel().showPrintPanel(QStringLiteral("list"));
    panel()->cancelButton()->click();
    emit chooser->activated(0);
    // The text is still "list". Had the hidden panel reacted, it would be the three lines of the
    // Card format.
    QCOMPARE(m_program->citations().citationText(), QStringLiteral("list"));
}

void TstPrinting::fontListAndSize()
{
    QListWidget *fonts = panel()->fontList();
    QCOMPARE(fonts->objectName(), QStringLiteral("List9"));
    QStringList names;
    for (int i = 0; i < fonts->count(); ++i)
        names << fonts->item(i)->text();
    QVERIFY(!names.isEmpty());
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The order matters beyond its looks, because the chosen font is kept as its row number in
    // this list.
    QCOMPARE(names, sorted);
    QCOMPARE(fonts->currentRow(), -1);
    // With no row chosen, the panel falls back to this family.
    QCOMPARE(m_program->printPanel().printerFontFamily(), QStringLiteral("Times New Roman"));
    // fontconfig gives the metric-compatible face where it is installed.
    if (names.contains(QStringLiteral("Liberation Serif"))) {
        const CitationPainter painter(panel()->printer(), QStringLiteral("Times New Roman"), 12);
        // QFontInfo tells which font is really used, while the QFont itself would only repeat the
        // name that was asked for.
        QCOMPARE(QFontInfo(painter.font()).family(), QStringLiteral("Liberation Serif"));
    }

    QComboBox *sizes = panel()->fontSizeChooser();
    QCOMPARE(sizes->objectName(), QStringLiteral("Combo1"));
    QCOMPARE(sizes->currentText(), QStringLiteral("12"));
    QCOMPARE(sizes->count(), 9);

    // A bigger size makes a text wider: a line that fitted is broken.
    const QString text = QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk");
    m_program->printPanel().showPrintPanel(text);
    QCOMPARE(panel()->preview()->lines().size(), 1);
    // The last of the nine sizes, which is 24: twice the 12 the text was first drawn with.
    sizes->setCurrentIndex(8);
    emit sizes->activated(8);
    QCOMPARE(m_program->printPanel().fontSize(), 24);
    QVERIFY(panel()->preview()->lines().size() > 1);

    // Takes the second font where there is one, so that the row differs from the first. With a
    // single font it is row 0.
    const int row = fonts->count() > 1 ? 1 : 0;
    const QRect rect = fonts->visualItemRect(fonts->item(row));
    // The items live in the viewport of the list, and visualItemRect() gives its coordinates, so
    // the click has to go there and not to the list itself.
    QTest::mouseClick(fonts->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(m_program->formats().printerSettings().fontIndex, row);
    QCOMPARE(m_program->printPanel().printerFontFamily(), names.at(row));
}

void TstPrinting::printerSetupShowsThePresentText()
{
    m_program->citations().setCitationText(QStringLiteral("present"));
    m_window->action("MnuPrinterSetup")->trigger();
    // The port records the printer setup as a call instead of opening a system dialog. It is
    // searched for by kind, since other calls may stand before it.
    QVERIFY(std::any_of(m_port->calls().cbegin(), m_port->calls().cend(),
                        [](const ScriptedPort::Call &c) { return c.kind == ScriptedPort::Call::Kind::PrinterSetup; }));
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->preview()->lines().constFirst().text, QStringLiteral("present"));
}

void TstPrinting::withoutPrinterThePdfFileIsAsked()
{
    panel()->printer().setOutputFileName(QString());
    // Set again after the name, because clearing the file name can switch the printer back to its
    // native format.
    panel()->printer().setOutputFormat(QPrinter::PdfFormat);
    m_program->printPanel().showPrintPanel(QStringLiteral("to a file"));
    panel()->printButton()->click(); // cancelled: nothing printed, the panel stays
    QCOMPARE(m_port->fileDialogs().size(), 1);
    QCOMPARE(m_port->fileDialogs().constFirst().title, QStringLiteral("Print to File"));
    QVERIFY(panel()->isVisible());
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.pdf"));
    // This time the dialog has an answer, so the same button on the panel that stayed open prints
    // the text.
    m_port->queueFile(chosen);
    panel()->printButton()->click();
    QCOMPARE(printedPages(chosen), (QList<QStringList>{{"to a file"}}));
    // The chosen name holds for this one printout. If it stayed set, the next one would overwrite
    // the file without asking.
    QVERIFY(panel()->printer().outputFileName().isEmpty());
}

// The include below brings in the moc code for the Q_OBJECT class declared in this source.
QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
