/*
 * Checks how the batch tool turns a search text into a criterion, finds records with it and
 * replaces text in them. Before every test function and data row, init() makes a new folder with a
 * library of three known records, so a replacement in one test can't reach another. The tests pass
 * their arguments through run() and compare exit code, standard output and standard error, which
 * carry the result and the messages apart. The table-driven tests take their arguments and
 * expected texts from the data function of the same name.
 */
#include "CliRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The criteria, search and replace commands of the batch tool.
class TstCliSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void criteria_data();
    void criteria();
    void searchPrintsNumberAndCitation();
    void searchWithoutMatch();
    void apostropheIsSearched();
    void replaceAllAndCount();
    void replaceFeedsExistingRegisters();
    void failures_data();
    void failures();

private:
    using Result = CliResult;
    Result run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so that init() can put a new folder in its place; the assignment destroys
    // the old object, which removes its folder from the disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_lib;
};

TstCliSearch::Result TstCliSearch::run(const QStringList &args, const QByteArray &input)
{
    // Never the user's own format file.
    return runCli(m_dir->path(), args, input, path(QStringLiteral("missing/format.for")));
}

void TstCliSearch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_lib = path(QStringLiteral("search.mdb"));
    QCOMPARE(run({"create", m_lib}).code, 0);
    const Result r = run({"add", m_lib}, "{\"Title\":\"Apoptosis in liver\",\"Keywords\":\"apoptosis; p53\"}\n"
                                         "{\"Title\":\"rat and Rat\",\"Source\":\"J Zool\"}\n"
                                         "{\"Title\":\"Zebrafish apoptosis\",\"Keywords\":\"development\"}\n");
    // Numbering starts at 2 because a new library already holds an empty record. The tests below
    // rely on these numbers: 2 is the liver title, 3 the rat title and 4 the zebrafish title.
    QCOMPARE(r.out, QByteArray("2\n3\n4\n"));
}

void TstCliSearch::criteria_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("criteria");
    QTest::newRow("exact") << QStringList{"--fields", "Keywords", "--exact", "apoptosis"}
                           << "[Keywords] like 'apoptosis'";
    // The field names are accepted in any case and joined in the program's own order, so
    // keywords,Title gives Title before Keywords. The word "and" splits the text into two
    // patterns, and the "not" behind it negates the second.
    QTest::newRow("and not, fields in list order")
        << QStringList{"--fields", "keywords,Title", "apoptosis and not p53"}
        << "[Title] & [Keywords] like '*apoptosis*' and not [Title] & [Keywords] like '*p53*'";
    QTest::newRow("or") << QStringList{"--fields", "Author", "smith or miller"}
                        << "[Author] like '*smith*' or [Author] like '*miller*'";
    // A "not" between two words needs no "and" before it: the criterion is the same as for "cell
    // and not cycle".
    QTest::newRow("not") << QStringList{"--fields", "Keywords", "cell not cycle"}
                         << "[Keywords] like '*cell*' and not [Keywords] like '*cycle*'";
    // Operators count only in lower case. Upper-case AND stays part of the text, so the whole
    // input becomes one pattern.
    QTest::newRow("AND") << QStringList{"--fields", "Keywords", "p53 AND apoptosis"}
                         << "[Keywords] like '*p53 AND apoptosis*'";
    // With --exact the patterns carry no asterisks, but the text is still split at "and". The row
    // also covers an option value given with an equals sign and options in another order.
    QTest::newRow("two fields exact") << QStringList{"--exact", "--fields=Title,Author", "a and b"}
                                      << "[Author] & [Title] like 'a' and [Author] & [Title] like 'b'";
}

void TstCliSearch::criteria()
{
    QFETCH(QStringList, args);
    QFETCH(QString, criteria);
    const Result r = run(QStringList{"criteria"} + args);
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out), criteria + u'\n');
    QVERIFY(r.err.isEmpty());
}

void TstCliSearch::searchPrintsNumberAndCitation()
{
    Result r =
        run({"search", m_lib, "--fields", "Title,Keywords", "--template", "[Title]\r\n<[Keywords]>", "apoptosis"});
    QCOMPARE(r.code, 0);
    // The line break from the template is printed as a backslash and an n, so that a citation with
    // several lines still takes one output line behind its number and tab.
    QCOMPARE(r.out, QByteArray("2\tApoptosis in liver\\n<apoptosis; p53>\n4\tZebrafish apoptosis\\n<development>\n"));
    QVERIFY(r.err.isEmpty());
    r = run({"search", m_lib, "--fields", "Title,Keywords", "--template", "[Title]", "apoptosis and not p53"});
    // Records 2 and 4 both contain apoptosis, but record 2 also has the keyword p53 and drops out.
    QCOMPARE(r.out, QByteArray("4\tZebrafish apoptosis\n"));
    // Without a template: the format selected at start, from the default formats.
    r = run({"search", m_lib, "--fields", "Title", "zebrafish"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("4\t") && r.out.contains("Zebrafish apoptosis"), r.out.constData());
}

void TstCliSearch::searchWithoutMatch()
{
    // The exact text must equal the whole title, and "Apoptosis in liver" is longer. Finding
    // nothing is no failure: the exit code stays 0, and the notice goes to standard error so that
    // standard output holds nothing but results.
    const Result r = run({"search", m_lib, "--fields", "Title", "--exact", "apoptosis"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QByteArray("No matching record found.\n"));
}

void TstCliSearch::replaceAllAndCount()
{
    // The title "rat and Rat" holds both spellings; only the lower-case one may change, which
    // gives "mouse and Rat".
    Result r = run({"replace", m_lib, "--fields", "Title", "--case-sensitive", "rat", "mouse"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QByteArray("1 found.\n"));
    r = run({"dump", m_lib, "--where", "PNum = 3"});
    QVERIFY2(r.out.contains("\"Title\":\"mouse and Rat\""), r.out.constData());

    // An empty replacement deletes the text found. Without --case-sensitive it also matches the
    // capital in "Apoptosis in liver". The blanks next to the deleted word stay, hence " in liver"
    // and "Zebrafish ".
    r = run({"replace", m_lib, "--fields", "Title", "apoptosis", ""});
    QCOMPARE(r.err, QByteArray("2 found.\n"));
    r = run({"dump", m_lib, "--where", "PNum = 2 or PNum = 4"});
    QVERIFY2(r.out.contains("\"Title\":\" in liver\"") && r.out.contains("\"Title\":\"Zebrafish \""),
             r.out.constData());

    r = run({"replace", m_lib, "--fields", "Title", "nothing", "x"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray("No matching record.\n0 found.\n"));
}

void TstCliSearch::replaceFeedsExistingRegisters()
{
    // The library's register files exist (made by create): they are fed and written.
    Result r = run({"replace", m_lib, "--fields", "Keywords", "p53", "TP53"});
    QCOMPARE(r.code, 0);
    QFile keys(path(QStringLiteral("search.key")));
    QVERIFY(keys.open(QIODevice::ReadOnly));
    // The backslashes on both sides make sure that TP53 is an entry of its own and not part of a
    // longer one.
    QVERIFY2(keys.readAll().contains("\\TP53\\"), "the keyword register was not fed");

    // Without register files none are written: they would hold only the replaced records.
    QVERIFY(QFile::remove(path(QStringLiteral("search.key"))));
    QVERIFY(QFile::remove(path(QStringLiteral("search.src"))));
    r = run({"replace", m_lib, "--fields", "Keywords", "TP53", "p53"});
    QCOMPARE(r.err, QByteArray("1 found.\n"));
    QVERIFY(!QFile::exists(path(QStringLiteral("search.key"))));
}

// Exit code 2 marks a command line that can't be understood, and its message is followed by the
// usage line; code 1 marks a request that was understood but refused. Qt calls this function
// before init(), when m_lib does not yet name the library of the coming row, so the rows use the
// plain name search.mdb, which is looked up in the test's folder.
void TstCliSearch::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    const QString searchFailed =
        "An error occured during the 'search'-procedure. Do not use the following characters: ' [ ]\n";
    QTest::newRow("criteria without fields")
        << QStringList{"criteria", "x"} << 1 << "You did not choose the field to search!\n";
    QTest::newRow("unknown field") << QStringList{"criteria", "--fields", "Colour", "x"} << 2
                                   << "zitavo-cli criteria: unknown field \"Colour\"\n"
                                      "usage: zitavo-cli criteria --fields F,... [--exact] TEXT\n";
    QTest::newRow("bracket") << QStringList{"search", "search.mdb", "--fields", "Title", "[a"} << 1 << searchFailed;
    QTest::newRow("replace rejected")
        << QStringList{"replace", "search.mdb", "--fields", "Title", "a[", "b"} << 1
        << "An error occured during the 'replace'-procedure. Do not use the following characters: ' [ ]\n";
    QTest::newRow("empty text to replace")
        << QStringList{"replace", "search.mdb", "--fields", "Title", "", "b"} << 1
        << "Please type the text to be replaced: an empty search text can't be replaced.\n";
    QTest::newRow("format and template") << QStringList{"search", "search.mdb", "--fields", "Title", "--format",
                                                        "x",      "--template", "y",        "a"}
                                         << 2
                                         << "zitavo-cli search: give --format NAME or --template T, not both\n"
                                            "usage: zitavo-cli search LIB --fields F,... [--exact] "
                                            "[--format NAME | --template T] TEXT\n";
    // One text is given where replace needs two, so it is refused before anything is replaced.
    QTest::newRow("missing replacement") << QStringList{"replace", "search.mdb", "--fields", "Title", "a"} << 2
                                         << "zitavo-cli replace: missing argument\n"
                                            "usage: zitavo-cli replace LIB --fields F,... [--exact] "
                                            "[--case-sensitive] TEXT REPLACEMENT\n";
}

void TstCliSearch::apostropheIsSearched()
{
    // Names with an apostrophe are ordinary search texts.
    QCOMPARE(run({"add", m_lib}, "{\"Author\":\"O'Connor, B.\",\"Title\":\"Letters\"}\n").out, QByteArray("5\n"));
    // The criterion encloses the text in single quotes, so the apostrophe must be kept from ending
    // the pattern early.
    const Result r = run({"search", m_lib, "--fields", "Author", "--template", "[Title]", "O'Connor"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.isEmpty());
    QCOMPARE(r.out, QByteArray("5\tLetters\n"));
}

void TstCliSearch::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    // The whole of standard error is compared, so an additional line would fail the row as well.
    QCOMPARE(QString::fromUtf8(r.err), err);
    QVERIFY(r.out.isEmpty());
    // Nothing was changed.
    QVERIFY(run({"dump", m_lib}).out.contains("\"Title\":\"rat and Rat\""));
}

QTEST_GUILESS_MAIN(TstCliSearch)
#include "tst_cli_search.moc"
