/*
 * Checks what the doublets, stats and registers commands of the tool print for small libraries
 * with known contents. initTestCase fills one library that the doublets rows only query, so their
 * expected record numbers depend on the order in which its records are added. stats builds a
 * library of its own, which keeps its counts apart from that data. Every call runs in the shared
 * temporary folder, and that is why some rows can name a library by its bare file name.
 */
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The analysis commands of the batch tool: the doublet check's entries and count line, and
// the statistics report right after opening a library.
class TstCliAnalysis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void doublets_data();
    void doublets();
    void stats();
    void failures_data();
    void failures();

private:
    using Result = CliResult;
    Result run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    // Full path of the shared library, set in initTestCase before any test reads it.
    QString m_lib;
};

TstCliAnalysis::Result TstCliAnalysis::run(const QStringList &args, const QByteArray &input)
{
    return runCli(m_dir.path(), args, input);
}

// The records are chosen to collide in some fields only. 2 and 3 agree in source, issue and year
// but not in page, 4 and 5 differ only in J Cell against Cell, and 6 and 7 are equal, with a line
// break inside the source. Changing or reordering them changes the expected output of doublets.
void TstCliAnalysis::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_lib = path(QStringLiteral("refs.mdb"));
    QCOMPARE(run({"create", m_lib}).code, 0);
    // Record 1 is the empty record of a new library; 2 to 7 follow.
    const Result added =
        run({"add", m_lib}, "{\"Source\":\"Nature\",\"Issue\":\"12\",\"Year\":\"1990\",\"Page\":\"1-5\","
                            "\"Keywords\":\"p53\"}\n"
                            "{\"Source\":\"Nature\",\"Issue\":\"12\",\"Year\":\"1990\",\"Page\":\"6\"}\n"
                            "{\"Source\":\"J Cell\",\"Issue\":\"12\",\"Year\":\"1990\",\"Page\":\"6\"}\n"
                            "{\"Source\":\"Cell\",\"Issue\":\"12\",\"Year\":\"1990\",\"Page\":\"6\"}\n"
                            "{\"Source\":\"Na\\nture\",\"Issue\":\"1\",\"Year\":\"1990\",\"Page\":\"1-5\"}\n"
                            "{\"Source\":\"Na\\nture\",\"Issue\":\"1\",\"Year\":\"1990\",\"Page\":\"1-5\"}\n");
    QCOMPARE(added.code, 0);
    // The printed numbers confirm the numbering that the doublets rows rely on.
    QCOMPARE(added.out, QByteArray("2\n3\n4\n5\n6\n7\n"));
}

// An output line is a record number, a tab and the key, which is the chosen fields joined without
// a separator: Nature, 12 and 1990 give Nature121990. The count on standard error is that of
// groups sharing a key, not of records listed: the page row lists six records but counts 2. Record
// 1, the empty one, is not listed in any row.
void TstCliAnalysis::doublets_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // A key's line break is written as backslash and n.
    QTest::newRow("initial boxes") << QStringList{}
                                   << QByteArray(
                                          "7\tNa\\nture11990\n6\tNa\\nture11990\n3\tNature121990\n2\tNature121990\n")
                                   << QByteArray(" 2 records might be doublets\n");
    // Pages 1-5 (records 2, 6 and 7) and 6 (records 3, 4 and 5) form the two groups. The field
    // name is accepted in lower case.
    QTest::newRow("page") << QStringList{"--fields", "page"} << QByteArray("6\t1-5\n2\t1-5\n7\t1-5\n4\t6\n3\t6\n5\t6\n")
                          << QByteArray(" 2 records might be doublets\n");
    // Also covers the spelling with an equals sign. J Cell6 and Cell6 stay different keys, and so
    // do Nature1-5 and the source with the line break, which leaves only 6 and 7.
    QTest::newRow("J Cell and Cell") << QStringList{"--fields=Source,Page"}
                                     << QByteArray("7\tNa\\nture1-5\n6\tNa\\nture1-5\n")
                                     << QByteArray(" 1 records might be doublets\n");
    // Without a field all keys are empty, so records 2 to 7 fall into a single group.
    QTest::newRow("no field") << QStringList{"--fields", ""} << QByteArray("3\t\n2\t\n4\t\n5\t\n6\t\n7\t\n")
                              << QByteArray(" 1 records might be doublets\n");
}

void TstCliAnalysis::doublets()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Result r = run(QStringList{"doublets", m_lib} + options);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, err);
}

void TstCliAnalysis::stats()
{
    const QString lib = path(QStringLiteral("Small.mdb"));
    QCOMPARE(run({"create", lib}).code, 0);
    QCOMPARE(run({"add", lib}, "{\"Source\":\"Nature\",\"Keywords\":\"p53; apoptosis\"}\n{\"Source\":\"Cell\"}\n").code,
             0);
    // Run before stats, so the keyword and source counts below are those after this command.
    QCOMPARE(run({"registers", lib}).code, 0);
    // A relative name is reported with its full path, in upper case.
    const Result r = run({"stats", QStringLiteral("Small.mdb")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    // Three records are the empty one and the two added; "p53; apoptosis" counts as two keywords.
    // The file size is read from disk here, after the tool has finished, because it is not fixed.
    QCOMPARE(r.out, "File\t" + lib.toUtf8() + "\nStatus\tNormal\nSize\t " + QByteArray::number(QFileInfo(lib).size()) +
                        " bytes\nRecords\t 3 records\n\t 2 keywords\n\t 2 sources\n\t 0 records found\n"
                        "\t 0 'hit'-records\n");
}

void TstCliAnalysis::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("doublets without library") << QStringList{"doublets"} << 2 << "missing argument";
    // One unknown name rejects the whole list, and the message quotes just that name. Keywords is
    // a field of the records, but not one the check can compare.
    QTest::newRow("a field the check does not know")
        << QStringList{"doublets", "refs.mdb", "--fields", "Source,Keywords"} << 2 << "unknown field \"Keywords\"";
    QTest::newRow("stats of two libraries") << QStringList{"stats", "a.mdb", "b.mdb"} << 2 << "too many arguments";
    QTest::newRow("doublets of a text file")
        << QStringList{"doublets", "text.mdb"} << 1 << "This seems to be no proper Zitavo-database.";
    QTest::newRow("stats of a text file")
        << QStringList{"stats", "text.mdb"} << 1 << "This seems to be no proper Zitavo-database.";
}

// The text file is written anew for each row, so its size check holds whatever an earlier row did.
// Standard output must stay empty, so a failing command gives no partial result.
void TstCliAnalysis::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    QFile text(path(QStringLiteral("text.mdb")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(QString::fromUtf8(r.err).contains(stderrHas), r.err.constData());
    QCOMPARE(QFile(text.fileName()).size(), 10);
}

QTEST_GUILESS_MAIN(TstCliAnalysis)
#include "tst_cli_analysis.moc"
