// Reading journal styles: malformed or foreign files fail with a message naming the style and
// the line, macros that call themselves are refused, and hostile data renders and ends.
#include "styles/CslProcessor.h"
#include "styles/CslWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace zitavo;

// The tests take two paths. Styles that must be refused go through CslStyle alone, and the error
// text is checked. Styles that must work go on through CslLocale, CslProcessor and CslWriter, and
// the written text is checked. The order there is fixed by what each part needs: the locale is
// built from the style's own locales, the processor from both, and the items are set before
// citations or a bibliography are asked for.
class TestCslStyle : public QObject {
    Q_OBJECT
private slots:
    void badStyles_data();
    void badStyles();
    void rendersSimpleStyle();
    void plainTextWithLooks();
    void hostileItemEnds();
    void hugeStyles_data();
    void hugeStyles();
    void dependentWithoutParent();
    void missingLocaleFallsBack();
};

static QByteArray style(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?>\n<style xmlns=\"http://purl.org/net/xbiblio/csl\" class=\"in-text\" "
           "version=\"1.0\">\n"
           "<info><title>T</title><id>t</id></info>\n" +
           body + "\n</style>\n";
}

// The expected text is the beginning of the message, so a row can leave open what follows.
void TestCslStyle::badStyles_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // The text element is not closed, so the closing layout tag does not match it.
    QTest::newRow("malformed") << style("<citation><layout><text variable=\"title\"></layout></citation>")
                               << QStringLiteral("s.csl, line 4: malformed XML");
    QTest::newRow("unknown element") << style("<citation><layout><bogus/></layout></citation>")
                                     << QStringLiteral("s.csl, line 4: unknown element <bogus>");
    QTest::newRow("unknown attribute") << style("<citation><layout><text colour=\"red\"/></layout></citation>")
                                       << QStringLiteral("s.csl, line 4: unknown attribute colour on <text>");
    // Two macros that call each other. Either of them could be named as the culprit, so the row
    // fixes the message just up to the line number.
    QTest::newRow("macro calls itself")
        << style("<macro name=\"a\">\n<text macro=\"b\"/></macro><macro name=\"b\">\n<text macro=\"a\"/></macro>"
                 "<citation><layout><text macro=\"a\"/></layout></citation>")
        << QStringLiteral("s.csl, line ");
    QTest::newRow("macro calls itself directly")
        << style("<macro name=\"a\">\n<group><text macro=\"a\"/></group></macro>"
                 "<citation><layout><text macro=\"a\"/></layout></citation>")
        << QStringLiteral("s.csl, line 5: macro \"a\" calls itself");
    QTest::newRow("undefined macro") << style("<citation><layout><text macro=\"nope\"/></layout></citation>")
                                     << QStringLiteral("s.csl, line 4: macro \"nope\" is not defined");
    QTest::newRow("not CSL") << QByteArray("<html><body/></html>")
                             << QStringLiteral("s.csl, line 1: <html> is not a CSL style");
    // Something that is absent has no line, so this message names the file alone.
    QTest::newRow("no citation") << style("") << QStringLiteral("s.csl: the style has no <citation>");
}

// A refused style gives a null result and a message. The name passed to fromXml() is what the
// message begins with, so no file is needed.
void TestCslStyle::badStyles()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    QString error;
    QVERIFY(!CslStyle::fromXml(xml, QStringLiteral("s.csl"), &error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

// Renders one item as a citation and as a bibliography entry, the latter in two formats.
void TestCslStyle::rendersSimpleStyle()
{
    QString error;
    auto s = CslStyle::fromXml(
        style("<citation><layout prefix=\"(\" suffix=\")\" delimiter=\"; \">"
              "<group delimiter=\" \"><names variable=\"author\"><name form=\"short\" and=\"symbol\"/></names>"
              "<date variable=\"issued\"><date-part name=\"year\"/></date></group></layout></citation>"
              "<bibliography><layout><text variable=\"title\" font-style=\"italic\"/></layout></bibliography>"),
        QStringLiteral("s.csl"), &error);
    QVERIFY2(s, qPrintable(error));
    auto locale = CslLocale::build(QString(), s->locales());
    CslProcessor p(s, locale);
    QJsonObject item{{"id", "1"},
                     {"title", "A & B"},
                     {"author", QJsonArray{QJsonObject{{"family", "Doe"}, {"given", "J."}},
                                           QJsonObject{{"family", "Roe"}, {"given", "R."}}}},
                     {"issued", QJsonObject{{"date-parts", QJsonArray{QJsonArray{2001}}}}}};
    p.setItems({CslItem(item)});
    CslProcessor::Citation c;
    // The cite refers to its item by id, so "1" has to match the id given to setItems().
    c.cites.push_back(CslCiteInput{QStringLiteral("1"), {}, {}, {}, {}, false, false});
    const auto cites = p.citations({c});
    // Short names drop "J." and "R.", the symbol form joins them with an ampersand, and the
    // group's space separates names and year. The layout's prefix and suffix add the brackets.
    QCOMPARE(CslWriter(*locale, CslWriter::Text).write(cites.at(0)), QStringLiteral("(Doe & Roe 2001)"));
    const auto bib = p.bibliography();
    // Escaping belongs to the writer: the same entry has its ampersand escaped for HTML and left
    // as it is for RTF.
    QCOMPARE(CslWriter(*locale, CslWriter::Html).write(bib.at(0)), QStringLiteral("<i>A &#38; B</i>"));
    QCOMPARE(CslWriter(*locale, CslWriter::Rtf).write(bib.at(0)), QStringLiteral("{\\i A & B}"));
}

// The plain text of an entry with the looks of its stretches, as the printout draws them: the
// same words as the plain writer gives, italics written in the data flipping inside italics.
void TestCslStyle::plainTextWithLooks()
{
    QString error;
    auto s =
        CslStyle::fromXml(style("<citation><layout><text variable=\"title\"/></layout></citation>"
                                "<bibliography><layout><group delimiter=\", \">"
                                "<text variable=\"title\" font-style=\"italic\"/>"
                                "<text variable=\"container-title\" font-variant=\"small-caps\" quotes=\"true\"/>"
                                "<text variable=\"volume\" font-weight=\"bold\" text-decoration=\"underline\"/>"
                                "<text variable=\"page\" vertical-align=\"sup\"/></group></layout></bibliography>"),
                          QStringLiteral("s.csl"), &error);
    QVERIFY2(s, qPrintable(error));
    // The locale is named because the expected text depends on its quotation rules: American
    // English uses curly quotes and puts the comma inside them.
    auto locale = CslLocale::build(QStringLiteral("en-US"), s->locales());
    CslProcessor p(s, locale);
    QJsonObject item{{"id", "1"},   {"title", "A <i>B</i> C"},  {"container-title", "Geo"}, {"volume", "39"},
                     {"page", "7"}, {"type", "article-journal"}};
    p.setItems({CslItem(item)});
    const auto bib = p.bibliography();
    QCOMPARE(bib.size(), size_t(1));
    QList<CslWriter::Run> runs;
    const CslWriter text(*locale, CslWriter::Text);
    // writeRuns() returns the text and fills the list with stretches that have a look, given as
    // start and length within that text.
    const QString plain = text.writeRuns(bib.at(0), runs);
    QCOMPARE(plain, text.write(bib.at(0)));
    QStringList looks;
    qsizetype end = 0;
    for (const CslWriter::Run &r : runs) {
        // Runs must be in order, must not overlap and must not be empty, so that a caller can walk
        // the text once from front to back. Gaps between them are plain text.
        QVERIFY(r.start >= end && r.length > 0);
        end = r.start + r.length;
        // Five places, one per look: italic, bold, small capitals, underline, and raised or
        // lowered. A dash means that the look is off.
        QString flags;
        flags += r.italic ? u'i' : u'-';
        flags += r.bold ? u'b' : u'-';
        flags += r.smallCaps ? u'c' : u'-';
        flags += r.underline ? u'u' : u'-';
        flags += r.align == CslFormat::Sup ? u'^' : r.align == CslFormat::Sub ? u'_' : u'-';
        looks << flags + u':' + plain.mid(r.start, r.length);
    }
    // The title is italic by the style and its B is italic by the data, which cancels out, so B
    // has no run and splits the title in two. The delimiters between the parts belong to no run
    // either, except the comma drawn inside the quotes.
    QCOMPARE(looks.join(u'|'), QStringLiteral("i----:A |i----: C|--c--:\u201cGeo,\u201d|-b-u-:39|----^:7"));
}

void TestCslStyle::hostileItemEnds()
{
    // ten thousand authors and a title of 100 000 characters render, with et-al cutting the list
    QString error;
    auto s =
        CslStyle::fromXml(style("<citation et-al-min=\"4\" et-al-use-first=\"1\"><layout><names variable=\"author\"/>"
                                "<text variable=\"title\" text-case=\"title\"/></layout></citation>"),
                          QStringLiteral("s.csl"), &error);
    QVERIFY2(s, qPrintable(error));
    QJsonArray authors;
    for (int i = 0; i < 10000; ++i)
        authors.append(QJsonObject{{"family", QStringLiteral("F%1").arg(i)}, {"given", "G"}});
    QJsonObject item{{"id", "1"}, {"author", authors}, {"title", QString(100000, u'a')}};
    auto locale = CslLocale::build(QString(), s->locales());
    CslProcessor p(s, locale);
    p.setItems({CslItem(item)});
    CslProcessor::Citation c;
    c.cites.push_back(CslCiteInput{QStringLiteral("1"), {}, {}, {}, {}, false, false});
    const QString out = CslWriter(*locale, CslWriter::Text).write(p.citations({c}).at(0));
    // With 10000 authors the minimum of 4 is reached, so one name is written, followed by "et
    // al."; title case turns the first letter of the title into a capital.
    QVERIFY(out.startsWith(QStringLiteral("G F0 et al.A")));
    // "G F0 et al." has 11 characters, so the sum shows that the title came through in full.
    QCOMPARE(out.size(), 100000 + 11);
}

// Styles of about 10 MB: one very long (it parses and renders), and ones nested or chained so
// deep that a render would exhaust its stack (refused with the line).
void TestCslStyle::hugeStyles_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // Long but shallow: the groups lie side by side, so size alone must not lead to a refusal. An
    // empty message marks the row that has to render.
    QByteArray wide = "<citation><layout><group delimiter=\" \">";
    while (wide.size() < 10 * 1024 * 1024)
        wide +=
            "<group><text variable=\"title\" prefix=\"[\" suffix=\"]\"/><text value=\"padding padding\"/></group>\n";
    wide += "</group></layout></citation>";
    QTest::newRow("long") << style(wide) << QString();
    QByteArray nested = "<citation><layout>";
    for (int i = 0; i < 1600000; ++i)
        nested += "<group>";
    QTest::newRow("nested groups") << style(nested)
                                   << QStringLiteral("s.csl, line 4: elements nested more than 100 deep");
    // No macro here is nested deeply or calls itself; the depth arises from following the calls
    // from m0 to m200000. A check of the XML nesting or a search for cycles would not find it.
    QByteArray chain;
    for (int i = 0; i < 200000; ++i)
        chain += "<macro name=\"m" + QByteArray::number(i) + "\"><text macro=\"m" + QByteArray::number(i + 1) +
                 "\"/></macro>\n";
    chain += "<macro name=\"m200000\"><text variable=\"title\"/></macro>\n"
             "<citation><layout><text macro=\"m0\"/></layout></citation>";
    QTest::newRow("macro chain") << style(chain) << QStringLiteral("s.csl, line ");
}

void TestCslStyle::hugeStyles()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    // Makes sure the generated data is still as large as the test is meant to cover.
    QVERIFY(xml.size() > 5 * 1024 * 1024);
    QString error;
    auto s = CslStyle::fromXml(xml, QStringLiteral("s.csl"), &error);
    if (!message.isEmpty()) {
        QVERIFY(!s);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        // Separates a refusal for depth from other errors, which matters for the macro chain,
        // where the expected beginning ends before the line number.
        QVERIFY2(error.contains(QStringLiteral("deep")), qPrintable(error));
        return;
    }
    QVERIFY2(s, qPrintable(error));
    auto locale = CslLocale::build(QString(), s->locales());
    CslProcessor p(s, locale);
    p.setItems({CslItem(QJsonObject{{"id", "1"}, {"title", "T"}})});
    CslProcessor::Citation c;
    c.cites.push_back(CslCiteInput{QStringLiteral("1"), {}, {}, {}, {}, false, false});
    const QString out = CslWriter(*locale, CslWriter::Text).write(p.citations({c}).at(0));
    // The outer group puts a space between the small groups, while inside them nothing separates
    // the two texts. A failure prints the first 80 characters instead of megabytes.
    QVERIFY2(out.startsWith(QStringLiteral("[T]padding padding [T]padding padding")), qPrintable(out.left(80)));
}

// A dependent style whose parent is not installed names itself and the parent it misses.
void TestCslStyle::dependentWithoutParent()
{
    QTemporaryDir styles;
    QVERIFY(styles.isValid());
    // Points the search for installed styles at a folder that holds nothing but the dependent
    // style, so the result does not depend on the machine.
    qputenv("ZITAVO_CSL_STYLES", styles.path().toUtf8());
    const QString path = styles.filePath(QStringLiteral("journal-of-tests.csl"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\">\n"
               "<info><title>Journal of Tests</title><id>j</id>"
               "<link href=\"http://www.zotero.org/styles/no-such-parent\" rel=\"independent-parent\"/></info>\n"
               "</style>\n");
    // Closing writes out the buffered text before fromFile() reads the file by its path.
    file.close();
    QString error;
    QVERIFY(!CslStyle::fromFile(path, &error));
    // Cleared before the comparison, since a failing QCOMPARE leaves the function at once and
    // later tests in this process would inherit the variable.
    qunsetenv("ZITAVO_CSL_STYLES");
    // The parent is named by the last part of its link, and the style by its file name, not by its
    // title.
    QCOMPARE(error, QStringLiteral("journal-of-tests.csl: the parent style \"no-such-parent\" is not installed"));
}

// A locale that is not installed gives the American English terms.
void TestCslStyle::missingLocaleFallsBack()
{
    const auto locale = CslLocale::build(QStringLiteral("xx-QQ"), {});
    // Building must succeed even where no locale files exist, so this check comes before the skip;
    // the terms below need the American English file.
    QVERIFY(locale);
    if (!QFile::exists(QDir(CslLocale::localeFolder()).filePath(QStringLiteral("locales-en-US.xml"))))
        QSKIP("the CSL locales are not installed");
    QCOMPARE(locale->term(QStringLiteral("and")), QStringLiteral("and"));
    QCOMPARE(locale->term(QStringLiteral("editor"), QStringLiteral("short")), QStringLiteral("ed."));
}

QTEST_GUILESS_MAIN(TestCslStyle)
#include "tst_cslstyle.moc"
