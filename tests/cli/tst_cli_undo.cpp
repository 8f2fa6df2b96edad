/*
 * Checks that changes made by the batch tool can be taken back and made again, across separate
 * runs of the tool. Each test starts in an empty folder, builds a small library with
 * createLibrary() and compares the text of dump() before and after the steps. The step history is
 * therefore expected to persist with the library between calls. The last test starts the tool as
 * its own process and kills it in the middle of an import, to see that the earlier history still
 * works.
 */
#include "CliRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// The batch tool's undo history: delete, history, undo and redo as the command table gives
// them; replace, import and add record their steps; each kind of step done, undone and redone
// with the library compared field by field; and an undo after a crash in a later import.
class TstCliUndo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void eachStep_data();
    void eachStep();
    void historyListsNewestFirst();
    void deletePrintsTheCountAndUndoBringsTheNumbersBack();
    void usageErrors();
    void undoAfterACrashInALaterImport();

private:
    CliResult cli(const QStringList &args, const QByteArray &input = QByteArray())
    {
        // The commands can name the library simply as lib.mdb because it is looked up in the
        // folder passed here.
        return runCli(m_dir->path(), args, input);
    }
    QByteArray dump() { return cli({"dump", "lib.mdb"}).out; }
    void createLibrary();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstCliUndo::init()
{
    // Runs before every test function and data row; the old folder is removed when its object is
    // replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Leaves two steps in the history, the first record made by create and the three added here, so
// the next change is step 3. The records get the numbers 2 to 4. Two titles contain "fox", which
// gives the count of 2 in the replace and delete rows, and only record 4 has the year 1999.
void TstCliUndo::createLibrary()
{
    QCOMPARE(cli({"create", "lib.mdb"}).code, 0);
    const CliResult added = cli({"add", "lib.mdb"}, "{\"Title\":\"one fox\",\"Author\":\"A\"}\n"
                                                    "{\"Title\":\"two fox\",\"Keywords\":\"k\"}\n"
                                                    "{\"Title\":\"three\",\"Year\":\"1999\"}\n");
    QCOMPARE(added.code, 0);
    QCOMPARE(added.out, QByteArray("2\n3\n4\n"));
}

void TstCliUndo::eachStep_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("description");
    QTest::newRow("replace") << QStringList{"replace", "lib.mdb", "--fields", "Title", "fox", "hen"}
                             << "Replace all: 2 records";
    QTest::newRow("delete") << QStringList{"delete", "lib.mdb", "--where", "Title like '*fox*'"} << "Delete: 2 records";
    QTest::newRow("import") << QStringList{"import", "medline", "lib.mdb",
                                           ZITAVO_TEST_DATA "/medline/three-references.txt"}
                            << "Import: 3 records";
    // A single added record is described by its number, here 5 because the library ends at 4;
    // several at once are described by their count.
    QTest::newRow("add") << QStringList{"add", "lib.mdb"} << "Add: record 5";
}

void TstCliUndo::eachStep()
{
    QFETCH(QStringList, command);
    QFETCH(QString, description);
    createLibrary();
    const QByteArray before = dump();
    // The input line is meant for the add row; the other commands are complete with their
    // arguments.
    const CliResult done = cli(command, "{\"Title\":\"added\"}\n");
    QVERIFY2(done.code == 0, done.err.constData());
    const QByteArray after = dump();
    // Without this check, a command that changed nothing would pass the comparisons below.
    QVERIFY(after != before);

    const CliResult undone = cli({"undo", "lib.mdb"});
    QCOMPARE(undone.code, 0);
    QCOMPARE(QString::fromUtf8(undone.out), description + QLatin1Char('\n'));
    // Every record with its own number and every field as before (the dump is JSON lines).
    QCOMPARE(dump(), before);
    const CliResult redone = cli({"redo", "lib.mdb"});
    QCOMPARE(redone.code, 0);
    QCOMPARE(QString::fromUtf8(redone.out), description + QLatin1Char('\n'));
    QCOMPARE(dump(), after);
    // A second undo shows that redo put the step back into the history and did not just repeat the
    // change.
    QCOMPARE(cli({"undo", "lib.mdb"}).code, 0);
    QCOMPARE(dump(), before);
}

void TstCliUndo::historyListsNewestFirst()
{
    createLibrary();
    QCOMPARE(cli({"replace", "lib.mdb", "--fields", "Title", "fox", "hen"}).code, 0);
    const QList<QByteArray> lines = cli({"history", "lib.mdb"}).out.split('\n');
    QCOMPARE(lines.size(), 4); // three steps and the end of the last line
    const QList<QByteArray> newest = lines.at(0).split('\t');
    QCOMPARE(newest.size(), 3);
    // A line holds the step's number, its time in ISO form and its description, parted by tabs.
    // Step 3 is the replacement, after create and add.
    QCOMPARE(newest.at(0), QByteArray("3"));
    QVERIFY(QDateTime::fromString(QString::fromLatin1(newest.at(1)), Qt::ISODate).isValid());
    QCOMPARE(newest.at(2), QByteArray("Replace all: 2 records"));
    QCOMPARE(lines.at(1).split('\t').at(2), QByteArray("Add: 3 records"));
    QCOMPARE(lines.at(2).split('\t').at(2), QByteArray("Add: record 1"));
    // Two steps back at once, newest first.
    const CliResult undone = cli({"undo", "lib.mdb", "--steps", "2"});
    QCOMPARE(undone.out, QByteArray("Replace all: 2 records\nAdd: 3 records\n"));
    // Only the empty record from create is left, since the undone add took its three records away.
    QCOMPARE(cli({"dump", "lib.mdb"}).out.count('\n'), 1);
    // Nothing more to redo after a new change.
    QCOMPARE(cli({"add", "lib.mdb"}, "{\"Title\":\"new\"}\n").code, 0);
    const CliResult redo = cli({"redo", "lib.mdb"});
    // Nothing to redo is a refusal with code 1, not a usage error with code 2.
    QCOMPARE(redo.code, 1);
    QCOMPARE(redo.err, QByteArray("lib.mdb: There is nothing to redo.\n"));
}

void TstCliUndo::deletePrintsTheCountAndUndoBringsTheNumbersBack()
{
    createLibrary();
    const CliResult deleted = cli({"delete", "lib.mdb", "--where", "Year = '1999'"});
    QCOMPARE(deleted.code, 0);
    QCOMPARE(deleted.out, QByteArray("1\n"));
    QVERIFY(!dump().contains("\"PNum\":4"));
    QCOMPARE(cli({"undo", "lib.mdb"}).code, 0);
    // The record returns under its old number 4 and not as a new record at the end, so references
    // to the number stay valid.
    QVERIFY(dump().contains("{\"PNum\":4,\"Author\":\"\",\"Title\":\"three\",\"Source\":\"\",\"Year\":\"1999\""));
    const CliResult none = cli({"delete", "lib.mdb", "--where", "Year = '2100'"});
    // A condition without a match is no error: the count 0 is printed and the exit code stays 0.
    QCOMPARE(none.code, 0);
    QCOMPARE(none.out, QByteArray("0\n"));
}

// Covers a delete without a condition, a step count below 1, one that is not a number, a missing
// library name and an argument too many. Each must end with code 2.
void TstCliUndo::usageErrors()
{
    createLibrary();
    QCOMPARE(cli({"delete", "lib.mdb"}).code, 2);
    QCOMPARE(cli({"undo", "lib.mdb", "--steps", "0"}).code, 2);
    QCOMPARE(cli({"undo", "lib.mdb", "--steps", "x"}).code, 2);
    QCOMPARE(cli({"undo"}).code, 2);
    QCOMPARE(cli({"history", "lib.mdb", "extra"}).code, 2);
}

void TstCliUndo::undoAfterACrashInALaterImport()
{
    createLibrary();
    QCOMPARE(cli({"replace", "lib.mdb", "--fields", "Title", "fox", "hen"}).code, 0);
    // A large MEDLINE file, so that the kill comes while the import writes.
    QByteArray medline;
    for (int i = 0; i < 60000; ++i)
        medline += "TI: Reference " + QByteArray::number(i) + "\r\nAU: Smith-J\r\nSO: Nature. 1995; 12: 5-9\r\n\r\n";
    QFile file(m_dir->filePath("large.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(medline);
    file.close();
    const QString library = m_dir->filePath("lib.mdb");
    // SQLite keeps its rollback journal under this name while a transaction writes, so the file
    // shows from outside that writing has begun.
    const QString journal = library + QStringLiteral("-journal");
    bool killed = false;
    for (int attempt = 0; attempt < 3 && !killed; ++attempt) {
        QProcess writer;
        writer.setStandardOutputFile(QProcess::nullDevice());
        writer.setStandardErrorFile(QProcess::nullDevice());
        writer.start(QStringLiteral(ZITAVO_CLI_PATH), {"import", "medline", library, file.fileName()});
        QVERIFY(writer.waitForStarted());
        // The state is checked as well, because an import that ended early would leave no journal
        // and the loop would wait forever.
        while (!QFile::exists(journal) && writer.state() == QProcess::Running)
            QThread::msleep(1);
        // The delays are 5, 25 and 45 ms over the three attempts, so a retry strikes at a later
        // moment of the writing.
        QThread::msleep(quint64(20 * attempt + 5));
        writer.kill();
        // The process must be gone before the library is opened again, or it could still hold its
        // lock.
        writer.waitForFinished(60000);
        // A killed process reports CrashExit; an import that finished first reports a normal exit,
        // and the loop tries again.
        killed = writer.exitStatus() == QProcess::CrashExit;
    }
    QVERIFY2(killed, "the import ended before the kill");
    // The killed import left no step and no record; the step before it is undone as usual.
    const QByteArray history = cli({"history", "lib.mdb"}).out;
    QVERIFY(history.startsWith("3\t"));
    QVERIFY(!history.contains("Import"));
    const CliResult undone = cli({"undo", "lib.mdb"});
    QVERIFY2(undone.code == 0, undone.err.constData());
    QCOMPARE(undone.out, QByteArray("Replace all: 2 records\n"));
    const QByteArray records = dump();
    // Four lines are the empty first record and the three from createLibrary(); a record left over
    // from the import would raise the count.
    QCOMPARE(records.count('\n'), 4);
    QVERIFY(records.contains("\"Title\":\"one fox\""));
    QVERIFY(records.contains("\"Title\":\"two fox\""));
}

QTEST_GUILESS_MAIN(TstCliUndo)
#include "tst_cli_undo.moc"
