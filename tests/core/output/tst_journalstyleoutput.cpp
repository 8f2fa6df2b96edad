/*
 * Checks how a chosen journal style takes over from the plain citation formats. The chooser tests
 * cover a list model with search, recent styles and the remembered choice. The output tests make a
 * record current by its number, let the citation output format it with the journal style if one is
 * set, or else with the selected format, and read the result from the scripted port's clipboard as
 * plain text, HTML and RTF. Tests that need an installed style are skipped when it cannot be
 * loaded. Styled text carries its looks as runs of start and length, which must move with the text
 * when lines are joined or split.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatFile.h"
#include "output/FormatLibrary.h"
#include "output/JournalStyleChooser.h"
#include "output/PrintPanelState.h"
#include "output/RtfDocument.h"
#include "../support/SmallLibrary.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {

// The order is neither by ID nor by title, so a chooser that sorted the list itself would fail the
// rows that expect list order.
std::vector<CslStyleCatalog::Entry> someStyles()
{
    return {{QStringLiteral("apa"), QStringLiteral("American Psychological Association 7th edition"), QString()},
            {QStringLiteral("nature"), QStringLiteral("Nature"), QString()},
            {QStringLiteral("vancouver"), QStringLiteral("Vancouver"), QString()},
            {QStringLiteral("journal-of-geology"), QStringLiteral("The Journal of Geology"), QString()},
            {QStringLiteral("zoology"), QStringLiteral("Zoology"), QString()}};
}

QStringList shownIds(const JournalStyleChooser &chooser)
{
    QStringList ids;
    for (int row = 0; row < chooser.rowCount(); ++row)
        ids << chooser.idAt(row);
    return ids;
}

// Returns null when the style cannot be loaded. The error text is dropped, because callers treat
// null as a style that is not installed and skip the test.
std::shared_ptr<const JournalStyle> installedStyle(const QString &id)
{
    QString error;
    return JournalStyle::load(id, QString(), &error);
}

} // namespace

// The style chooser's rules (search, recent styles on top, the remembered choice) and the
// citations, clipboard copies and lists that a chosen journal style drives.
class TstJournalStyleOutput : public QObject {
    Q_OBJECT
private slots:
    void chooserSearch_data();
    void chooserSearch();
    void chooserRemembers();
    void recentList_data();
    void recentList();
    // Qt Test calls init() and cleanup() around every test function and every data row, so an edit
    // or a deletion in one cannot reach the next.
    void init();
    void cleanup();
    void currentRecordInThreeForms();
    void addToClipboardKeepsFormatting();
    void listBecomesBibliography_data();
    void listBecomesBibliography();
    void backToTheFormats();
    void printPanelFollowsTheStyle();
    void printedEntryKeepsItsLooks_data();
    void printedEntryKeepsItsLooks();
    void styledTextLines();

private:
    bool loadStyle(const QString &id);

    // The order of these members matters: they are destroyed from the bottom up, so the output
    // goes before the formats and the store it was built on, and the folder goes last. The port
    // and the status are plain members that live through all tests, which is why the port has to
    // be cleared between them.
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPort m_port;
    StatusModel m_status;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<FormatLibrary> m_formats;
    std::unique_ptr<CitationOutput> m_output;
};

// The rows fix the search rules. "of-geo" can match the ID alone, since the title has a space
// there. The two blanks in "geology  journal" must not count as an empty word. The search "o"
// drops "nature", although it is a recent style, because neither its ID nor its title has that
// letter. The ID "gone" is not among the styles, so it takes no row.
void TstJournalStyleOutput::chooserSearch_data()
{
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{QStringLiteral("apa"), QStringLiteral("nature"), QStringLiteral("vancouver"),
                          QStringLiteral("journal-of-geology"), QStringLiteral("zoology")};
    QTest::newRow("everything in list order") << QStringList() << QString() << all;
    QTest::newRow("title, any case") << QStringList() << QStringLiteral("NAT") << QStringList{QStringLiteral("nature")};
    QTest::newRow("ID") << QStringList() << QStringLiteral("of-geo")
                        << QStringList{QStringLiteral("journal-of-geology")};
    QTest::newRow("every word, in any order")
        << QStringList() << QStringLiteral("geology  journal") << QStringList{QStringLiteral("journal-of-geology")};
    QTest::newRow("nothing") << QStringList() << QStringLiteral("xyzzy") << QStringList();
    QTest::newRow("recent on top, last used first")
        << QStringList{QStringLiteral("zoology"), QStringLiteral("nature")} << QString()
        << QStringList{QStringLiteral("zoology"), QStringLiteral("nature"), QStringLiteral("apa"),
                       QStringLiteral("vancouver"), QStringLiteral("journal-of-geology")};
    QTest::newRow("recent ones searched too")
        << QStringList{QStringLiteral("zoology"), QStringLiteral("nature")} << QStringLiteral("o")
        << QStringList{QStringLiteral("zoology"), QStringLiteral("apa"), QStringLiteral("vancouver"),
                       QStringLiteral("journal-of-geology")};
    QTest::newRow("a recent style no longer installed")
        << QStringList{QStringLiteral("gone"), QStringLiteral("apa")} << QString() << all;
}

void TstJournalStyleOutput::chooserSearch()
{
    QFETCH(QStringList, recent);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    JournalStyleChooser chooser;
    QVERIFY(!chooser.isLoaded());
    QCOMPARE(chooser.rowCount(), 0);
    // The recent list is restored before the styles arrive, so the chooser has to keep it until
    // there are rows to put on top.
    chooser.restore(QString(), recent);
    chooser.setStyles(someStyles());
    chooser.setSearch(search);
    QCOMPARE(shownIds(chooser), shown);
    for (int row = 0; row < chooser.rowCount(); ++row) {
        const QModelIndex index = chooser.index(row);
        const bool isRecent = recent.contains(chooser.idAt(row));
        QCOMPARE(chooser.data(index, JournalStyleChooser::RecentRole).toBool(), isRecent);
        QVERIFY(!chooser.data(index).toString().isEmpty());
        // The recent styles shown stand under a heading of their own, the rest under another.
        const bool startsSection = chooser.recentRowCount() > 0 && (row == 0 || row == chooser.recentRowCount());
        // The heading belongs to the first row of a section and is empty elsewhere. With one
        // recent row shown, row 0 says "Recently used", row 1 "All styles" and the others nothing.
        // Without recent rows there is no heading at all.
        const QString heading = chooser.data(index, JournalStyleChooser::SectionRole).toString();
        QCOMPARE(heading, !startsSection ? QString()
                          : isRecent     ? QStringLiteral("Recently used")
                                         : QStringLiteral("All styles"));
    }
    // Clearing the search shows every style again.
    chooser.setSearch(QString());
    QCOMPARE(chooser.rowCount(), 5);
}

void TstJournalStyleOutput::chooserRemembers()
{
    JournalStyleChooser chooser;
    chooser.setStyles(someStyles());
    QSignalSpy changed(&chooser, &JournalStyleChooser::chosenChanged);
    QCOMPARE(chooser.chosen(), QString());
    chooser.choose(QStringLiteral("vancouver"));
    chooser.choose(QStringLiteral("nature"));
    QCOMPARE(chooser.chosen(), QStringLiteral("nature"));
    // The last choice comes first. The same order has to show in the top two rows of the list.
    QCOMPARE(chooser.recent(), (QStringList{QStringLiteral("nature"), QStringLiteral("vancouver")}));
    QCOMPARE(shownIds(chooser).mid(0, 2), chooser.recent());
    QCOMPARE(chooser.rowOf(QStringLiteral("nature")), 0);
    QCOMPARE(changed.count(), 2);
    // Choosing the same style again tells nobody.
    chooser.choose(QStringLiteral("nature"));
    QCOMPARE(changed.count(), 2);

    // Back to the citation formats: the recent styles stay on top.
    chooser.useCitationFormats();
    QCOMPARE(chooser.chosen(), QString());
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.last().at(0).toString(), QString());
    QCOMPARE(chooser.recent().size(), 2);

    // The next run starts with what this one left.
    JournalStyleChooser next;
    QSignalSpy nextChanged(&next, &JournalStyleChooser::chosenChanged);
    // The stored list holds an empty ID and a duplicate; both are dropped and the order of the
    // rest is kept, leaving "vancouver" and "apa". No styles have been set here, so the choice is
    // restored without waiting for them.
    next.restore(QStringLiteral("vancouver"),
                 {QStringLiteral("vancouver"), QString(), QStringLiteral("vancouver"), QStringLiteral("apa")});
    QCOMPARE(next.chosen(), QStringLiteral("vancouver"));
    QCOMPARE(next.recent(), (QStringList{QStringLiteral("vancouver"), QStringLiteral("apa")}));
    QCOMPARE(nextChanged.count(), 1);
    next.restore(QString(), {});
    QCOMPARE(next.chosen(), QString());
}

void TstJournalStyleOutput::recentList_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("first") << QStringList() << QStringLiteral("apa") << QStringList{QStringLiteral("apa")};
    QTest::newRow("moves to the front") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                                        << QStringLiteral("c")
                                        << QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
    QStringList full;
    for (int i = 0; i < JournalStyleChooser::kMaxRecent; ++i)
        full << QString::number(i);
    // A full list loses its last ID and gains the new one in front, so its length stays at
    // kMaxRecent.
    QStringList trimmed = full.mid(0, JournalStyleChooser::kMaxRecent - 1);
    trimmed.prepend(QStringLiteral("new"));
    QTest::newRow("oldest drops out") << full << QStringLiteral("new") << trimmed;
}

void TstJournalStyleOutput::recentList()
{
    QFETCH(QStringList, before);
    QFETCH(QString, id);
    QFETCH(QStringList, after);
    QCOMPARE(JournalStyleChooser::withRecent(before, id), after);
}

// Moves the folder and the store out of the helper object, which ends with this function; the
// temporary folder would otherwise be deleted while the store still needs it.
void TstJournalStyleOutput::init()
{
    test::SmallLibrary library(test::threeArticles());
    QVERIFY(library.store);
    m_dir = std::move(library.dir);
    m_store = std::move(library.store);
    m_formats = std::make_unique<FormatLibrary>();
    // One format, "Short", is all the library holds. Its template gives "Smith & Miller (1994)"
    // for two authors and "Jones (2001)" for one, with no line break at the end.
    m_formats->setContent(FormatFile::parse(u"a\r\nb\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\nc\r\n"
                                            u"{\r\nShort\r\n[Au1 & Au2 / Au1 et al.] ([Year])\r\n}\r\n"));
    m_output = std::make_unique<CitationOutput>(*m_formats, *m_store, m_status, m_port);
    m_port.clear();
}

void TstJournalStyleOutput::cleanup()
{
    // Released in reverse order of use: the output first, then what it was built on, and the
    // folder after the store. Resetting an empty pointer does nothing, so this also works after an
    // init() that stopped early.
    m_output.reset();
    m_formats.reset();
    m_store.reset();
    m_dir.reset();
    m_port.clear();
}

// Reports failure to the caller and does not skip by itself, because QSKIP returns from the
// function it stands in and the test would carry on.
bool TstJournalStyleOutput::loadStyle(const QString &id)
{
    auto style = installedStyle(id);
    if (!style)
        return false;
    m_output->setJournalStyle(std::move(style));
    return true;
}

void TstJournalStyleOutput::currentRecordInThreeForms()
{
    if (!loadStyle(QStringLiteral("apa")))
        QSKIP("the journal styles are not installed");
    QVERIFY(m_store->findNumber(1));
    m_output->copyCitationToClipboard();
    const QString plain = m_port.plainClipboard();
    // No separate call to format the record is needed: copying formats the current record and
    // leaves the same text in citationText().
    QCOMPARE(plain, m_output->citationText());
    QVERIFY2(plain.startsWith(QStringLiteral("Smith, J., & Miller, A. B. (1994). On sand. Journal of Geology, 39(10), "
                                             "101")),
             qPrintable(plain));
    QVERIFY(!plain.contains(u'<'));
    // The journal's name and volume in italics, kept in HTML and RTF.
    const QString html = m_port.htmlClipboard();
    // The issue number in brackets stays outside the italics, so the volume "39" is a run of its
    // own.
    QVERIFY2(html.contains(QStringLiteral("<i>Journal of Geology</i>, <i>39</i>(10)")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("csl-entry")));
    const QByteArray rtf = m_port.rtfClipboard();
    QVERIFY2(rtf.startsWith("{\\rtf1") && rtf.endsWith('}'), rtf.constData());
    QVERIFY2(rtf.contains("{\\i Journal of Geology}, {\\i 39}(10)"), rtf.constData());
    // Every RTF group that is opened has to be closed. Counting braces works because this citation
    // contains none of its own.
    QCOMPARE(rtf.count('{'), rtf.count('}'));

    // Edits not yet saved are cited, as with the formats.
    m_store->form().setText(Field::Title, QStringLiteral("On wet sand"));
    m_output->copyCitationToClipboard();
    QVERIFY(m_port.plainClipboard().contains(QStringLiteral("On wet sand.")));
}

void TstJournalStyleOutput::addToClipboardKeepsFormatting()
{
    if (!loadStyle(QStringLiteral("apa")))
        QSKIP("the journal styles are not installed");
    QVERIFY(m_store->findNumber(1));
    m_output->copyCitationToClipboard();
    const QString first = m_port.plainClipboard();
    QVERIFY(m_store->findNumber(2));
    m_output->addCitationToClipboard();
    QVERIFY(m_port.plainClipboard().startsWith(first + QStringLiteral("\r\nJones, C. (2001). On rock.")));
    QCOMPARE(m_port.htmlClipboard().count(QStringLiteral("<div class=\"csl-entry\">")), 2);
    // Two entries with journal and volume in italics make four; fewer would mean that adding the
    // second flattened the first.
    QCOMPARE(m_port.htmlClipboard().count(QStringLiteral("<i>")), 4);

    // Text another program put there is kept as a plain paragraph before the citation.
    m_port.setClipboard(QStringLiteral("notes <& more>"), QByteArray());
    // With no HTML on the clipboard, the HTML form is built from the plain text. Its special
    // characters have to be escaped, or "<&" would be read as markup. Record 2 is still the
    // current one.
    m_output->addCitationToClipboard();
    QVERIFY(m_port.plainClipboard().startsWith(QStringLiteral("notes <& more>\r\nJones")));
    QVERIFY2(m_port.htmlClipboard().contains(QStringLiteral("notes &#60;&#38; more&#62;")),
             qPrintable(m_port.htmlClipboard()));
    // An empty clipboard: the citation alone.
    m_port.setClipboard(QString(), QByteArray());
    m_output->addCitationToClipboard();
    QVERIFY(m_port.plainClipboard().startsWith(QStringLiteral("Jones")));
}

// Lists hold record numbers. The order {2, 1, 3} is neither numeric nor alphabetical by author, so
// list order and sorting by author give different results. Number 99 is not in the library and
// adds neither an entry nor a gap.
void TstJournalStyleOutput::listBecomesBibliography_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QList<qint32>>("list");
    QTest::addColumn<QStringList>("starts");
    // A numeric style numbers in the order of citation, which is the list's order.
    QTest::newRow("vancouver, list order")
        << QStringLiteral("vancouver") << QList<qint32>{2, 1, 3}
        << QStringList{QStringLiteral("1. Jones C."), QStringLiteral("2. Smith J, Miller AB."),
                       QStringLiteral("3. Adams D.")};
    // An author-date style sorts by author, whatever the list's order.
    QTest::newRow("apa, by author") << QStringLiteral("apa") << QList<qint32>{2, 1, 3}
                                    << QStringList{QStringLiteral("Adams, D. (2010)"),
                                                   QStringLiteral("Jones, C. (2001)"),
                                                   QStringLiteral("Smith, J., & Miller, A. B. (1994)")};
    QTest::newRow("missing record skipped") << QStringLiteral("apa") << QList<qint32>{99, 1}
                                            << QStringList{QStringLiteral("Smith, J., & Miller, A. B. (1994)")};
    QTest::newRow("empty list") << QStringLiteral("apa") << QList<qint32>{} << QStringList{};
}

void TstJournalStyleOutput::listBecomesBibliography()
{
    QFETCH(QString, style);
    QFETCH(QList<qint32>, list);
    QFETCH(QStringList, starts);
    if (!loadStyle(style))
        QSKIP("the journal styles are not installed");
    // Old contents are put there first so that the empty list proves something: it has to return 0
    // and leave no old text behind.
    m_port.setClipboard(QStringLiteral("old"), QByteArray("old"));
    QCOMPARE(m_output->copyListToClipboard(list), int(starts.size()));
    const QString plain = m_port.plainClipboard();
    // Splitting an empty string gives one empty line, not none, so the empty list needs its own
    // case.
    const QStringList lines = plain.isEmpty() ? QStringList() : plain.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(starts.at(i)), qPrintable(lines.at(i)));
    QCOMPARE(m_port.htmlClipboard().count(QStringLiteral("csl-entry")), starts.size());
    // A number in the margin stays on its entry's line when pasted.
    QVERIFY(!m_port.htmlClipboard().contains(QStringLiteral("csl-left-margin")));
    // The search also hits control words that merely begin with \par, such as \pard, so the output
    // may contain none of those beyond one mark per entry.
    QCOMPARE(m_port.rtfClipboard().count("\\par"), starts.size());
    // The same list walked again gives the same text.
    QCOMPARE(m_output->bibliographyText([&] {
        // Collects the records in list order and skips numbers that are not found, as the
        // clipboard copy does. findNumber() changes the current record, so the form is read
        // straight after it.
        std::vector<LiteratureRecord> records;
        for (const qint32 pnum : list)
            if (m_store->findNumber(pnum))
                records.push_back(m_store->form().record());
        return records;
    }()),
             plain);
}

void TstJournalStyleOutput::backToTheFormats()
{
    if (!loadStyle(QStringLiteral("vancouver")))
        QSKIP("the journal styles are not installed");
    QVERIFY(m_output->hasJournalStyle());
    QVERIFY(m_store->findNumber(1));
    m_output->formatCurrentRecord();
    // A numeric style numbers its entries, so even a single citation begins with "1. ".
    QVERIFY(m_output->citationText().startsWith(QStringLiteral("1. Smith J, Miller AB. On sand.")));
    // A null style is the way back to the formats.
    m_output->setJournalStyle(nullptr);
    QVERIFY(!m_output->hasJournalStyle());
    m_output->copyCitationToClipboard();
    QCOMPARE(m_port.plainClipboard(), QStringLiteral("Smith & Miller (1994)"));
    QCOMPARE(m_port.rtfClipboard(), RtfDocument::fromPlainText(QStringLiteral("Smith & Miller (1994)")));
    QCOMPARE(m_port.htmlClipboard(), QString());
    QCOMPARE(m_output->copyListToClipboard({2, 1}), 2);
    // The formats add no separator between records, and this template does not end in a line
    // break, so the citations run together. They keep the list's order: 2, then 1.
    QCOMPARE(m_port.plainClipboard(), QStringLiteral("Jones (2001)Smith & Miller (1994)"));
}

// The style is loaded first but set later, since the panel has to show the plain format before the
// change. After that the test does not format again: setting or removing the style must refresh
// the open panel's text by itself.
void TstJournalStyleOutput::printPanelFollowsTheStyle()
{
    auto style = installedStyle(QStringLiteral("apa"));
    if (!style)
        QSKIP("the journal styles are not installed");
    PrintPanelState panel(*m_formats, *m_output);
    QSignalSpy redraws(&panel, &PrintPanelState::redrawRequested);
    QVERIFY(m_store->findNumber(2));
    panel.showForCurrentRecord();
    QCOMPARE(m_output->citationText(), QStringLiteral("Jones (2001)"));
    m_output->setJournalStyle(std::move(style));
    QVERIFY(m_output->citationText().startsWith(QStringLiteral("Jones, C. (2001). On rock.")));
    // The spy was connected before the panel was shown, so the count covers showing it as well as
    // setting the style.
    QCOMPARE(redraws.count(), 2);
    m_output->setJournalStyle(nullptr);
    QCOMPARE(m_output->citationText(), QStringLiteral("Jones (2001)"));
}

namespace {
// Turns the runs into text that can be compared: four marks for italic, bold, small caps and
// raised or lowered, then a colon and the words covered. An italic volume reads "i---:39". Runs
// are joined by "|", and text outside any run is left out, so plain text gives an empty string.
QString describeLooks(const StyledText &styled)
{
    QStringList out;
    for (const CslWriter::Run &r : styled.looks) {
        QString flags;
        flags += r.italic ? u'i' : u'-';
        flags += r.bold ? u'b' : u'-';
        flags += r.smallCaps ? u'c' : u'-';
        flags += r.align == CslFormat::Sup ? u'^' : r.align == CslFormat::Sub ? u'_' : u'-';
        out << flags + u':' + styled.text.mid(r.start, r.length);
    }
    return out.join(u'|');
}
} // namespace

// Runs are expected in the order of the text. In the second row the bold run is the year, "1994",
// between the italic journal and the italic volume.
void TstJournalStyleOutput::printedEntryKeepsItsLooks_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("looks");
    // The journal and the volume in italics, as on the clipboard.
    QTest::newRow("apa") << QStringLiteral("apa") << QStringLiteral("i---:Journal of Geology|i---:39");
    // Bold volume and italic journal.
    QTest::newRow("american-chemical-society")
        << QStringLiteral("american-chemical-society") << QStringLiteral("i---:Journal of Geology|-b--:1994|i---:39");
}

void TstJournalStyleOutput::printedEntryKeepsItsLooks()
{
    QFETCH(QString, style);
    QFETCH(QString, looks);
    if (!loadStyle(style))
        QSKIP("the journal styles are not installed");
    QVERIFY(m_store->findNumber(1));
    m_output->formatCurrentRecord();
    const QString plain = m_output->citationText();
    // Ordinary formatting leaves the looks empty; the call for printing fills them without
    // changing a word.
    QVERIFY(m_output->citationLooks().isEmpty());
    m_output->formatCurrentRecordForPrint();
    // The same words, with the looks beside them.
    QCOMPARE(m_output->citationText(), plain);
    QCOMPARE(describeLooks({m_output->citationText(), m_output->citationLooks()}), looks);
    // A text put there by hand has no looks.
    m_output->setCitationText(QStringLiteral("typed"));
    QVERIFY(m_output->citationLooks().isEmpty());

    // A printed list: each entry's looks in its own line.
    std::vector<LiteratureRecord> records;
    for (const qint32 pnum : {1, 2})
        if (m_store->findNumber(pnum))
            records.push_back(m_store->form().record());
    const StyledText list = m_output->styledBibliography(records);
    const QList<StyledText> lines = list.lines();
    QCOMPARE(lines.size(), 2);
    // Compares just the first run, the part of the expected looks before the first "|". Year and
    // volume differ between the two records, but both have the journal's name in italics.
    for (const StyledText &line : lines)
        QVERIFY2(describeLooks(line).startsWith(looks.section(u'|', 0, 0)), qPrintable(describeLooks(line)));
    QCOMPARE(list.text, m_output->bibliographyText(records));
}

void TstJournalStyleOutput::styledTextLines()
{
    CslWriter::Run italic;
    italic.italic = true;
    CslWriter::Run a = italic, b = italic;
    // Start and length count within the line: 2 and 3 pick "abc" out of "x abc y".
    a.start = 2, a.length = 3;
    b.start = 0, b.length = 2;
    const StyledText joined =
        StyledText::joinLines({QStringLiteral("x abc y"), QString(), QStringLiteral("de")}, {{a}, {}, {b}});
    QCOMPARE(joined.text, QStringLiteral("x abc y\r\n\r\nde"));
    // Joining has to shift the runs. The first line has 7 characters, and two line breaks of 2
    // each follow around the empty line, so "de" now starts at 11.
    QCOMPARE(describeLooks(joined), QStringLiteral("i---:abc|i---:de"));
    const QList<StyledText> lines = joined.lines();
    // The empty line is kept as a line of its own, and the split moves the starts back to count
    // from their own line.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(describeLooks(lines.at(0)), QStringLiteral("i---:abc"));
    QVERIFY(lines.at(1).text.isEmpty() && lines.at(1).looks.isEmpty());
    QCOMPARE(describeLooks(lines.at(2)), QStringLiteral("i---:de"));
    // A text put together again: lines known by their words get their looks back, wherever
    // they stand and whatever ends them; other lines stay plain.
    const StyledText again = StyledText::fromLines(QStringLiteral("typed\nde\rx abc y"), [&](const QString &line) {
        // The lookup goes by the words of a line, not by its position, so the lines can come in
        // another order than before.
        for (const StyledText &known : lines)
            if (known.text == line)
                return known.looks;
        return QList<CslWriter::Run>();
    });
    QCOMPARE(describeLooks(again), QStringLiteral("i---:de|i---:abc"));
    // A lone "\n" or "\r" counts as one character. "typed" and its break take 0 to 5, so "de"
    // starts at 6; its "\r" is at 8, the last line starts at 9 and "abc" at 11.
    QCOMPARE(again.looks.at(0).start, 6);
    QCOMPARE(again.looks.at(1).start, 11);
}

QTEST_GUILESS_MAIN(TstJournalStyleOutput)
#include "tst_journalstyleoutput.moc"
