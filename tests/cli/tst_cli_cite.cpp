/*
 * Checks the text that the cite command builds from records, with the layout given as a template,
 * as a named format from a format file, or as one of the program's default formats. initTestCase
 * stores five records whose author counts and numbers the tests depend on, and the tests pick
 * records out of them with --where. Every call goes through run, which points the tool at a format
 * file that does not exist, so results do not change with the settings of whoever runs the tests.
 */
#include "CliRun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The cite command of the batch tool on a library holding the worked examples of the
// citation formatter.
class TstCliCite : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void authorStyles_data();
    void authorStyles();
    void wholeTemplate();
    void formatFromTheFormatFile();
    void failures_data();
    void failures();

private:
    using Result = CliResult;
    Result run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QString m_lib;
};

// The path must not be empty: runCli sets the environment variable only for a non-empty one, and
// without it the tool would read the user's file. Nothing here creates the folder "missing", so
// the tool finds no file there.
TstCliCite::Result TstCliCite::run(const QStringList &args, const QByteArray &input)
{
    // Never the user's own format file.
    return runCli(m_dir.path(), args, input, path(QStringLiteral("missing/format.for")));
}

// Records 2 to 5 have three, two, one and four authors, in the order of the values in
// authorStyles_data. Record 6 has the fields that the whole template and the named formats need.
// The text file serves the failures row that cites from something that is no library.
void TstCliCite::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_lib = path(QStringLiteral("cite.mdb"));
    QCOMPARE(run({"create", m_lib}).code, 0);
    const Result r =
        run({"add", m_lib}, "{\"Author\":\"Smith, J., Miller, A.B., Jones, C.\"}\n"
                            "{\"Author\":\"Smith, J., Miller, A.B.\"}\n"
                            "{\"Author\":\"Smith, J.\"}\n"
                            "{\"Author\":\"Smith, J., Miller, A.B., Jones, C., Brown, D.E.\"}\n"
                            "{\"Author\":\"Smith, J., Miller, A.B.\",\"Title\":\"On sand\",\"Source\":\"J. Geol.\","
                            "\"Year\":\"1994\",\"Issue\":\"12\",\"Page\":\"101-110\",\"Storage\":\"417\"}\n");
    QCOMPARE(r.out, QByteArray("2\n3\n4\n5\n6\n"));
    QFile text(path(QStringLiteral("text.mdb")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just text\r\n");
}

// Each row gives an author pattern and what records 2 to 5 must become. The pattern shows
// separators and initials by example; it does not limit the number of authors, as the four-author
// values show.
void TstCliCite::authorStyles_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QStringList>("values"); // three, two, one and four authors
    QTest::newRow("1") << "Au1, A., Au2, B., Au3, C."
                       << QStringList{"Smith, J., Miller, A.B., Jones, C.", "Smith, J., Miller, A.B.", "Smith, J.",
                                      "Smith, J., Miller, A.B., Jones, C., Brown, D.E."};
    // Without the dots in the pattern the initials close up: A.B. becomes AB.
    QTest::newRow("2") << "Au1, A, Au2, B, Au3, C"
                       << QStringList{"Smith, J, Miller, AB, Jones, C", "Smith, J, Miller, AB", "Smith, J",
                                      "Smith, J, Miller, AB, Jones, C, Brown, DE"};
    QTest::newRow("3") << "Au1, Au2, Au3"
                       << QStringList{"Smith, Miller, Jones", "Smith, Miller", "Smith", "Smith, Miller, Jones, Brown"};
    // The part before the slash serves one or two authors, the part after it three or more. A
    // single author gets no separator at all.
    QTest::newRow("4") << "Au1 & Au2 / Au1 et al."
                       << QStringList{"Smith et al.", "Smith & Miller", "Smith", "Smith et al."};
    QTest::newRow("5") << "Au1 and Au2 / Au1 et al."
                       << QStringList{"Smith et al.", "Smith and Miller", "Smith", "Smith et al."};
    // The & stands only before the last author: two authors are joined by it alone, while four
    // have commas up to the third.
    QTest::newRow("6") << "Au1, A., Au2, B. & Au3, C."
                       << QStringList{"Smith, J., Miller, A.B. & Jones, C.", "Smith, J. & Miller, A.B.", "Smith, J.",
                                      "Smith, J., Miller, A.B., Jones, C. & Brown, D.E."};
    QTest::newRow("7") << "Au1, Au2 & Au3"
                       << QStringList{"Smith, Miller & Jones", "Smith & Miller", "Smith",
                                      "Smith, Miller, Jones & Brown"};
    QTest::newRow("8") << "Au1, A., Au2, B. and Au3, C."
                       << QStringList{"Smith, J., Miller, A.B. and Jones, C.", "Smith, J. and Miller, A.B.",
                                      "Smith, J.", "Smith, J., Miller, A.B., Jones, C. and Brown, D.E."};
    QTest::newRow("9") << "Au1, Au2 and Au3"
                       << QStringList{"Smith, Miller and Jones", "Smith and Miller", "Smith",
                                      "Smith, Miller, Jones and Brown"};
}

void TstCliCite::authorStyles()
{
    QFETCH(QString, token);
    QFETCH(QStringList, values);
    // The angle brackets are plain template text and mark where each citation starts and ends, so
    // a stray space at either end would show. The criteria leave out the empty record 1 and the
    // full record 6.
    const Result r = run({"cite", m_lib, "--template", "<[" + token + "]>", "--where", "PNum >= 2 and PNum <= 5"});
    QCOMPARE(r.code, 0);
    QStringList expected;
    for (const QString &v : values)
        expected << "<" + v + ">";
    // One line per record, the last one ended too.
    QCOMPARE(QString::fromUtf8(r.out), expected.join(u'\n') + u'\n');
}

void TstCliCite::wholeTemplate()
{
    const Result r =
        run({"cite", m_lib, "--template", "[Au1, Au2 & Au3] ([Year]): [Title]. [Source] [Issue], [Page].[->][Number]"});
    QCOMPARE(r.code, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 7);                          // six records and the end of the last line
    QCOMPARE(lines.at(0), QByteArray(" (): .  , .\t")); // the empty first record
    // Index 5 is record 6. [->] gives a tab, and [Number] gives the record's Storage value, 417.
    // In the empty record above, only the template's own text is left.
    QCOMPARE(lines.at(5), QByteArray("Smith & Miller (1994): On sand. J. Geol. 12, 101-110.\t417"));
    QVERIFY(r.err.isEmpty());
}

// Takes one format from a file and one from the defaults, both for record 6, so the outputs can be
// compared with each other.
void TstCliCite::formatFromTheFormatFile()
{
    const QString file = path(QStringLiteral("my.for"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // In the output formats section, the first line after the brace is the name that --format
    // looks up. The lines from there to the closing brace are the template, here one of two lines.
    f.write("*** formats ***\r\n*** printer settings ***\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\n"
            "*** output formats ***\r\n{\r\nTwo lines\r\n[Au1 & Au2 / Au1 et al.]\r\n[Year]\r\n}\r\n");
    f.close();
    Result r = run({"cite", m_lib, "--format", "Two lines", "--format-file", file, "--where", "PNum = 6"});
    QCOMPARE(r.code, 0);
    // The line break inside the format comes out as CR LF, as in the file, while the end of the
    // citation is a single LF.
    QCOMPARE(r.out, QByteArray("Smith & Miller\r\n1994\n"));
    // Without a format file the program's default formats are there.
    r = run({"cite", m_lib, "--format", "Short citation (Au1 & Au2 / Au1 et al.)", "--where", "PNum = 6"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("Smith & Miller (1994)\n"));
}

// Giving neither or both of --format and --template is a usage error with the same message and
// code 2. The other rows have a valid command line and fail in the work, with code 1.
void TstCliCite::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("neither") << QStringList{"cite", "cite.mdb"} << 2 << "--format NAME or --template T";
    QTest::newRow("both") << QStringList{"cite", "cite.mdb", "--format", "x", "--template", "y"} << 2
                          << "--format NAME or --template T";
    QTest::newRow("no such format") << QStringList{"cite", "cite.mdb", "--format", "nope"} << 1
                                    << "no format named \"nope\"";
    // A file named with --format-file has to exist. This differs from the missing file that run
    // sets through the environment, where the tool falls back to the default formats.
    QTest::newRow("no format file") << QStringList{"cite", "cite.mdb", "--format", "x", "--format-file", "none.for"}
                                    << 1 << "none.for: the format file does not exist.";
    QTest::newRow("not a library") << QStringList{"cite", "text.mdb", "--template", "[Title]"} << 1
                                   << "This seems to be no proper Zitavo-database.";
    QTest::newRow("bad criteria") << QStringList{"cite",    "cite.mdb", "--template",
                                                 "[Title]", "--where",  "[Title] like 'a"}
                                  << 1 << "--where";
}

void TstCliCite::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2(QString::fromUtf8(r.err).contains(stderrHas), r.err.constData());
    // A failed cite must not leave half a result on standard output.
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TstCliCite)
#include "tst_cli_cite.moc"
