/*
 * Feeds short lists of lines straight into each line reader, without a file or FileImport, and
 * compares the records that come out. A reader takes lines through addLine() and learns of the end
 * through finish(). The Transcript passed to it keeps what it hands over: finished records in
 * stored, the record left for the user in inForm, and the messages. The readers differ in this
 * last step: the Medlars and Www examples store their final record, while the others leave it in
 * the form.
 */
#include "ExchangeTestSupport.h"
#include "exchange/AsciiReader.h"
#include "exchange/BaReader.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/FieldFormatReader.h"
#include "exchange/MedlarsReader.h"
#include "exchange/MedlineReader.h"
#include "exchange/WwwReader.h"

#include <QtTest>

using namespace zitavo;
using namespace zitavo::test;

// The worked examples of each reader, fed line by line, and the way each hands its records over.
class TstImportReaders : public QObject {
    Q_OBJECT
private slots:
    void medlineExample();
    void medlineRecordsAndLastInForm();
    void baExample();
    void fieldFormatExample();
    void fieldFormatModes();
    void fieldFormatFailureBeeps();
    void asciiExample();
    void asciiWholeBlocks();
    void medlarsExample();
    void wwwExample();
    void wwwFileEndsInsideBlock();
};

namespace {
// The lines carry no line ends. finish() has to come after the last line, since the readers hand
// over their final record at the end of the input.
void feed(ImportReader &reader, const QStringList &lines)
{
    for (const QString &line : lines)
        reader.addLine(line);
    reader.finish();
}
} // namespace

// A single record is never followed by another title, so nothing is stored and it stays in the
// form.
void TstImportReaders::medlineExample()
{
    Transcript t;
    MedlineReader reader(t, t);
    feed(reader, {"TI: Effects of X on Y.", "AU: Smith-JA; Jones-B", "SO: J-Biol-Chem. 1995; 270(9): 4567-72",
                  "PY: 1995", "MESH: Animals", "MJME: Rats", "AB: A short abstract."});
    QVERIFY(t.stored.isEmpty());
    QCOMPARE(t.leftInForm, 1);
    QVERIFY(t.inFormHasLines);
    // The arguments of makeRecord() are title, author, source, year, issue, pages, keywords and
    // abstract. The source line is cut at its point, semicolon and colon, "Smith-JA" becomes
    // "Smith, J.A.", and the two keyword lines are joined.
    QCOMPARE(t.inForm, makeRecord("Effects of X on Y.", "Smith, J.A., Jones, B.", "J-Biol-Chem", "1995", "270(9)",
                                  "4567-72", "Animals; Rats", "A short abstract."));
    QVERIFY(t.messageTexts().isEmpty());
}

// Each title after the first stores the record before it, so three titles give two stored records
// and one in the form.
void TstImportReaders::medlineRecordsAndLastInForm()
{
    Transcript t;
    MedlineReader reader(t, t);
    feed(reader, {"AU: Before-A", "TI: One", "AU: A-B", "AU: C-D", "TI: Two", "SO: Nature 1995; 12: 5-9", "TI: Three",
                  "MIME: A", "MESH: B", "PY: 2001"});
    QCOMPARE(t.stored.size(), 2);
    // The author line before the first title leaves no trace, and of two author lines in one
    // record the later one wins.
    QCOMPARE(t.stored[0].fields, makeRecord("One", "C, D.", "", "", "", "", "", "").fields);
    // A source without a point: one message, the source stays, the year is cut from the text less its first character.
    LiteratureRecord two = makeRecord("Two", "", "", "atur", "12", "5-9", "", "");
    QCOMPARE(t.stored[1].fields, two.fields);
    QCOMPARE(t.messageTexts(), QStringList{ExchangeMessages::uploadError});
    // The PY line leaves the year empty: in these examples this reader has the year from the
    // source line only.
    QCOMPARE(t.inForm, makeRecord("Three", "", "", "", "", "", "A; B", ""));
}

void TstImportReaders::baExample()
{
    Transcript t;
    BaReader reader(t, t);
    feed(reader, {"TI: First", "PY: 1995", "AU: Smith-J-A; Jones-B", "SO: J BIOL CHEM 270(9):4567-4572", "DE: A",
                  "DE: B", "AB: Text.", "TI: Second", "AU: X-Y", "AU: Lee-K", "SO: 12:5-9", "PY: 2001"});
    QCOMPARE(t.stored.size(), 1);
    // Here the source is cut at the blank before the issue and at the colon, and the year comes
    // from the PY line.
    QCOMPARE(t.stored[0].fields, makeRecord("First", "Smith, J.A., Jones, B.", "J BIOL CHEM", "1995", "270(9)",
                                            "4567-4572", "A; B", "Text.")
                                     .fields);
    // The blank before the issue lies in the tag: issue and pages are set, the source fails.
    QCOMPARE(t.inForm, makeRecord("Second", "Lee, K.", "", "2001", "12", "5-9", "", ""));
    QCOMPARE(t.messageTexts(), QStringList{ExchangeMessages::uploadError});
}

void TstImportReaders::fieldFormatExample()
{
    Transcript t;
    FieldFormatReader reader(FieldTags(), t, t, t);
    feed(reader, {"TI: A title", "MESH: Rats", "SO: J-Biol-Chem. 1995; 270(9): 4567-72"});
    // The default tags end at the colon, so the blank after it stays in the title, source and
    // keywords. Year, issue and pages are cut out of the source line without it.
    QCOMPARE(t.inForm, makeRecord(" A title", "", " J-Biol-Chem", "1995", "270(9)", "4567-72", " Rats", ""));
    QCOMPARE(t.beeps(), 0);
}

void TstImportReaders::fieldFormatModes()
{
    // The same lines go through two modes, so the differences below come from the mode alone.
    const QStringList lines{"TL: shelf", "TI: T",     "SO: NATURE 12:5-9", "PY: 1990", "IS: 7",
                            "PA: 1-2",   "TL: box 3", "AU: A-B",           "AB: x"};
    FieldTags tags;
    // With the blank made part of each tag, the values come out without a leading one.
    for (QString &tag : tags.tags)
        tag += u' ';

    // The source line is taken whole, and issue, pages and storage come from the lines of their
    // own.
    tags.mode = SourceMode::ExtraFields;
    Transcript extra;
    FieldFormatReader extraReader(tags, extra, extra, extra);
    feed(extraReader, lines);
    // The storage line before the first title belongs to no record.
    QCOMPARE(extra.inForm, makeRecord("T", "A-B", "NATURE 12:5-9", "1990", "7", "1-2", "", "x", "box 3"));

    // Now the source line itself is cut into "NATURE", "12" and "5-9". The IS, PA and TL lines
    // have no effect.
    tags.mode = SourceMode::BaLike;
    Transcript ba;
    FieldFormatReader baReader(tags, ba, ba, ba);
    feed(baReader, lines);
    QCOMPARE(ba.inForm, makeRecord("T", "A-B", "NATURE", "1990", "12", "5-9", "", "x"));

    tags.mode = SourceMode::MedlineLike;
    Transcript medline;
    FieldFormatReader medlineReader(tags, medline, medline, medline);
    feed(medlineReader, {"TI: T", "SO: J. 2000; 1: 2", "PY: 1999"});
    // The source line holds the year 2000, but the PY line after it makes it 1999.
    QCOMPARE(medline.inForm, makeRecord("T", "", "J", "1999", "1", "2", "", ""));

    // An empty title tag matches every line: each line begins a record and is read by the other tags too.
    FieldTags emptyTitle;
    emptyTitle.tags[FieldTags::TitleBox].clear();
    Transcript each;
    FieldFormatReader eachReader(emptyTitle, each, each, each);
    feed(eachReader, {"AU: A", "AB: B"});
    // The second line begins a new record and so stores the first. "AU: A" is there both the whole
    // title and, read by the author tag, the author " A".
    QCOMPARE(each.stored.size(), 1);
    QCOMPARE(each.stored[0].fields, makeRecord("AU: A", " A", "", "", "", "", "", "").fields);
    QCOMPARE(each.inForm, makeRecord("AB: B", "", "", "", "", "", "", " B"));
}

void TstImportReaders::fieldFormatFailureBeeps()
{
    Transcript t;
    FieldFormatReader reader(FieldTags(), t, t, t);
    feed(reader, {"SO: before any title", "TI: T", "SO: no point and no blank", "SO:"});
    // Each failing step beeps, then reports; the fields keep what they had.
    const QStringList expected{
        "{\"Beep\":true}",
        QStringLiteral("{\"Message\":\"%1\",\"Title\":\"Zitavo\"}").arg(ExchangeMessages::uploadError),
        "{\"Beep\":true}",
        QStringLiteral("{\"Message\":\"%1\",\"Title\":\"Zitavo\"}").arg(ExchangeMessages::uploadError),
        "{\"Beep\":true}",
        QStringLiteral("{\"Message\":\"%1\",\"Title\":\"Zitavo\"}").arg(ExchangeMessages::uploadError),
    };
    // Only the first six entries are compared; the count of beeps below shows that no further
    // failure follows them.
    QCOMPARE(t.lines.mid(0, 6), expected);
    QCOMPARE(t.inForm[Field::Source], QString());
    QCOMPARE(t.inForm[Field::Issue], QString());
    QCOMPARE(t.inForm[Field::Year], QString());
    QCOMPARE(t.beeps(), 3);
}

void TstImportReaders::asciiExample()
{
    LineMapping mapping;
    // The mapping gives one record every three lines. The line mapped to "Empty Line" is passed
    // over even when it holds text, as "x" and "y" do here.
    QVERIFY(LineMapping::fromNames({"Title", "Author", "Empty Line"}, mapping));
    Transcript t;
    AsciiReader reader(mapping, t);
    feed(reader, {"T1", "A1", "x", "T2", "A2", "y", "T3"});
    QCOMPARE(t.stored.size(), 2);
    // The whole record is compared here, not just its fields, so pnum has to be set to 1 by hand.
    QCOMPARE(t.stored[0], [] {
        LiteratureRecord r = makeRecord("T1", "A1", "", "", "", "", "", "");
        r.pnum = 1;
        return r;
    }());
    QCOMPARE(t.stored[1].fields, makeRecord("T2", "A2", "", "", "", "", "", "").fields);
    // Seven lines are two blocks and one line more, so the third record is left in the form with
    // only a title.
    QCOMPARE(t.inForm, makeRecord("T3", "", "", "", "", "", "", ""));
    QVERIFY(t.inFormHasLines);
    // One count is reported for each title line, the unfinished third record included.
    QCOMPARE(t.titleCounts, (QList<qint64>{1, 2, 3}));
}

// Four lines fill a mapping of two lines exactly twice, the case where no line is left over for
// the form.
void TstImportReaders::asciiWholeBlocks()
{
    LineMapping mapping;
    QVERIFY(LineMapping::fromNames({"Author", "Empty Line"}, mapping));
    Transcript t;
    AsciiReader reader(mapping, t);
    feed(reader, {"A1", "x", "A2", "y"});
    QCOMPARE(t.stored.size(), 2);
    // The file ends with a whole block: a new empty record is in the form, with no line of the file.
    QCOMPARE(t.leftInForm, 1);
    QVERIFY(!t.inFormHasLines);
    QCOMPARE(t.inForm, LiteratureRecord());
    // No title in the mapping: the record panel is not touched.
    QVERIFY(t.titleCounts.isEmpty());
}

void TstImportReaders::medlarsExample()
{
    Transcript t;
    MedlarsReader reader(t, t);
    feed(reader, {"TI  - Effects of X on Y.", "AU  - Smith JA", "AU  - Jones B", "DP  - 1995 Mar", "TA  - J Biol Chem",
                  "PG  - 4567-72", "VI  - 270", "MH  - Animals", "MH  - Rats", "AB  - First part of the abstract",
                  "      and its second part."});
    QCOMPARE(t.stored.size(), 1);
    // Names and date are taken as written, and several author or keyword lines are joined by a
    // comma. The second abstract line loses its leading blanks and is added without one, hence
    // "abstractand".
    QCOMPARE(t.stored[0].fields,
             makeRecord("Effects of X on Y.", "Smith JA, Jones B", "J Biol Chem", "1995 Mar", "270", "4567-72",
                        "Animals, Rats", "First part of the abstractand its second part.")
                 .fields);
    QCOMPARE(t.leftInForm, 0);
    QVERIFY(t.messageTexts().isEmpty());

    Transcript none;
    MedlarsReader noAuthors(none, none);
    // An author tag with nothing behind it counts as no author. The title alone does not make a
    // record, so the closing message is notMedlars.
    feed(noAuthors, {"TI  - A title", "AU  - "});
    QVERIFY(none.stored.isEmpty());
    QCOMPARE(none.messageTexts(), QStringList{ExchangeMessages::notMedlars});
}

void TstImportReaders::wwwExample()
{
    Transcript t;
    WwwReader reader(t, t);
    feed(reader, {"<H1>Effects of X", "on Y.", "</H1><H2>Smith J, Jones B", "</H2><P>", "<P><I>",
                  "<I>J Biol Chem 1995;270:4567-72</I>", "<B>Abstract</B>", "The abstract text.",
                  "<P><B>Mesh Headings:</B><P>", "<DD>Animals<BR>", "<DD>Rats<BR>"});
    QCOMPARE(t.stored.size(), 1);
    // The title runs over two lines that are joined without a blank, hence "Xon". The source stays
    // in one piece, so year, issue and pages are empty.
    QCOMPARE(t.stored[0].fields, makeRecord("Effects of Xon Y.", "Smith J, Jones B", "J Biol Chem 1995;270:4567-72", "",
                                            "", "", "Animals, Rats", "The abstract text.")
                                     .fields);
    QVERIFY(t.messageTexts().isEmpty());
}

void TstImportReaders::wwwFileEndsInsideBlock()
{
    // Without the Mesh Headings line the abstract takes every line to the end, keywords included.
    Transcript t;
    WwwReader reader(t, t);
    // There is no title here, yet the record is stored, as it has an author.
    feed(reader, {"</H1><H2>Smith J", "</H2><P>", "<B>Abstract</B>", "Text", "<DD>Rats<BR>"});
    QCOMPARE(t.stored.size(), 1);
    QCOMPARE(t.stored[0][Field::Abstract], QStringLiteral("Text<DD>Rats<BR>"));
    // The last line is still tested for a keyword, as the file ended inside the block.
    QCOMPARE(t.stored[0][Field::Keywords], QStringLiteral("Rats"));

    Transcript none;
    WwwReader noAuthors(none, none);
    // This <H2> has no </H1> before it, unlike the author lines above, and the keyword alone is
    // not enough for a record.
    feed(noAuthors, {"<H2>Smith", "</H2><P>", "<DD>Rats<BR>"});
    QVERIFY(none.stored.isEmpty());
    QCOMPARE(none.messageTexts(), QStringList{ExchangeMessages::notHtm});
}

// Defines main() for this test class, so the two test sources have to be built as separate
// programs.
QTEST_GUILESS_MAIN(TstImportReaders)
#include "tst_importreaders.moc"
