/*
 * Pins down the text rules that turn bibliography layouts into record fields and back, working on
 * strings in memory with no file and no window. A slot whose name ends in "_data" fills a table,
 * and Qt Test then runs the slot without that ending once per row, fetching the columns by name.
 * The remaining slots hold their cases in the body. Malformed input has exact expected results
 * too, so a change in how a rule cuts broken text shows up as a failing row. State matters in the
 * line mapping and in the BibTeX key writer, where later checks build on earlier calls.
 */
#include "exchange/BaConversion.h"
#include "exchange/BibtexExport.h"
#include "exchange/BibtexReader.h"
#include "exchange/LatexText.h"
#include "exchange/FieldTags.h"
#include "exchange/LineMapping.h"
#include "exchange/MedlineConversion.h"
#include "library/PersonName.h"
#include "library/ReferenceParts.h"

#include <QtTest>

using namespace zitavo;

// QTest::addColumn and QTEST store cells in QVariant, which needs this type registered as a
// metatype. The macro specialises a template of Qt, so it has to stand at global scope, outside
// the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// A part as the tables write it: "-" for a part that was not given.
std::optional<QString> part(const char *text)
{
    // Wrapping the pointer in QByteArray compares the characters; comparing two char pointers
    // would compare addresses. As a consequence a table cannot expect a part whose text is a
    // single hyphen.
    if (QByteArray(text) == "-")
        return std::nullopt;
    // part("") is a present but empty text, which is not equal to a missing part. The "empty" row
    // of medlineSource_data() relies on that difference.
    return QString::fromUtf8(text);
}
} // namespace

// The text rules of the MEDLINE and Biological Abstracts layouts and the import settings.
class TstExchangeRules : public QObject {
    Q_OBJECT
private slots:
    void medlineAuthors_data();
    void medlineAuthors();
    void medlineSource_data();
    void medlineSource();
    void medlineAuthorsExported_data();
    void medlineAuthorsExported();
    void medlineSourceExported_data();
    void medlineSourceExported();
    void baAuthors_data();
    void baAuthors();
    void baSource_data();
    void baSource();
    void longTextsStayLinear();
    void lineMappingChoices();
    void lineMappingFromNames();
    void fieldTagDefaults();
    void personNames_data();
    void personNames();
    void splitAuthors();
    void referenceParts();
    void latexDecode_data();
    void latexDecode();
    void latexEscapeReadsBack();
    void bibtexKeys();
};

void TstExchangeRules::medlineAuthors_data()
{
    // The column names and types must match the QFETCH calls in medlineAuthors(), and the order of
    // the columns is the order of the values streamed into a row. A mismatch is found at run time,
    // not by the compiler.
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // The hyphen before the initials becomes ", ", each initial gets a point and "; " between
    // authors becomes ", ". So "Smith-JA" turns into "Smith, J.A." and the comma then serves both
    // inside and between names.
    QTest::newRow("two authors") << "Smith-JA; Jones-B"
                                 << "Smith, J.A., Jones, B.";
    QTest::newRow("one author") << "McDonald-J"
                                << "McDonald, J.";
    // Just the hyphen in front of the initials is replaced; the one inside the surname stays.
    QTest::newRow("double surname") << "Smith-Jones-JA; Lee-K"
                                    << "Smith-Jones, J.A., Lee, K.";
    // Without a hyphen nothing marks where the surname ends, so its capital S gets a point like
    // the initials do.
    QTest::newRow("no hyphen") << "Smith JA"
                               << "S.mith J.A.";
    QTest::newRow("empty") << ""
                           << "";
    // Ä stays without a point while B gets one: this rule knows the plain Latin letters, unlike
    // PersonName, which the tables further down expect to handle "Å".
    QTest::newRow("only a-z get points") << QString::fromUtf8("Über-ÄB") << QString::fromUtf8("Über, ÄB.");
}

void TstExchangeRules::medlineAuthors()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(convertMedlineAuthors(in), out);
}

void TstExchangeRules::medlineSource_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("source");
    QTest::addColumn<std::optional<QString>>("year");
    QTest::addColumn<std::optional<QString>>("issue");
    QTest::addColumn<std::optional<QString>>("page");
    QTest::addColumn<int>("failures");
    // The source ends at the point, the year is four characters, the issue lies between semicolon
    // and colon, and the page follows the colon. The last column counts the parts that could not
    // be found.
    QTest::newRow("journal") << "J-Biol-Chem. 1995; 270(9): 4567-72" << part("J-Biol-Chem") << part("1995")
                             << part("270(9)") << part("4567-72") << 0;
    // The month is passed over because the year is cut by length and the issue is looked for after
    // the semicolon.
    QTest::newRow("year with month") << "Nature. 1995 Mar; 12: 5-9" << part("Nature") << part("1995") << part("12")
                                     << part("5-9") << 0;
    // The issue runs to the next blank and loses its last character, which is normally the colon:
    // "270(9):" gives "270(9)". Here the blank comes early, so "267(6" gives "267(" and still
    // counts as no failure.
    QTest::newRow("issue with blank") << "Am-J-Physiol. 1994; 267(6 Pt 2): H2266-74" << part("Am-J-Physiol")
                                      << part("1994") << part("267(") << part("H2266-74") << 0;
    // The missing point costs the source and one failure, but the year is cut all the same: four
    // characters from index 1 of the text, "atur".
    QTest::newRow("no point") << "Nature 1995; 12: 5-9" << part("-") << part("atur") << part("12") << part("5-9") << 1;
    // With no semicolon the issue comes from inside the year, "995" less its last character, and
    // no failure is counted. A failure count of 0 therefore does not prove that the layout was
    // respected.
    QTest::newRow("no semicolon") << "Nature. 1995 12: 5-9" << part("Nature") << part("1995") << part("99")
                                  << part("5-9") << 0;
    // The year starts two places after the point, leaving room for a blank. With no blank there,
    // the cut begins at the second digit and takes the semicolon along.
    QTest::newRow("no blank") << "Nature.1995;12:5-9" << part("Nature") << part("995;") << part("-") << part(":5-9")
                              << 1;
    // One blank after the semicolon is expected. The second one ends the issue before it has
    // begun, so the issue is missing while the page is still found.
    QTest::newRow("blank first after semicolon")
        << "X. 1995;  12: 5" << part("X") << part("1995") << part("-") << part("5") << 1;
    // Source and issue are missing and make up the two failures; year and page are present but
    // empty and do not count.
    QTest::newRow("empty") << "" << part("-") << part("") << part("-") << part("") << 2;
    QTest::newRow("greek kept") << QString::fromUtf8("NF-κB Res. 2001; 3: 1-2") << part("NF-κB Res") << part("2001")
                                << part("3") << part("1-2") << 0;
}

void TstExchangeRules::medlineSource()
{
    QFETCH(QString, text);
    const SourceParts parts = splitMedlineSource(text);
    // QTEST compares with the cell of the named column in the current row, so no QFETCH is needed
    // for the expected values.
    QTEST(parts.source, "source");
    QTEST(parts.year, "year");
    QTEST(parts.issue, "issue");
    QTEST(parts.page, "page");
    QTEST(parts.failures, "failures");
}

void TstExchangeRules::medlineAuthorsExported_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Points are removed, and the commas are taken in turn: the first joins surname and initials
    // with a hyphen, the next one separates authors.
    QTest::newRow("commas") << "Smith, J.A., Jones, B."
                            << "Smith-JA; Jones-B";
    QTest::newRow("semicolon between") << "Smith, J.A.; Jones, B."
                                       << "Smith-JA; Jones-B";
    // Taking commas in turn means that an author without initials shifts the pairing: "Jones"
    // lands in the place of Smith's initials and "B" stands as an author.
    QTest::newRow("author without initials") << "Smith, Jones, B."
                                             << "Smith-Jones; B";
    // The comma is replaced together with the character after it, normally a blank. Here that
    // character is the J, so "A" is all that is left of the initials.
    QTest::newRow("no blank after comma") << "Smith,J.A."
                                          << "Smith-A";
    QTest::newRow("comma at the end") << "Smith,"
                                      << "Smith-";
    QTest::newRow("empty") << ""
                           << "";
}

void TstExchangeRules::medlineAuthorsExported()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // Only the "commas" row is read back below. "Smith, J.A.; Jones, B." exports to the same text,
    // so reading it back would give a comma where the semicolon was.
    QCOMPARE(exportMedlineAuthors(in), out);
    // What the export writes, the import reads back.
    if (QTest::currentDataTag() == QByteArray("commas"))
        QCOMPARE(convertMedlineAuthors(out), in);
}

void TstExchangeRules::medlineSourceExported_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // A point and the blank after it become one hyphen, and the point at the end is dropped, since
    // the source line adds its own point after the name.
    QTest::newRow("points and blanks") << "J. Biol. Chem."
                                       << "J-Biol-Chem";
    QTest::newRow("points only") << "Proc.Natl.Acad.Sci."
                                 << "Proc-Natl-Acad-Sci";
    QTest::newRow("no point") << "Nature"
                              << "Nature";
    QTest::newRow("last point dropped") << "Nature."
                                        << "Nature";
    // The point takes one blank with it; the second blank survives behind the hyphen.
    QTest::newRow("point and two blanks") << "A.  B"
                                          << "A- B";
    QTest::newRow("empty") << ""
                           << "";
}

void TstExchangeRules::medlineSourceExported()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(exportMedlineSource(in), out);
}

void TstExchangeRules::baAuthors_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // This layout puts a hyphen before each initial, so "Smith-J-A" becomes "Smith, J.A.", whereas
    // the MEDLINE layout writes "Smith-JA".
    QTest::newRow("initials apart") << "Smith-J-A; Jones-B"
                                    << "Smith, J.A., Jones, B.";
    QTest::newRow("single initials") << "Smith-J; Jones-B"
                                     << "Smith, J., Jones, B.";
    // "Smith-JA" fits no pattern here and stays as it is, together with its semicolon. The author
    // after it is still converted.
    QTest::newRow("initials together") << "Smith-JA; Jones-B"
                                       << "Smith-JA; Jones, B.";
    QTest::newRow("one author") << "Smith-B"
                                << "Smith, B.";
    // The first pattern uses up the hyphen that the second initial would need.
    QTest::newRow("three initials") << "Lee-K-L-M"
                                    << "Lee, K.L, M.";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no pattern") << "Smith"
                                << "Smith";
}

void TstExchangeRules::baAuthors()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(convertBaAuthors(in), out);
}

void TstExchangeRules::baSource_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<std::optional<QString>>("source");
    QTest::addColumn<std::optional<QString>>("issue");
    QTest::addColumn<std::optional<QString>>("page");
    QTest::addColumn<int>("failures");
    // The start counts from 1: in "SO: J BIOL CHEM" position 5 is the J. The last word before the
    // colon is the issue, what lies between the start and that word is the source, and the page
    // follows the colon.
    QTest::newRow("journal") << "SO: J BIOL CHEM 270(9):4567-4572" << 5 << part("J BIOL CHEM") << part("270(9)")
                             << part("4567-4572") << 0;
    QTest::newRow("short") << "SO: NATURE 12:5-9" << 5 << part("NATURE") << part("12") << part("5-9") << 0;
    // The colon of the tag itself is the one found, so the rest of the line, blank included,
    // becomes the page. Source and issue are missing without being counted as failures.
    QTest::newRow("no colon after the tag") << "SO: NATURE" << 5 << part("-") << part("-") << part(" NATURE") << 0;
    // No text is left between the start and the issue, so the source is missing, and this time it
    // does count as a failure.
    QTest::newRow("blank before the source start") << "SO: 12:5-9" << 5 << part("-") << part("12") << part("5-9") << 1;
    // The issue ends at the first colon of the last word, and the second colon stays in the page.
    QTest::newRow("second colon in the last word")
        << "SO: J 12:5:9" << 5 << part("J") << part("12") << part("5:9") << 0;
    // Start 4 points at the blank after "SO:", and that blank is kept because the source is not
    // trimmed.
    QTest::newRow("source keeps the blank after a short tag")
        << "SO: NATURE 12:5-9" << 4 << part(" NATURE") << part("12") << part("5-9") << 0;
    // Lines too short to hold anything give three missing parts and no failure, so blank lines
    // raise no complaint.
    QTest::newRow("empty") << "" << 5 << part("-") << part("-") << part("-") << 0;
    QTest::newRow("two characters") << "SO" << 5 << part("-") << part("-") << part("-") << 0;
}

void TstExchangeRules::baSource()
{
    QFETCH(QString, line);
    QFETCH(int, start);
    const SourceParts parts = splitBaSource(line, start);
    QTEST(parts.source, "source");
    QTEST(parts.issue, "issue");
    QTEST(parts.page, "page");
    QTEST(parts.failures, "failures");
    // The BA source line yields no year, whichever row is run.
    QVERIFY(!parts.year);
}

void TstExchangeRules::longTextsStayLinear()
{
    // A line of a megabyte full of patterns: each rule must walk it once, not once per pattern.
    QString baAuthors;
    QString medlineAuthors;
    QString colons;
    // This builds about 800,000, 700,000 and 300,000 characters. No time limit is asserted: a rule
    // that rescans the text for each match would reveal itself by a run that takes far too long.
    for (int i = 0; i < 100000; ++i) {
        baAuthors += QStringLiteral("Ab-C-D; ");
        medlineAuthors += QStringLiteral("Ab-CD; ");
        colons += QStringLiteral(":1 ");
    }
    const QString ba = convertBaAuthors(baAuthors);
    // Comparing the beginning is enough to show that the rule was applied; the length of the input
    // is what puts the cost to the test.
    QVERIFY(ba.startsWith(QStringLiteral("Ab, C.D., Ab, C.D.,")));
    const QString medline = convertMedlineAuthors(medlineAuthors);
    QVERIFY(medline.startsWith(QStringLiteral("Ab, C.D., Ab, C.D.,")));
    QCOMPARE(exportMedlineAuthors(medline).left(20), QStringLiteral("Ab-CD; Ab-CD; Ab-CD;"));
    // The expected issue is present but empty, not missing. The explicit optional around an empty
    // QString keeps those two apart.
    QCOMPARE(splitBaSource(QStringLiteral("SO: ") + colons, 5).issue, std::optional<QString>(QString()));
}

void TstExchangeRules::lineMappingChoices()
{
    // Nine fields and six copies of "Empty Line" make the fifteen choices. The order of the nine
    // matters: the ASCII round trip maps the lines of a record by it.
    const QStringList choices = LineMapping::initialChoices();
    QCOMPARE(choices.size(), 15);
    QCOMPARE(choices.mid(0, 9),
             (QStringList{"Title", "Author", "Source", "Issue", "Page", "Year", "Abstract", "Keywords", "Storage"}));
    QCOMPARE(choices.count("Empty Line"), 6);

    LineMapping m;
    QCOMPARE(m.mappingBoxText(), QStringLiteral("---?\?\?--->"));
    // append() returns false and adds nothing when a choice is used up: a field can be taken once,
    // "Empty Line" six times.
    QVERIFY(m.append("Title"));
    QVERIFY(!m.append("Title"));
    for (int i = 0; i < 6; ++i)
        QVERIFY(m.append("Empty Line"));
    QVERIFY(!m.append("Empty Line"));
    // "PNum" is refused because it is not among the choices, not because it was already taken.
    QVERIFY(!m.append("PNum"));
    // One title and six empty lines; the three refused calls left no trace.
    QCOMPARE(m.size(), 7);
    QCOMPARE(m.fieldAt(0), std::optional<Field>(Field::Title));
    // Index 1 is a valid entry, an empty line. No field is the answer for a line to be skipped.
    QCOMPARE(m.fieldAt(1), std::optional<Field>());
    // Clearing also gives the used choices back, otherwise "Empty Line" would be refused here
    // after its six uses.
    m.clear();
    QVERIFY(m.append("Author"));
    QVERIFY(m.append("Empty Line"));
    // Each chosen entry ends with CR LF and the arrow stands last, marking the line to be mapped
    // next.
    QCOMPARE(m.mappingBoxText(), QStringLiteral("Author\r\nEmpty Line\r\n---?\?\?--->"));
}

void TstExchangeRules::lineMappingFromNames()
{
    LineMapping m;
    QString error;
    // Names are matched without regard to case or surrounding blanks, and entries() returns them
    // in the spelling of the choices.
    QVERIFY(LineMapping::fromNames({"title", " Author", "Empty Line"}, m, &error));
    QCOMPARE(m.entries(), (QStringList{"Title", "Author", "Empty Line"}));
    // The same limits hold as for append(). A failing call reports the name at fault and leaves
    // the mapping from the previous success in place, so the caller can go on using it.
    QVERIFY(!LineMapping::fromNames({"Title", "Title"}, m, &error));
    QVERIFY(error.contains("\"Title\""));
    QCOMPARE(m.size(), 3); // unchanged by the failure
    QVERIFY(!LineMapping::fromNames({"Volume"}, m, &error));
    QVERIFY(error.contains("Volume"));
}

void TstExchangeRules::fieldTagDefaults()
{
    const FieldTags tags;
    // The position in this list matters: index 6 is "TL:", and labels()[6] below is "as Storage".
    QCOMPARE(QStringList(tags.tags.begin(), tags.tags.end()),
             (QStringList{"TI:", "AU:", "SO:", "IS:", "PY:", "PA:", "TL:", "MESH:", "AB:"}));
    QCOMPARE(tags.mode, SourceMode::MedlineLike);
    QCOMPARE(FieldTags::labels()[6], QStringLiteral("as Storage"));
    QCOMPARE(FieldTags::boxField(FieldTags::KeywordsBox), Field::Keywords);
    // splitMedlineSource() returns issue and page from the source line, and splitBaSource() does
    // the same, so a mode that reads them there hides their boxes. The storage box is visible in
    // the MEDLINE mode because no source line carries that field.
    QVERIFY(!FieldTags::boxVisible(FieldTags::IssueBox, SourceMode::MedlineLike));
    QVERIFY(!FieldTags::boxVisible(FieldTags::PageBox, SourceMode::BaLike));
    QVERIFY(FieldTags::boxVisible(FieldTags::YearBox, SourceMode::ExtraFields));
    QVERIFY(FieldTags::boxVisible(FieldTags::StorageBox, SourceMode::MedlineLike));
}

void TstExchangeRules::personNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("pubmed") << "pubmed"
                            << "Smith JA"
                            << "Smith, J.A.";
    // The last word holds the initials and everything before it is the surname, particles
    // included.
    QTest::newRow("pubmed two-word surname") << "pubmed"
                                             << "van der Berg K"
                                             << "van der Berg, K.";
    QTest::newRow("pubmed suffix") << "pubmed"
                                   << "Smith JA Jr"
                                   << "Smith, J.A. Jr";
    QTest::newRow("pubmed no initials") << "pubmed"
                                        << "Plato"
                                        << "Plato";
    // Any letter can be an initial here, unlike in convertMedlineAuthors().
    QTest::newRow("pubmed unicode initial")
        << "pubmed" << QString::fromUtf8("Ødegård Å") << QString::fromUtf8("Ødegård, Å.");
    QTest::newRow("ris given names") << "ris"
                                     << "Smith, John Albert"
                                     << "Smith, J.A.";
    // A hyphen between given names is kept between the initials: "Jean-Pierre" becomes "J.-P.".
    QTest::newRow("ris hyphenated") << "ris"
                                    << "Dupont, Jean-Pierre"
                                    << "Dupont, J.-P.";
    QTest::newRow("ris initials stay") << "ris"
                                       << "Smith, J.A."
                                       << "Smith, J.A.";
    QTest::newRow("ris initials with blank") << "ris"
                                             << "Smith, J. A."
                                             << "Smith, J.A.";
    // Two capitals together are two initials, while "John" gives a single J.
    QTest::newRow("ris initials together") << "ris"
                                           << "Smith, JA"
                                           << "Smith, J.A.";
    QTest::newRow("ris hyphenated initials") << "ris"
                                             << "Dupont, J.-P."
                                             << "Dupont, J.-P.";
    // A lower-case word after the given names is a particle and moves in front of the surname.
    QTest::newRow("ris particle") << "ris"
                                  << "Beethoven, Ludwig van"
                                  << "van Beethoven, L.";
    QTest::newRow("ris suffix") << "ris"
                                << "Smith, John, Jr."
                                << "Smith, J. Jr.";
    // Without a comma there is no way to tell surname from given names, so the text is kept whole,
    // which suits organisations.
    QTest::newRow("ris no comma") << "ris"
                                  << "World Health Organization"
                                  << "World Health Organization";
    QTest::newRow("bibtex last first") << "bibtex"
                                       << "Smith, John A."
                                       << "Smith, J.A.";
    QTest::newRow("bibtex first last") << "bibtex"
                                       << "John A. Smith"
                                       << "Smith, J.A.";
    // In the order without commas, the first lower-case word opens the surname: "Ludwig" becomes
    // the initial and "van Beethoven" stays together.
    QTest::newRow("bibtex von") << "bibtex"
                                << "Ludwig van Beethoven"
                                << "van Beethoven, L.";
    QTest::newRow("bibtex von last first") << "bibtex"
                                           << "van Beethoven, Ludwig"
                                           << "van Beethoven, L.";
    // BibTeX puts the suffix between surname and given names, whereas RIS puts it last; both end
    // up behind the initials.
    QTest::newRow("bibtex jr") << "bibtex"
                               << "Smith, Jr, John"
                               << "Smith, J. Jr";
    // Outer braces protect the name from being taken apart, so the "and" inside does not split it
    // and "Noble" is not taken for a surname.
    QTest::newRow("bibtex braced") << "bibtex"
                                   << "{Barnes and Noble}"
                                   << "Barnes and Noble";
    QTest::newRow("bibtex accents") << "bibtex"
                                    << "J{\\\"u}rgen M\\\"{u}ller" << QString::fromUtf8("Müller, J.");
    QTest::newRow("bibtex others") << "bibtex"
                                   << "others"
                                   << "et al.";
    // Names in either order, the common "Smith, JA" and the forms around it.
    const QList<std::pair<const char *, const char *>> anyOrder{
        {"Smith, JA", "Smith, J.A."},
        {"Smith, J", "Smith, J."},
        {"Smith, JAB", "Smith, J.A.B."},
        {"Smith, JABC", "Smith, J."},
        {"Smith, ja", "ja Smith"},
        {"Smith, Ja", "Smith, J."},
        {"Smith-Jones, AB", "Smith-Jones, A.B."},
        {"O'Brien, K", "O'Brien, K."},
        {"Group, AB", "Group, AB"},
        {"Team, J", "Team, J"},
        {"Smith, II", "Smith, I.I."},
        {"Smith,JA", "Smith, J.A."},
        {"Smith,  JA", "Smith, J.A."},
        {" Smith, JA ", "Smith, J.A."},
        {"van Dyk, JA", "van Dyk, J.A."},
        {"Smith, J.A.", "Smith, J.A."},
        {"Smith, JA, Jr", "Smith, J.A. Jr"},
        {"Müller, ÄÖ", "Müller, Ä.Ö."},
        {"Smith, J-P", "Smith, J.-P."},
        {"Smith, 1A", "Smith, 1."},
        {", JA", ", J.A."},
        {"Smith, ", "Smith"},
        {"Smith, A\u0301", "Smith, A."},
        {"3M, AB", "3M, A.B."},
    };
    // Up to three capitals are read as initials: "JAB" gives "J.A.B.", but "JABC" counts as a
    // given name and gives "J.". "ja" in lower case is a particle and moves to the front, "Ja" is
    // a given name. "II" is read as initials, not as a suffix. "Group" and "Team" mark a body
    // whose text stays unchanged. The prefix in the row name keeps it distinct from the second
    // list, which repeats some inputs.
    for (const auto &[in, out] : anyOrder)
        QTest::addRow("any order: %s", in) << "any" << QString::fromUtf8(in) << QString::fromUtf8(out);
    // Initials with their full stops, and the forms around them.
    const QList<std::pair<const char *, const char *>> dotted{
        {"Smith, J.A.", "Smith, J.A."},   {"Smith, J.A., Jr", "Smith, J.A. Jr"}, {"Smith, É.A.", "Smith, É.A."},
        {"Smith, J.a.", "Smith, J.A."},   {"Smith, J.-P.", "Smith, J.-P."},      {"Smith, JA.", "Smith, J."},
        {"Smith, J.A", "Smith, J.A."},    {"Smith, .A.", "Smith, A."},           {"Smith, J..A.", "Smith, J.A."},
        {" Smith , J.A.", "Smith, J.A."}, {"Smith, J.A. Jr", "Smith, J.A. Jr"},  {"Smith, j.A.", "Smith, J.A."},
        {"Smith, 1.A.", "Smith, 1.A."},   {"van Dyk, J.A.", "van Dyk, J.A."},    {"Smith, J. A.", "Smith, J.A."},
    };
    // A missing last point is added and a doubled one ignored: "J.A" and "J..A." both give "J.A.".
    // In "JA." the point closes one word of two letters, so just the J remains.
    for (const auto &[in, out] : dotted)
        QTest::addRow("initials: %s", in) << "ris" << QString::fromUtf8(in) << QString::fromUtf8(out);
}

void TstExchangeRules::personNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, in);
    QFETCH(QString, out);
    // A kind that matches none of the names falls through to the BibTeX reader, so a misspelt kind
    // in the table tests the wrong function.
    if (kind == "pubmed")
        QCOMPARE(PersonName::fromSurnameInitials(in), out);
    else if (kind == "ris")
        QCOMPARE(PersonName::fromLastFirst(in), out);
    else if (kind == "any")
        QCOMPARE(PersonName::fromAnyOrder(in), out);
    else
        QCOMPARE(BibtexReader::personName(in), out);
}

void TstExchangeRules::splitAuthors()
{
    using P = PersonName::Parts;
    // A comma separates authors as well as surname and initials. What follows it decides: "J.A."
    // looks like initials and belongs to Smith, "Jones" does not and opens a new author.
    QCOMPARE(PersonName::split("Smith, J.A., Jones, B."), (QList<P>{{"Smith", "J.A."}, {"Jones", "B."}}));
    QCOMPARE(PersonName::split("Smith, J.A.; Dupont, J.-P."), (QList<P>{{"Smith", "J.A."}, {"Dupont", "J.-P."}}));
    // Authors without initials get an empty second part, and a suffix such as "Jr" stays with the
    // initials.
    QCOMPARE(PersonName::split("WHO Group, Smith, J.A. Jr, Lee"),
             (QList<P>{{"WHO Group", ""}, {"Smith", "J.A. Jr"}, {"Lee", ""}}));
    QCOMPARE(PersonName::split(""), QList<P>());
    QVERIFY(PersonName::isInitials(QString::fromUtf8("Å.B.")));
    QVERIFY(!PersonName::isInitials("Jones"));
    // Each initial needs its own point, so "AB." would be taken for a surname by split().
    QVERIFY(!PersonName::isInitials("AB."));
}

void TstExchangeRules::referenceParts()
{
    QString a, b;
    ReferenceParts::splitIssue("270(9)", a, b);
    QCOMPARE(QStringList({a, b}), QStringList({"270", "9"}));
    ReferenceParts::splitIssue("267(6 Pt 2)", a, b);
    QCOMPARE(QStringList({a, b}), QStringList({"267", "6 Pt 2"}));
    // Both outputs are written even when there is no bracket; b still held "6 Pt 2" from the call
    // before.
    ReferenceParts::splitIssue("12", a, b);
    QCOMPARE(QStringList({a, b}), QStringList({"12", ""}));
    // With two pairs of brackets the division is unclear, so the whole text stays in the first
    // part. splitPages() treats more than one hyphen the same way.
    ReferenceParts::splitIssue("1(2)(3)", a, b);
    QCOMPARE(QStringList({a, b}), QStringList({"1(2)(3)", ""}));
    QCOMPARE(ReferenceParts::joinIssue("270", "9"), QStringLiteral("270(9)"));
    QCOMPARE(ReferenceParts::joinIssue("", "9"), QStringLiteral("(9)"));
    ReferenceParts::splitPages("4567-72", a, b);
    QCOMPARE(QStringList({a, b}), QStringList({"4567", "72"}));
    ReferenceParts::splitPages("e1-e2-e3", a, b);
    QCOMPARE(QStringList({a, b}), QStringList({"e1-e2-e3", ""}));
    QCOMPARE(ReferenceParts::joinPages("", "72"), QStringLiteral("72"));
    // Four digits are picked out wherever they stand, and text without a year comes back trimmed
    // instead of being lost.
    QCOMPARE(ReferenceParts::year("c1995 Mar"), QStringLiteral("1995"));
    QCOMPARE(ReferenceParts::year("2001/05/03/"), QStringLiteral("2001"));
    QCOMPARE(ReferenceParts::year(" in press "), QStringLiteral("in press"));
    // Pieces are trimmed and empty ones dropped, so "A; ;B" gives two keywords.
    QCOMPARE(ReferenceParts::splitKeywords(" A; ;B "), QStringList({"A", "B"}));
}

void TstExchangeRules::latexDecode_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("braced umlaut") << "{\\\"u}ber" << QString::fromUtf8("über");
    QTest::newRow("umlaut with group") << "M\\\"{u}ller" << QString::fromUtf8("Müller");
    // The blank after "\v" ends the command and is not part of the text, and the dotless "\i"
    // under an accent gives an ordinary "í".
    QTest::newRow("letter accents") << "\\c{c}\\v s\\'{\\i}" << QString::fromUtf8("çší");
    QTest::newRow("escapes") << "\\& \\% \\$ \\# \\_ \\{x\\}"
                             << "& % $ # _ {x}";
    // Three hyphens must be tried before two, or "---" would become an en dash followed by a
    // hyphen.
    QTest::newRow("dashes") << "a -- b --- c - d" << QString::fromUtf8("a – b — c - d");
    QTest::newRow("protecting braces") << "{NF-$\\kappa$B} {DNA}" << QString::fromUtf8("NF-κB DNA");
    QTest::newRow("special letters") << "\\O{}deg\\aa rd \\ss" << QString::fromUtf8("Ødegård ß");
    // Despite the row name, "\emph" and "\textbf" lose their command and keep the argument. A
    // command that is really unknown, like "\frobnicate" below, stays whole with its braces.
    QTest::newRow("unknown command keeps its argument") << "\\emph{word} \\textbf {x}"
                                                        << "word x";
    // Runs of blanks and line breaks shrink to one blank and the ends are trimmed, but the tie
    // becomes U+00A0 and is not folded into them.
    QTest::newRow("white space, a tie is a no-break space") << "  a\n   b~c  " << QString::fromUtf8("a b\u00A0c");
    // No text is ever dropped: logos, math, quotes and unknown commands.
    QTest::newRow("logo before a word") << "{\\TeX}book"
                                        << "TeXbook";
    QTest::newRow("logo and version") << "{\\LaTeX} 2.09 and \\BibTeX{} files"
                                      << "LaTeX 2.09 and BibTeX files";
    QTest::newRow("arrow in math") << "$D\\rightarrow4$" << QString::fromUtf8("D→4");
    QTest::newRow("named function") << "$O(n \\log n)$"
                                    << "O(n log n)";
    QTest::newRow("thin space") << "Euro{\\TeX}\\,92"
                                << "EuroTeX 92";
    QTest::newRow("italic correction") << "{\\it mode\\_def\\/}"
                                       << "mode_def";
    QTest::newRow("double quotes") << "``small''" << QString::fromUtf8("“small”");
    QTest::newRow("ellipsis") << "a \\ldots{} b" << QString::fromUtf8("a … b");
    QTest::newRow("relations and operators") << "$\\alpha \\leq \\mu \\times 10^{2}$, $\\pm\\infty$, $x \\in S$"
                                             << QString::fromUtf8("α ≤ μ × 10², ±∞, x ∈ S");
    // A script is written with Unicode characters where the decoder has one for it; "x^{y}" keeps
    // its caret. Without braces the script covers one character, as in "t_i".
    QTest::newRow("scripts") << "$x_{2}$ $a^{n+1}$ $\\mathrm{Ca}^{2+}$ $x^{y}$ $t_i$"
                             << QString::fromUtf8("x₂ aⁿ⁺¹ Ca²⁺ x^y tᵢ");
    QTest::newRow("text styles") << "\\emph{a} \\textit{b} \\textbf{c} {\\bf d} \\mbox{e} $\\text{f}$"
                                 << "a b c d e f";
    QTest::newRow("unknown command kept") << "\\frobnicate{arg} stays and \\foo bar"
                                          << "\\frobnicate{arg} stays and \\foo bar";
    QTest::newRow("cyrillic") << QString::fromUtf8("Ёжик") << QString::fromUtf8("Ёжик");
    QTest::newRow("apostrophes stay") << "O'Neil's"
                                      << "O'Neil's";
    QTest::newRow("plain words") << "Plain words (n = 5), IL-6."
                                 << "Plain words (n = 5), IL-6.";
    QTest::newRow("two blanks inside") << "a  b--c" << QString::fromUtf8("a b–c");
    // The result is in composed form: "e" followed by U+0301 becomes the single character U+00E9.
    QTest::newRow("decomposed accent composed")
        << QString::fromUtf8("e\u0301t\u00e9") << QString::fromUtf8("\u00e9t\u00e9");
    QTest::newRow("unicode kept") << QString::fromUtf8("NF-κB") << QString::fromUtf8("NF-κB");
    QTest::newRow("backslash at the end") << "a\\"
                                          << "a";
}

void TstExchangeRules::latexDecode()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(LatexText::decode(in), out);
}

void TstExchangeRules::latexEscapeReadsBack()
{
    // The text holds the characters with a meaning in LaTeX, plus "--" and "---", which decode()
    // would turn into dashes if they were written unchanged.
    const QString text = QString::fromUtf8("50% of {x} & y_1 cost $5 ~ 2^3 #1 a--b---c \\ NF-κB");
    const QString escaped = LatexText::escape(text);
    QVERIFY(!escaped.contains(QStringLiteral("--")));
    QCOMPARE(LatexText::decode(escaped), text);
    // A brace without its partner is written so that the braces of the value still balance.
    for (const QString &lone : {QStringLiteral("a { b"), QStringLiteral("a } b { c")}) {
        const QString e = LatexText::escape(lone);
        // BibTeX finds the end of a braced value by counting braces, so a lone one written as it
        // is would swallow or cut off what follows.
        QCOMPARE(e.count(u'{'), e.count(u'}'));
        QCOMPARE(LatexText::decode(e), lone);
    }
}

void TstExchangeRules::bibtexKeys()
{
    // One writer serves the whole test because it remembers the keys it has given; the order of
    // the calls decides the suffixes.
    BibtexExport writer;
    QCOMPARE(writer.nextKey("Smith", "1995"), QStringLiteral("Smith1995"));
    // "1995 Mar" is reduced to its year, so the key collides with the first one and gets the
    // suffix "a".
    QCOMPARE(writer.nextKey("Smith", "1995 Mar"), QStringLiteral("Smith1995a"));
    QCOMPARE(writer.nextKey("Smith", "1995"), QStringLiteral("Smith1995b"));
    // Letters are reduced to plain ASCII and the hyphen is dropped, which leaves a key any BibTeX
    // program can read.
    QCOMPARE(writer.nextKey(QString::fromUtf8("Ødegård-Müller"), ""), QStringLiteral("OdegardMuller"));
    QCOMPARE(writer.nextKey("", "2001"), QStringLiteral("ref2001"));
    // A generated key is never given again, even to a name that spells it.
    QCOMPARE(writer.nextKey("Smith1995a", ""), QStringLiteral("Smith1995aa"));
    // These 26 calls use up "Lee" and "Leea" to "Leey". The next one gives "Leez", and after that
    // the suffix grows to two letters.
    for (int i = 0; i < 26; ++i)
        writer.nextKey("Lee", "");
    QCOMPARE(writer.nextKey("Lee", ""), QStringLiteral("Leez"));
    QCOMPARE(writer.nextKey("Lee", ""), QStringLiteral("Leeaa"));
}

// Runs on QCoreApplication, so no display is needed. The moc output is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstExchangeRules)
#include "tst_exchangerules.moc"
