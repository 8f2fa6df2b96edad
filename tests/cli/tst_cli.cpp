/*
 * Drives the zitavo-cli program as a separate process and judges it by exit code, both output
 * streams and the files it leaves. Each call goes through run, which starts the tool inside one
 * temporary folder that lives as long as the test object, so files made in one test or data row
 * are still there in the next. Exit code 2 is expected for a wrong command line and 1 for work
 * that failed.
 */
#include "CliRun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the real batch tool and checks its output, exit codes and files.
class TstCli : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void createAddDumpCompact();
    void usageAndFailures_data();
    void usageAndFailures();

private:
    using Result = CliResult;
    Result run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TstCli::Result TstCli::run(const QStringList &args, const QByteArray &input)
{
    return runCli(m_dir.path(), args, input);
}

// The steps build on each other: add needs the created library, and the later dumps need its
// records. The ü in the file name and the κ in the data also take non-ASCII text through
// arguments, standard input and output.
void TstCli::createAddDumpCompact()
{
    const QString lib = path("lib ü.mdb");
    QCOMPARE(run({"create", lib}).code, 0);
    QVERIFY(QFile::exists(path("lib ü.key")));
    QVERIFY(QFile::exists(path("lib ü.src")));
    Result r =
        run({"add", lib}, "{\"PNum\":99,\"Title\":\"NF-κB\",\"Year\":\"1996a\"}\n\n{\"Author\":\"Smith, J.\"}\n");
    // The blank input line yields no record, and the given PNum 99 is not kept: a new library
    // already holds record 1, so the two records become 2 and 3.
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("2\n3\n"));
    // The lower-case κb must find NF-κB, so the match ignores case beyond ASCII too.
    r = run({"dump", lib, "--where", "[Title] like '*κb*'"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("{\"PNum\":2,\"Author\":\"\",\"Title\":\"NF-κB\",\"Source\":\"\",\"Year\":\"1996a\","
                               "\"Issue\":\"\",\"Page\":\"\",\"Keywords\":\"\",\"Abstract\":\"\",\"Storage\":\"\"}\n"));
    r = run({"dump", lib});
    // One line per record: the empty first one and the two added.
    QCOMPARE(r.out.count('\n'), 3);
    r = run({"compact", lib});
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out.trimmed()), path("lib ü.bak"));
    // Compacting must lose nothing: the backup and the compacted library dump the same bytes.
    QCOMPARE(run({"dump", path("lib ü.bak")}).out, run({"dump", lib}).out);
    r = run({"create", lib});
    QCOMPARE(r.code, 1);
}

void TstCli::usageAndFailures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 2 << "unknown command";
    QTest::newRow("missing argument") << QStringList{"dump"} << QByteArray() << 2 << "missing argument";
    // x.mdb is not created here, so code 2 shows that the option is refused before the library
    // matters.
    QTest::newRow("unknown option") << QStringList{"dump", "x.mdb", "--nope"} << QByteArray() << 2 << "unknown option";
    QTest::newRow("text file") << QStringList{"dump", "text.mdb"} << QByteArray() << 1
                               << "This seems to be no proper Zitavo-database.";
    QTest::newRow("bad json") << QStringList{"add", "good.mdb"} << QByteArray("{\"Title\":\"a\"}\n{oops\n") << 1
                              << "line 2";
    QTest::newRow("bad criteria") << QStringList{"dump", "good.mdb", "--where", "[Title] like 'a"} << QByteArray() << 1
                                  << "--where";
}

void TstCli::usageAndFailures()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    QFile text(path("text.mdb"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    // The folder outlives a data row, and create fails on an existing library, so only the first
    // row may create it.
    if (!QFile::exists(path("good.mdb")))
        QCOMPARE(run({"create", path("good.mdb")}).code, 0);
    const Result r = run(args, input);
    QCOMPARE(r.code, code);
    QVERIFY2(QString::fromUtf8(r.err).contains(stderrHas), r.err.constData());
    // The 10 bytes of "plain text" must still be there after the tool has refused the file.
    QVERIFY(QFile(path("text.mdb")).size() == 10);
}

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
