/*
 * Runs the batch tool's commands through runCli() and checks exit code, output and the files they
 * leave. The test functions share one temporary folder, which is checked once at the start and
 * removed with the test object, so they keep to different library names in it. One function
 * follows a good run from create through add to registers; the other gives the command bad input
 * and a blocked target.
 */
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The registers command of the batch tool: both registers rebuilt from all records and
// written beside the library.
class TstCliRegisters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rebuildsAndWritesBothFiles();
    void failures();

private:
    using Result = CliResult;
    Result run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static QByteArray bytes(const QString &file);
    QTemporaryDir m_dir;
};

TstCliRegisters::Result TstCliRegisters::run(const QStringList &args, const QByteArray &input)
{
    return runCli(m_dir.path(), args, input);
}

QByteArray TstCliRegisters::bytes(const QString &file)
{
    QFile f(file);
    // The marker makes a file that can't be opened differ from an empty one in a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void TstCliRegisters::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TstCliRegisters::rebuildsAndWritesBothFiles()
{
    // A folder with a dot: the register files stay beside the library.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("data.v2")));
    const QString lib = path(QStringLiteral("data.v2/lit.mdb"));
    QCOMPARE(run({"create", lib}).code, 0);
    QCOMPARE(run({"add", lib}, "{\"Keywords\":\"Apoptosis; p53\",\"Source\":\"Nature\"}\n"
                               "{\"Keywords\":\"p53;cell cycle; A\",\"Source\":\" Nature \"}\n"
                               "{\"Keywords\":\"M\\u00fcller\",\"Source\":\"NATURE\"}\n")
                 .code,
             0);
    const Result r = run({"registers", lib});
    QCOMPARE(r.code, 0);
    // The keywords are Apoptosis, p53, cell cycle, A and Müller: p53 stands in two records and
    // counts once. For the sources, the blanks around Nature are dropped but case matters, so
    // Nature and NATURE make two.
    QCOMPARE(r.out, QByteArray("keywords\t5\nsources\t2\n"));
    QCOMPARE(bytes(path(QStringLiteral("data.v2/lit.key"))),
             QByteArray("\\\\ \\APOPTOSIS\\P53\\ELL CYCLE\\A\\M\xdcLLER\\\r\n"));
    QCOMPARE(bytes(path(QStringLiteral("data.v2/lit.src"))), QByteArray("\\\\ \\Nature\\NATURE\\\r\n"));
    // This name would appear if the extension were cut at the folder's dot instead of the
    // library's own.
    QVERIFY(!QFile::exists(path(QStringLiteral("data.key"))));
}

void TstCliRegisters::failures()
{
    QCOMPARE(run({"registers"}).code, 2);
    QFile text(path(QStringLiteral("text.mdb")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just text\r\n");
    text.close();
    Result r = run({"registers", text.fileName()});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.startsWith("This seems to be no proper Zitavo-database."));
    QCOMPARE(bytes(text.fileName()), QByteArray("just text\r\n"));

    // The keyword file's place is taken by a folder: reported, the source file still written.
    const QString lib = path(QStringLiteral("blocked.mdb"));
    QCOMPARE(run({"create", lib}).code, 0);
    // The file has to go first, because mkdir() fails while a file holds that name.
    QFile::remove(path(QStringLiteral("blocked.key")));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("blocked.key")));
    r = run({"registers", lib});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("the register files could not be written"));
    QVERIFY(r.err.contains("blocked.key"));
    // One line break means that the failure is reported in a single line.
    QCOMPARE(r.err.count('\n'), 1);
    QCOMPARE(r.out, QByteArray());
}

QTEST_GUILESS_MAIN(TstCliRegisters)
#include "tst_cli_registers.moc"
