/*
 * Drives the citation output and the print panel together on a library of three records and two
 * formats. The record form and the active template go in; the citation text, the clipboards of a
 * scripted port and the panel's signals come out. The panel is built on the output object, and
 * that on the format library and the record store, so a newly chosen format can reach the text on
 * show. These objects are made anew for each test, while the port and the status model live as
 * long as the test class. Signal counts are running totals within a test.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatFile.h"
#include "output/FormatLibrary.h"
#include "output/PrintPanelState.h"
#include "output/RtfDocument.h"
#include "../support/SmallLibrary.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {
// Two formats, "Short" listed first; the active template is that of "Short".
FormatFileContent twoFormats()
{
    // The six lines from 2 to 1 are the page texts that the page box and margin tests expect, so a
    // change here changes their lists. The second template ends in a bar, which shows where one
    // record stops in a copied list.
    return FormatFile::parse(u"a\r\nb\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\nc\r\n"
                             u"{\r\nShort\r\n[Au1 & Au2 / Au1 et al.] ([Year])\r\n}\r\n"
                             u"{\r\nTitle only\r\n[Title]|\r\n}\r\n");
}
} // namespace

// The citation text from the record form, the clipboard commands and the print panel's rules,
// on a real library file.
class TstCitationOutput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formatsTheFormWithItsEdits();
    void copyAndAddGoThroughThePort();
    void listCopyFollowsTheListAndSkipsMissingRecords();
    void printPanelOpenings();
    void formatChoiceRedrawsOnlyWhileShown();
    void pageBoxKeyRules_data();
    void pageBoxKeyRules();
    void marginsResetThePairInTheLibrary();
    void fontsAndSizes();

private:
    // Held by pointer, so that init can build new objects for each test and cleanup can choose the
    // order in which they go.
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPort m_port;
    StatusModel m_status;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<FormatLibrary> m_formats;
    std::unique_ptr<CitationOutput> m_output;
    std::unique_ptr<PrintPanelState> m_panel;
};

// The tests use record numbers directly: 1 is the empty record, 2 is Smith and Miller, 3 is Jones.
// A record added in front would shift them.
void TstCitationOutput::init()
{
    using test::recordWith;
    test::SmallLibrary library(
        {LiteratureRecord(), // as a new library starts
         recordWith({{Field::Author, "Smith, J., Miller, A.B."}, {Field::Title, "On sand"}, {Field::Year, "1994"}}),
         recordWith({{Field::Author, "Jones, C."}, {Field::Title, "On rock"}, {Field::Year, "2001"}})});
    // A failed check leaves init at this point and Qt Test skips the test, so the lines below
    // never work on a missing store.
    QVERIFY(library.store);
    // The directory has to be taken over along with the store: left in the local object, it would
    // be removed with the library file when init returns.
    m_dir = std::move(library.dir);
    m_store = std::move(library.store);
    m_formats = std::make_unique<FormatLibrary>();
    m_formats->setContent(twoFormats());
    m_output = std::make_unique<CitationOutput>(*m_formats, *m_store, m_status, m_port);
    m_panel = std::make_unique<PrintPanelState>(*m_formats, *m_output);
    // The port is not rebuilt, so what an earlier test left in it is cleared here.
    m_port.clear();
}

// Releases in the reverse order of init: the panel was given the output object, and that the
// formats and the store. The store goes before the directory that holds its file.
void TstCitationOutput::cleanup()
{
    m_panel.reset();
    m_output.reset();
    m_formats.reset();
    m_store.reset();
    m_dir.reset();
}

void TstCitationOutput::formatsTheFormWithItsEdits()
{
    QVERIFY(m_store->findNumber(2));
    QSignalSpy changed(m_output.get(), &CitationOutput::citationTextChanged);
    m_output->formatCurrentRecord();
    QCOMPARE(m_output->citationText(), QStringLiteral("Smith & Miller (1994)"));
    // Edits not yet saved are part of the citation.
    m_store->form().setText(Field::Year, QStringLiteral("1995"));
    m_output->formatCurrentRecord();
    QCOMPARE(m_output->citationText(), QStringLiteral("Smith & Miller (1995)"));
    // Two calls to format, two signals: typing in the form sends none of its own.
    QCOMPARE(changed.size(), 2);
    // The editor's text is what counts, also while no format is selected.
    m_formats->setCurrentIndex(-1);
    // With index -1 no format is chosen, yet the template set here is used. The form still holds
    // the edited year, so [Year]! gives 1995! and not 1994!.
    m_formats->setActiveTemplate(QStringLiteral("[Year]!"));
    m_output->formatCurrentRecord();
    QCOMPARE(m_output->citationText(), QStringLiteral("1995!"));
}

void TstCitationOutput::copyAndAddGoThroughThePort()
{
    QVERIFY(m_store->findNumber(3));
    // The test never asks for the record to be formatted, so the copy must do that itself. A
    // second copy replaces the first.
    m_output->copyCitationToClipboard();
    m_output->copyCitationToClipboard();
    QCOMPARE(m_port.plainClipboard(), QStringLiteral("Jones (2001)"));
    // Adding appends without a separator: one text from the copies and two from the adds make
    // three. The RTF clipboard must hold the whole joined text too, not just the last piece.
    m_output->addCitationToClipboard();
    m_output->addCitationToClipboard();
    const QString three = QStringLiteral("Jones (2001)Jones (2001)Jones (2001)");
    QCOMPARE(m_port.plainClipboard(), three);
    QCOMPARE(m_port.rtfClipboard(), RtfDocument::fromPlainText(three));
}

void TstCitationOutput::listCopyFollowsTheListAndSkipsMissingRecords()
{
    m_formats->setCurrentIndex(1); // "Title only"
    // Numbers 99 and -1 have no record and are left out of text and count. Record 3 is listed
    // twice and copied twice, so the result is 3 and the order is that of the list.
    QCOMPARE(m_output->copyListToClipboard({3, 99, 2, -1, 3}), 3);
    QCOMPARE(m_port.plainClipboard(), QStringLiteral("On rock|On sand|On rock|"));
    // The store stands on the last number of the list afterwards.
    QCOMPARE(m_store->currentPNum(), 3);
    // An empty list still writes: the clipboard loses its former text.
    QCOMPARE(m_output->copyListToClipboard({}), 0);
    QCOMPARE(m_port.plainClipboard(), QString());
}

void TstCitationOutput::printPanelOpenings()
{
    QSignalSpy opened(m_panel.get(), &PrintPanelState::opened);
    QSignalSpy redraw(m_panel.get(), &PrintPanelState::redrawRequested);
    QVERIFY(m_store->findNumber(2));
    // This opening formats the record itself, while showPrintPanel below shows the text it is
    // handed.
    m_panel->showForCurrentRecord();
    QVERIFY(m_panel->isVisible());
    QCOMPARE(m_output->citationText(), QStringLiteral("Smith & Miller (1994)"));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(redraw.size(), 1);

    m_panel->showPrintPanel(QStringLiteral("the output list"));
    QCOMPARE(m_output->citationText(), QStringLiteral("the output list"));
    QCOMPARE(redraw.size(), 2);

    // Printer Setup shows the present text: it is not formatted again.
    m_panel->hide();
    m_panel->printerSetup(m_port);
    QCOMPARE(m_port.calls().constLast().kind, ScriptedPort::Call::Kind::PrinterSetup);
    QVERIFY(m_panel->isVisible());
    QCOMPARE(m_output->citationText(), QStringLiteral("the output list"));
    QCOMPARE(redraw.size(), 3);
    // A setup that answers false must leave the panel open.
    m_port.setPrinterSetupResult(false);
    m_panel->printerSetup(m_port);
    QVERIFY(m_panel->isVisible());
}

void TstCitationOutput::formatChoiceRedrawsOnlyWhileShown()
{
    QSignalSpy redraw(m_panel.get(), &PrintPanelState::redrawRequested);
    QVERIFY(m_store->findNumber(3));
    m_formats->setCurrentIndex(1);
    // While the panel is hidden, a new format neither redraws nor formats; the text is still empty
    // because the output object is new.
    QCOMPARE(redraw.size(), 0);
    QCOMPARE(m_output->citationText(), QString());

    m_panel->showPrintPanel(QStringLiteral("the output list"));
    m_formats->setCurrentIndex(0);
    QCOMPARE(m_output->citationText(), QStringLiteral("Jones (2001)"));
    // One redraw comes from the opening and one from the choice of format, which also replaces the
    // list's text by the citation of record 3.
    QCOMPARE(redraw.size(), 2);
    // A deleted format leaves nothing selected: nothing is formatted or drawn.
    QVERIFY(m_formats->deleteSelectedFormat(m_port));
    // The total stays at 2 and the former citation remains, although the format that made it is
    // gone.
    QCOMPARE(redraw.size(), 2);
    QCOMPARE(m_output->citationText(), QStringLiteral("Jones (2001)"));
}

void TstCitationOutput::pageBoxKeyRules_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("newCaret");
    // A box number is also the position of its text in the list: box 2 changes the third entry.
    // The comma becomes a point, and the caret stays where it was, as in the other rows.
    QTest::newRow("comma in Left") << 2 << "2,5" << 2 << QStringList{"2", "2.5", "2.5", "2.5", "2.5", "1"} << 2;
    // RowSpace keeps what is typed until the box is left.
    QTest::newRow("RowSpace 0") << 5 << "0" << 1 << QStringList{"2", "2.5", "2.5", "2.5", "2.5", "0"} << 1;
    QTest::newRow("RowSpace 0,7") << 5 << "0,7" << 3 << QStringList{"2", "2.5", "2.5", "2.5", "2.5", "0.7"} << 3;
    // Text that is no number is left in the box as typed.
    QTest::newRow("text reads 0") << 1 << "abc" << 3 << QStringList{"2", "abc", "2.5", "2.5", "2.5", "1"} << 3;
}

void TstCitationOutput::pageBoxKeyRules()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(QStringList, texts);
    QFETCH(int, newCaret);
    // Hidden, the rules wait.
    m_panel->setPageText(box, typed);
    // The key release of a hidden panel gives the caret back and leaves even the comma of 2,5
    // alone.
    QCOMPARE(m_panel->pageBoxKeyReleased(box, caret), caret);
    QCOMPARE(m_formats->printerSettings().text(PageSetting(box)), typed);

    m_panel->showPrintPanel(QString());
    // The spy is set up after the panel opens, so the redraw of the opening is not counted. One
    // key release then asks for one redraw, even where the text did not change.
    QSignalSpy redraw(m_panel.get(), &PrintPanelState::redrawRequested);
    QCOMPARE(m_panel->pageBoxKeyReleased(box, caret), newCaret);
    QCOMPARE(m_formats->printerSettings().pageTexts, texts);
    QCOMPARE(redraw.size(), 1);
}

void TstCitationOutput::marginsResetThePairInTheLibrary()
{
    m_panel->setPageText(int(PageSetting::Left), QStringLiteral("12"));
    m_panel->setPageText(int(PageSetting::Right), QStringLiteral("12"));
    // Left and right take 12 + 12 = 24, more than the 20 of the first argument though less than
    // the 28 of the second. Both go back to 2 and the other four texts stay.
    QVERIFY(!m_panel->checkMargins(20, 28, m_port));
    QCOMPARE(m_port.messageTexts(), QStringList{"Margin out of space.\r\nSetting to stardard values!"});
    QCOMPARE(m_formats->printerSettings().pageTexts, (QStringList{"2", "2.5", "2", "2", "2.5", "1"}));
    // The call that resets answers false; asked again for the same page, 2 + 2 fits and the answer
    // is true.
    QVERIFY(m_panel->checkMargins(20, 28, m_port));
}

void TstCitationOutput::fontsAndSizes()
{
    m_panel->setFonts({"Zeta", "alpha", "Beta"});
    // Sorted without regard to letter case; by character code alpha would come last.
    QCOMPARE(m_panel->fonts(), (QStringList{"alpha", "Beta", "Zeta"}));
    // No font is selected yet, so a fixed family stands in.
    QCOMPARE(m_panel->printerFontFamily(), QStringLiteral("Times New Roman"));
    // The index counts in the sorted list: 2 is Zeta, although Beta was third in the list handed
    // in.
    m_panel->selectFont(2);
    QCOMPARE(m_formats->printerSettings().fontIndex, 2);
    QCOMPARE(m_panel->printerFontFamily(), QStringLiteral("Zeta"));
    // Only 0 to 2 exist, so 7 is stored as -1, meaning no selection.
    m_panel->selectFont(7);
    QCOMPARE(m_formats->printerSettings().fontIndex, -1);
    QCOMPARE(m_panel->fontSize(), 12);
    m_panel->setFontSizeText(QStringLiteral("24"));
    QCOMPARE(m_panel->fontSize(), 24);
    // A size of 0 is not taken over; the size falls back to 12, not to the 24 set before.
    m_panel->setFontSizeText(QStringLiteral("0"));
    QCOMPARE(m_panel->fontSize(), 12);
    QCOMPARE(PrintPanelState::fontSizes(), (QStringList{"4", "6", "8", "10", "12", "14", "16", "20", "24"}));
}

QTEST_GUILESS_MAIN(TstCitationOutput)
#include "tst_citationoutput.moc"
