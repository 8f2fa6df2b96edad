/*
 * Checks how a citation template with tokens in square brackets turns into text for one record.
 * Most tests are tables: a _data slot fills rows of input and expected text, and the slot of the
 * same name runs once for each row. Author styles are reached through the formatter's own list of
 * token names, so a style's number is a position in that list. Odd input has fixed results too,
 * such as unclosed brackets or author lists without blanks, and rows hold these in place. The last
 * test repeats the work on inputs of about 100 000 characters.
 */
#include "output/CitationFormatter.h"

#include <QtTest>

using namespace zitavo;

namespace {
// Leaves the other fields as a new record has them, so the expected text can only come from the
// authors.
LiteratureRecord withAuthors(const QString &authors)
{
    LiteratureRecord r;
    r[Field::Author] = authors;
    return r;
}

// The values differ from field to field, so a token that reads the wrong field is noticed. The
// abstract has brackets of its own, which shows that inserted text is not searched for tokens
// again.
LiteratureRecord sandRecord()
{
    LiteratureRecord r;
    r[Field::Author] = QStringLiteral("Smith, J., Miller, A.B.");
    r[Field::Title] = QStringLiteral("On sand");
    r[Field::Source] = QStringLiteral("J. Geol.");
    r[Field::Year] = QStringLiteral("1994");
    r[Field::Issue] = QStringLiteral("12");
    r[Field::Page] = QStringLiteral("101-110");
    r[Field::Storage] = QStringLiteral("417");
    r[Field::Keywords] = QStringLiteral("SAND, DUNES");
    r[Field::Abstract] = QStringLiteral("Grains [and] more.");
    return r;
}

// Surnames and initials take turns, with a comma and a blank between them. Miller and Brown have
// two initials, so style 2 must drop the dots between letters as well as the last one: A.B.
// becomes AB.
const QString three = QStringLiteral("Smith, J., Miller, A.B., Jones, C.");
const QString two = QStringLiteral("Smith, J., Miller, A.B.");
const QString one = QStringLiteral("Smith, J.");
const QString four = QStringLiteral("Smith, J., Miller, A.B., Jones, C., Brown, D.E.");
} // namespace

class TstCitationFormatter : public QObject {
    Q_OBJECT
private slots:
    void authorStyles_data();
    void authorStyles();
    // The slot carries an underscore because template is a C++ keyword. Qt Test looks for the
    // table under the slot's name plus _data, hence the two underscores here.
    void template__data();
    void template_();
    void eachFieldToken_data();
    void eachFieldToken();
    void hugeInputsStayLinear();
};

void TstCitationFormatter::authorStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("authors");
    QTest::addColumn<QString>("expected");
    struct Row {
        int style;
        // A reference is enough: the lists it binds to stand at namespace scope and outlast the
        // table.
        const QString &authors;
        const char *expected;
    };
    // The number of authors decides the form. Styles 4 and 5 name both of two authors but cut
    // three or more down to the first and et al.; styles 6 to 9 put & or and only before the last
    // one. Style 7 gives Smith & Miller for two and Smith, Miller & Jones for three.
    const Row rows[] = {
        {1, three, "Smith, J., Miller, A.B., Jones, C."},
        {1, two, "Smith, J., Miller, A.B."},
        {1, one, "Smith, J."},
        {2, three, "Smith, J, Miller, AB, Jones, C"},
        {2, two, "Smith, J, Miller, AB"},
        {2, one, "Smith, J"},
        {3, three, "Smith, Miller, Jones"},
        {3, two, "Smith, Miller"},
        {3, one, "Smith"},
        {4, three, "Smith et al."},
        {4, two, "Smith & Miller"},
        {4, one, "Smith"},
        {5, three, "Smith et al."},
        {5, two, "Smith and Miller"},
        {5, one, "Smith"},
        {6, three, "Smith, J., Miller, A.B. & Jones, C."},
        {6, two, "Smith, J. & Miller, A.B."},
        {6, one, "Smith, J."},
        {7, three, "Smith, Miller & Jones"},
        {7, two, "Smith & Miller"},
        {7, one, "Smith"},
        {8, three, "Smith, J., Miller, A.B. and Jones, C."},
        {8, two, "Smith, J. and Miller, A.B."},
        {8, one, "Smith, J."},
        {9, three, "Smith, Miller and Jones"},
        {9, two, "Smith and Miller"},
        {9, one, "Smith"},
        // Four authors.
        {1, four, "Smith, J., Miller, A.B., Jones, C., Brown, D.E."},
        {2, four, "Smith, J, Miller, AB, Jones, C, Brown, DE"},
        {3, four, "Smith, Miller, Jones, Brown"},
        {4, four, "Smith et al."},
        {5, four, "Smith et al."},
        {6, four, "Smith, J., Miller, A.B., Jones, C. & Brown, D.E."},
        {7, four, "Smith, Miller, Jones & Brown"},
        {8, four, "Smith, J., Miller, A.B., Jones, C. and Brown, D.E."},
        {9, four, "Smith, Miller, Jones and Brown"},
    };
    // The author list is part of the row's name, so that each pair of style and list can be told
    // apart in the results.
    for (const Row &r : rows)
        QTest::addRow("style %d, %s", r.style, qPrintable(r.authors))
            << r.style << r.authors << QString::fromUtf8(r.expected);

    // An empty field must give an empty text in all nine styles, with no joiner or et al. left
    // standing.
    const QString empty;
    for (int style = 1; style <= 9; ++style)
        QTest::addRow("style %d, empty field", style) << style << empty << QString();

    // Authors entered against the convention.
    QTest::newRow("no initials: surnames stop at the second name")
        << 3 << QStringLiteral("Smith, Miller") << QStringLiteral("Smith");
    // The list is read in pairs of surname and initials. Miller is taken for Smith's initials and
    // Jones for the second surname, so there are two authors and style 4 joins them with & instead
    // of writing et al.
    QTest::newRow("no initials: short list")
        << 4 << QStringLiteral("Smith, Miller, Jones") << QStringLiteral("Smith & Jones");
    // The character behind the comma is passed over as if it were the blank. In J.,Miller that
    // character is the M, so the second surname comes out as iller.
    QTest::newRow("comma without blank loses a letter")
        << 7 << QStringLiteral("Smith, J.,Miller, A.") << QStringLiteral("Smith & iller");
    QTest::newRow("comma without blank, short list")
        << 4 << QStringLiteral("Smith, J.,Miller, A.") << QStringLiteral("Smith & iller");
    // Style 6 would put & before the last author, but a list in which no comma has a blank behind
    // it comes back as entered.
    QTest::newRow("no blanks at all: full list unchanged")
        << 6 << QStringLiteral("Smith,J.,Miller,A.") << QStringLiteral("Smith,J.,Miller,A.");
    QTest::newRow("surname only") << 6 << QStringLiteral("Smith") << QStringLiteral("Smith");
    // The last comma opens a second author with an empty surname, so the joiner stands with
    // nothing behind it.
    QTest::newRow("trailing comma") << 7 << QStringLiteral("Smith, J.,") << QStringLiteral("Smith & ");
    QTest::newRow("field starting with comma and blank") << 6 << QStringLiteral(", x, y") << QStringLiteral(", x, y");
    QTest::newRow("only a comma") << 4 << QStringLiteral(",") << QString();
}

void TstCitationFormatter::authorStyles()
{
    QFETCH(int, style);
    QFETCH(QString, authors);
    QFETCH(QString, expected);
    // Styles count from 1 and the list from 0, so style 4 reads entry 3. This needs the nine
    // author styles to be the first nine names.
    const QString templ = u'[' + CitationFormatter::tokenNames().at(style - 1) + u']';
    QCOMPARE(CitationFormatter::formatCitation(templ, withAuthors(authors)), expected);
}

void TstCitationFormatter::template__data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("expected");
    // The round brackets, colon and dots between the tokens are copied, [->] becomes the tab and
    // [Number] the 417 of the storage field.
    QTest::newRow("whole template") << QStringLiteral(
                                           "[Au1, Au2 & Au3] ([Year]): [Title]. [Source] [Issue], [Page].[->][Number]")
                                    << QStringLiteral("Smith & Miller (1994): On sand. J. Geol. 12, 101-110.\t417");
    QTest::newRow("empty template") << QString() << QString();
    QTest::newRow("unknown token vanishes") << QStringLiteral("x[Foo]y") << QStringLiteral("xy");
    // A token only has to begin with a known name: Yearbook matches Year, and the rest of it is
    // dropped with the brackets.
    QTest::newRow("token name as a prefix")
        << QStringLiteral("[Titles]|[Title of the paper]|[Yearbook]") << QStringLiteral("On sand|On sand|1994");
    QTest::newRow("letter case counts") << QStringLiteral("[title]") << QString();
    QTest::newRow("template ending in [") << QStringLiteral("abc[") << QStringLiteral("abc");
    // Without a closing bracket the value is put in but the name is not skipped: the bracket goes,
    // On sand comes, and Title follows as plain text.
    QTest::newRow("unclosed token at the end") << QStringLiteral("x [Title") << QStringLiteral("x On sandTitle");
    QTest::newRow("unclosed bracket in the middle") << QStringLiteral("a [b c") << QStringLiteral("a b c");
    QTest::newRow("closing bracket outside a token") << QStringLiteral("a] [Year]]") << QStringLiteral("a] 1994]");
    QTest::newRow("nested brackets end at the first ]")
        << QStringLiteral("[Title [Year]] x") << QStringLiteral("On sand] x");
    // The token reaches from the first [ to the first ], here Yea[Title. It begins with no known
    // name, so it vanishes whole and the Title inside is not looked up.
    QTest::newRow("bracket inside the token") << QStringLiteral("[Yea[Title]!") << QStringLiteral("!");
    QTest::newRow("brackets in a field stay") << QStringLiteral("[Abstract]") << QStringLiteral("Grains [and] more.");
    QTest::newRow("comma of the template stays")
        << QStringLiteral("[Title], [Au1, Au2 & Au3]") << QStringLiteral("On sand, Smith & Miller");
    QTest::newRow("line breaks stay") << QStringLiteral("[Title]\r\n[Year]\r\n")
                                      << QStringLiteral("On sand\r\n1994\r\n");
    QTest::newRow("a token twice") << QStringLiteral("[Year][Year]") << QStringLiteral("19941994");
    QTest::newRow("quick-insert short tokens yield nothing") << QStringLiteral("[Ky][Ab]") << QString();
    // The first ] closes a token made of brackets, which yields nothing; the two behind it are
    // plain text.
    QTest::newRow("only brackets") << QStringLiteral("[[[]]]") << QStringLiteral("]]");
}

void TstCitationFormatter::template_()
{
    QFETCH(QString, templ);
    QFETCH(QString, expected);
    // Both entry points must give the same text for this record.
    QCOMPARE(CitationFormatter::formatCitation(templ, sandRecord()), expected);
    QCOMPARE(CitationFormatter::formatRecord(templ, sandRecord()), expected);
}

void TstCitationFormatter::eachFieldToken_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Title") << "Title"
                           << "On sand";
    QTest::newRow("Source") << "Source"
                            << "J. Geol.";
    QTest::newRow("Year") << "Year"
                          << "1994";
    QTest::newRow("Issue") << "Issue"
                           << "12";
    QTest::newRow("Page") << "Page"
                          << "101-110";
    QTest::newRow("Number is the storage field") << "Number"
                                                 << "417";
    QTest::newRow("Keywords") << "Keywords"
                              << "SAND, DUNES";
    QTest::newRow("Abstract") << "Abstract"
                              << "Grains [and] more.";
    // The one row whose text does not come from the record.
    QTest::newRow("tab") << "->"
                         << "\t";
}

void TstCitationFormatter::eachFieldToken()
{
    QFETCH(QString, token);
    QFETCH(QString, expected);
    QCOMPARE(CitationFormatter::formatCitation(u'[' + token + u']', sandRecord()), expected);
}

// No time is measured: going over the rest of the text again for each token or author would show
// as a very long run, while the comparisons guard the text.
void TstCitationFormatter::hugeInputsStayLinear()
{
    // 100 000 characters of authors without blanks, and templates of 100 000 characters made of
    // tokens or of unclosed brackets: each must finish with the right text.
    const int n = 100000;
    QString authors;
    // Each round adds 11 characters, so the loop ends after 9091 rounds with 100 001 of them.
    while (authors.size() < n)
        authors += QStringLiteral("Surname,A.,");
    // Nothing stands between the nine tokens, so their results follow each other in style order
    // and can be checked where they meet.
    QString everyStyle;
    for (int s = 0; s < 9; ++s)
        everyStyle += u'[' + CitationFormatter::tokenNames().at(s) + u']';
    const QString styles = CitationFormatter::formatCitation(everyStyle, withAuthors(authors));
    QVERIFY(styles.startsWith(authors));
    // Spans styles 3 to 6: the end of the surname list, et al. from styles 4 and 5, then the start
    // of the full list.
    QVERIFY(styles.contains(QStringLiteral(",Surname,Surname et al.Surname et al.Surname,A.,")));
    // The surname list ends with the comma behind the last initials, which the joiner replaces.
    QVERIFY(styles.endsWith(QStringLiteral(",Surname and ")));

    const QString manyTokens = QStringLiteral("[Year] ").repeated(n / 7);
    QCOMPARE(CitationFormatter::formatCitation(manyTokens, sandRecord()), QStringLiteral("1994 ").repeated(n / 7));
    // Opening brackets that are never closed vanish, while the closing ones in the last check stay
    // as plain text.
    QCOMPARE(CitationFormatter::formatCitation(QString(n, u'['), sandRecord()), QString());
    // Each of the 16 666 brackets lacks its partner, so a search for it could run to the end of
    // the text every time.
    QCOMPARE(CitationFormatter::formatCitation(QStringLiteral("[Title").repeated(n / 6), sandRecord()),
             QStringLiteral("On sandTitle").repeated(n / 6));
    QCOMPARE(CitationFormatter::formatCitation(QString(n, u']'), sandRecord()), QString(n, u']'));
}

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included
// below.
QTEST_GUILESS_MAIN(TstCitationFormatter)
#include "tst_citationformatter.moc"
