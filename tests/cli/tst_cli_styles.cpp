/*
 * Checks the commands that format a library's records with journal styles. The folder, two style
 * files and a library of two references are made once in initTestCase() and shared by the test
 * functions, which only read them. One style is complete and its expected output can be worked out
 * from its few rules; the other is malformed on purpose. Every call goes through run(), which sets
 * the environment so that the tool looks for user styles in the test's folder. The fixture test
 * needs no library, since its file brings style and input along.
 */
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The journal-style commands of the batch tool: styles, bibliography and cite --style, with a
// style of our own dropped into the user's style folder (the system's styles are used too when
// they are installed), and csl-fixture on a fixture of the suite's layout.
class TstCliStyles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stylesListsTheUserStyle();
    void bibliographyInThreeFormats_data();
    void bibliographyInThreeFormats();
    void citeWithStyle();
    void failures_data();
    void failures();
    void fixture();

private:
    CliResult run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QString m_lib;
};

CliResult TstCliStyles::run(const QStringList &args, const QByteArray &input)
{
    // The second variable names a file in a folder that is never created, which keeps a format
    // file of the user out of the results.
    return runCliWithEnvironment(m_dir.path(), args, input,
                                 {{QStringLiteral("ZITAVO_USER_STYLES"), path(QStringLiteral("styles"))},
                                  {QStringLiteral("ZITAVO_FORMAT_FILE"), path(QStringLiteral("missing/format.for"))}});
}

void TstCliStyles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("styles")));
    QFile style(path(QStringLiteral("styles/zz-test-style.csl")));
    QVERIFY(style.open(QIODevice::WriteOnly));
    // The raw string needs its own delimiter: the suffix attribute of the citation layout contains
    // a closing parenthesis followed by a quote, which would end a plain raw string there.
    style.write(R"csl(<?xml version="1.0" encoding="utf-8"?>
<style xmlns="http://purl.org/net/xbiblio/csl" class="in-text" version="1.0">
  <info><title>Zz Test Style</title><id>zz-test-style</id></info>
  <citation><layout prefix="(" suffix=")" delimiter="; ">
    <group delimiter=" "><names variable="author"><name form="short" and="symbol"/></names>
    <date variable="issued"><date-part name="year"/></date></group></layout></citation>
  <bibliography><sort><key variable="author"/></sort><layout suffix=".">
    <group delimiter=". "><names variable="author"><name name-as-sort-order="all" initialize-with="."/></names>
    <text variable="title" font-style="italic"/></group></layout></bibliography>
</style>
)csl");
    style.close();
    QFile broken(path(QStringLiteral("styles/broken.csl")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The layout element is never closed, so the parser meets the wrong end tag in the fourth
    // line; the expected message names that line.
    broken.write("<style xmlns=\"http://purl.org/net/xbiblio/csl\" "
                 "version=\"1.0\">\n<citation>\n<layout><text/>\n</citation></style>");
    broken.close();
    m_lib = path(QStringLiteral("s.mdb"));
    QCOMPARE(run({"create", m_lib}).code, 0);
    // The first record has two authors in one string, parted by the same comma that parts family
    // name and initials. One of them has a particle, "van der", which bibliography and citation
    // place differently.
    const CliResult r =
        run({"add", m_lib}, "{\"Author\":\"Smith, J.A., van der Berg, P.\",\"Title\":\"On sand\",\"Year\":\"1994\"}\n"
                            "{\"Author\":\"Jones, C.\",\"Title\":\"On rock\",\"Year\":\"2001\"}\n");
    QCOMPARE(r.code, 0);
}

void TstCliStyles::stylesListsTheUserStyle()
{
    // Styles installed on the system may be listed too, so the search narrows the output to the
    // test's own style. The lower-case text finds the title "Zz Test Style".
    const CliResult r = run({"styles", "--search", "zz test"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("zz-test-style\tZz Test Style\n"));
}

void TstCliStyles::bibliographyInThreeFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("expected");
    // Jones comes first although stored second, because the bibliography sorts by author. Inverted
    // names put the particle behind the initials, so "van der Berg, P." becomes "Berg, P. van
    // der". The year is absent since this layout names only authors and title.
    QTest::newRow("text") << "text" << QByteArray("Jones, C. On rock.\nSmith, J.A., Berg, P. van der. On sand.\n");
    // The final full stop is the layout's suffix and therefore stands outside the italics of the
    // title.
    QTest::newRow("html") << "html"
                          << QByteArray(
                                 "<div class=\"csl-bib-body\">\n"
                                 "  <div class=\"csl-entry\">Jones, C. <i>On rock</i>.</div>\n"
                                 "  <div class=\"csl-entry\">Smith, J.A., Berg, P. van der. <i>On sand</i>.</div>\n"
                                 "</div>\n");
    // Each entry ends with a paragraph mark, and the closing brace of the RTF group comes last
    // without a line break.
    QTest::newRow("rtf") << "rtf"
                         << QByteArray(
                                "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n"
                                "Jones, C. {\\i On rock}.\\par\nSmith, J.A., Berg, P. van der. {\\i On sand}.\\par\n}");
}

void TstCliStyles::bibliographyInThreeFormats()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, expected);
    const CliResult r = run({"bibliography", m_lib, "--style", "zz-test-style", "--output-format", format});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, expected);
}

void TstCliStyles::citeWithStyle()
{
    // The style is given by its path here, not by its name. The citation part has no sort, so the
    // records keep their library order and Smith comes before Jones. The short name form keeps the
    // particle in front, and the symbol setting joins the two authors with an ampersand.
    const CliResult r = run({"cite", m_lib, "--style", path(QStringLiteral("styles/zz-test-style.csl"))});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("(Smith & van der Berg 1994)\n(Jones 2001)\n"));
}

void TstCliStyles::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown style") << QStringList{"bibliography", "LIB", "--style", "no-such-style"} << 1
                                   << QByteArray("no-such-style: there is no such journal style.\n");
    // This file has neither an id nor a title, so "broken" can only refer to its file name.
    QTest::newRow("malformed style") << QStringList{"bibliography", "LIB", "--style", "broken"} << 1
                                     << QByteArray("broken.csl, line 4: malformed XML");
    QTest::newRow("missing style option")
        << QStringList{"bibliography", "LIB"} << 2 << QByteArray("--style STYLE is missing");
    QTest::newRow("bad output format") << QStringList{"bibliography",    "LIB", "--style", "zz-test-style",
                                                      "--output-format", "pdf"}
                                       << 2 << QByteArray("--output-format is text, html or rtf");
}

void TstCliStyles::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, message);
    // The library's path takes the place of LIB. The replacement works inside strings too, so no
    // row may use these capitals in another argument.
    args.replaceInStrings(QStringLiteral("LIB"), m_lib);
    const CliResult r = run(args);
    QCOMPARE(r.code, code);
    // Only a part of the message is expected, which leaves room for a path before it or a usage
    // text behind it.
    QVERIFY2(r.err.contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

void TstCliStyles::fixture()
{
    QFile f(path(QStringLiteral("fixture.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The sections give mode, expected result, style and input. The author Doe, J is shortened to
    // the family name by the short form, and the italic setting on the names puts the tags around
    // it.
    f.write(">>===== MODE =====>>\ncitation\n<<===== MODE =====<<\n"
            ">>===== RESULT =====>>\n<i>Doe</i>\n<<===== RESULT =====<<\n"
            ">>===== CSL =====>>\n<style xmlns=\"http://purl.org/net/xbiblio/csl\" class=\"note\" version=\"1.0\">"
            "<info><id/><title/></info><citation><layout><names variable=\"author\" font-style=\"italic\">"
            "<name form=\"short\"/></names></layout></citation></style>\n<<===== CSL =====<<\n"
            ">>===== INPUT =====>>\n[{\"id\": \"1\", \"type\": \"book\", \"author\": [{\"family\": \"Doe\", \"given\": "
            "\"J\"}]}]\n"
            "<<===== INPUT =====<<\n");
    f.close();
    const CliResult r = run({"csl-fixture", f.fileName()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("<i>Doe</i>\n"));
}

QTEST_GUILESS_MAIN(TstCliStyles)
#include "tst_cli_styles.moc"
