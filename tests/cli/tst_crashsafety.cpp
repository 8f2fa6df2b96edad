#include "base/ScriptedPort.h"
#include "base/TextFile.h"
#include "exchange/MedlineReader.h"
#include "library/RecordStore.h"
#include "output/FormatFile.h"
#include "registers/RegisterFiles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

using namespace zitavo;

// Kills writers with SIGKILL at random moments: the batch tool importing into a library, and the
// writes of format.for and of a register file. Afterwards the library opens, passes SQLite's
// integrity check and holds only whole records; each file is the old one or the new one, never
// a mixture. The file writers run in a child process: this executable, started with --write-forever.
class TstCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importKilledLeavesWholeRecords();
    void fileWriteKilledLeavesOldOrNew_data();
    void fileWriteKilledLeavesOldOrNew();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    quint32 m_seed = 0;
};

namespace {

// The import's size: 20 000 references by default, so that the suite stays quick under the
// sanitizers; ZITAVO_CRASH_RECORDS=100000 runs the full-size check.
int importRecords()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZITAVO_CRASH_RECORDS", &ok);
    return ok && n > 0 ? n : 20000;
}
constexpr int kImportKills = 3;
constexpr int kFileKills = 8;

// Collects what the reader hands over; the batch tool stores the last record too.
class CollectingSink : public RecordSink {
public:
    void addRecord(const LiteratureRecord &record) override { records.append(record); }
    void leaveInForm(const LiteratureRecord &record, bool hasLines) override
    {
        if (hasLines)
            records.append(record);
    }
    QList<LiteratureRecord> records;
};

// A MEDLINE file of n references, each with every tag the reader knows.
QByteArray medlineFile(int n)
{
    QByteArray text;
    for (int i = 0; i < n; ++i) {
        const QByteArray k = QByteArray::number(i);
        text += "TI: Reference " + k + " on the effects of X on Y\r\n";
        text += "AU: Smith-JA; Miller-" + k + "\r\n";
        text += "SO: J-Biol-Chem. 19" + QByteArray::number(50 + i % 50) + "; " + k + "(3): 1-" + k + "\r\n";
        text += "MESH: Animals\r\nMJME: Keyword " + k + "\r\n";
        text += "AB: " + QByteArray("Abstract ").repeated(40) + k + "\r\n";
    }
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The two versions that the child writes in turn, large enough that a write takes a while.
FormatFileContent formatVersion(int version)
{
    FormatFileContent content;
    content.names = QStringList{QString()};
    content.templates = QStringList{QString()};
    content.printer.fontIndex = version;
    for (int i = 1; i <= 2000; ++i) {
        content.names.append(QStringLiteral("Format %1 of version %2").arg(i).arg(version));
        content.templates.append(
            QStringLiteral("[Au1, Au2 & Au3] ([Year]): [Title]. v%1\r\n").arg(version).repeated(8));
        content.entries.append(FormatEntry{content.names.last(), i});
    }
    return content;
}

QString registerVersion(int version)
{
    QString text = QStringLiteral("\\\\ \\");
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("KEYWORD %1 OF VERSION %2\\").arg(i).arg(version);
    return text;
}

bool writeVersion(const QString &kind, const QString &path, int version)
{
    if (kind == QLatin1String("format"))
        return FormatFile::write(path, formatVersion(version));
    return RegisterFiles::writeRegisterFile(path, registerVersion(version));
}

// The child: writes version 1 and version 0 in turn until it is killed.
int writeForever(const QString &kind, const QString &path)
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int version = 1;; version = 1 - version)
        if (!writeVersion(kind, path, version))
            return 1;
}

// Checks a library after a kill; empty when it is sound. The records behind the first are runs
// of the expected records, each run from the first on: a run that a kill cut short stopped at
// a whole record.
QString checkLibrary(const QString &library, const QList<LiteratureRecord> &expected, qsizetype *stored)
{
    RecordStore store;
    QString error;
    if (!store.bind(library, &error))
        return QStringLiteral("the library does not open: ") + error;
    SqliteStatement check = store.database().prepare(QStringLiteral("PRAGMA integrity_check"));
    if (!check.step() || check.columnText(0) != QLatin1String("ok"))
        return QStringLiteral("integrity check: ") + check.columnText(0);
    QList<Field> fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields.append(Field(i));
    qsizetype next = 0;
    QString problem;
    const bool read = store.scan(fields, [&](qsizetype index, qint32 pnum, const QStringList &values) {
        if (index == 0)
            return true; // the empty record that a new library starts with
        for (qsizetype k : {next, qsizetype(0)}) {
            if (k >= expected.size())
                continue;
            bool same = true;
            for (int i = 0; i < kFieldCount && same; ++i)
                same = values.at(i) == expected[k].fields[size_t(i)];
            if (same) {
                next = k + 1;
                return true;
            }
        }
        problem = QStringLiteral("record %1 is not a whole record of the file: %2").arg(pnum).arg(values.join(u'|'));
        return false;
    });
    if (!read)
        return problem.isEmpty() ? QStringLiteral("the records can't be read") : problem;
    *stored = store.recordCount() - 1;
    return QString();
}

} // namespace

void TstCrashSafety::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_seed = QRandomGenerator::global()->generate();
    qInfo("random seed %u", m_seed);
}

void TstCrashSafety::importKilledLeavesWholeRecords()
{
    QRandomGenerator random(m_seed);
    const int kImportRecords = importRecords();
    const QString medline = path("large.txt");
    QVERIFY(writeFile(medline, medlineFile(kImportRecords)));
    CollectingSink sink;
    ScriptedPort port;
    MedlineReader reader(sink, port);
    QStringList lines;
    QVERIFY(TextFile::readLines(medline, lines));
    for (const QString &line : std::as_const(lines))
        reader.addLine(line);
    reader.finish();
    QCOMPARE(sink.records.size(), kImportRecords);

    const QString library = path("crash.mdb");
    QCOMPARE(QProcess::execute(QStringLiteral(ZITAVO_CLI_PATH), {QStringLiteral("create"), library}), 0);
    const QString journal = library + QStringLiteral("-journal");

    // Runs the import and kills it killAfter milliseconds after it began writing (never when
    // negative); returns whether the kill came while it ran.
    qint64 writeTime = 0;
    auto run = [&](qint64 killAfter) {
        QProcess writer;
        writer.setStandardOutputFile(QProcess::nullDevice());
        writer.setStandardErrorFile(QProcess::nullDevice());
        writer.start(QStringLiteral(ZITAVO_CLI_PATH),
                     {QStringLiteral("import"), QStringLiteral("medline"), library, medline});
        writer.waitForStarted();
        // The rollback journal appears with the first record written.
        while (!QFile::exists(journal) && writer.state() == QProcess::Running)
            QThread::msleep(1);
        QElapsedTimer clock;
        clock.start();
        if (killAfter >= 0) {
            QThread::msleep(quint64(killAfter));
            writer.kill();
        }
        writer.waitForFinished(600000);
        writeTime = clock.elapsed();
        return writer.exitStatus() == QProcess::CrashExit;
    };

    qsizetype stored = 0;
    QVERIFY(!run(-1));
    QString problem = checkLibrary(library, sink.records, &stored);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(stored, qsizetype(kImportRecords));
    const qint64 fullWrite = std::max<qint64>(writeTime, 10);

    int killed = 0;
    for (int i = 0; i < kImportKills; ++i) {
        const qint64 delay = random.bounded(fullWrite * 9 / 10);
        killed += run(delay) ? 1 : 0;
        problem = checkLibrary(library, sink.records, &stored);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("after a kill %1 ms into the import: %2").arg(delay).arg(problem)));
    }
    QVERIFY2(killed > 0, "no kill came while the import ran");
    // The library takes a whole import again after the kills.
    const qsizetype before = stored;
    QVERIFY(!run(-1));
    problem = checkLibrary(library, sink.records, &stored);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(stored, before + kImportRecords);
}

void TstCrashSafety::fileWriteKilledLeavesOldOrNew_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("format.for") << QStringLiteral("format");
    QTest::newRow("register file") << QStringLiteral("register");
}

void TstCrashSafety::fileWriteKilledLeavesOldOrNew()
{
    QFETCH(QString, kind);
    QRandomGenerator random(m_seed);
    const QString target = path(kind + QStringLiteral(".out"));
    QVERIFY(writeVersion(kind, path(QStringLiteral("v0")), 0));
    QVERIFY(writeVersion(kind, path(QStringLiteral("v1")), 1));
    const QByteArray versions[2] = {readFile(path(QStringLiteral("v0"))), readFile(path(QStringLiteral("v1")))};
    QVERIFY(versions[0] != versions[1]);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(writeVersion(kind, target, 0));
    const qint64 oneWrite = std::max<qint64>(clock.elapsed(), 10);
    for (int i = 0; i < kFileKills; ++i) {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-forever"), kind, target});
        QVERIFY(writer.waitForReadyRead(60000));
        const qint64 delay = random.bounded(oneWrite * 3);
        QThread::msleep(quint64(delay));
        writer.kill();
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        const QByteArray now = readFile(target);
        QVERIFY2(now == versions[0] || now == versions[1],
                 qPrintable(QStringLiteral("after a kill %1 ms into the writes the file is a mixture (%2 bytes)")
                                .arg(delay)
                                .arg(now.size())));
    }
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--write-forever") == 0)
        return writeForever(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    TstCrashSafety test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
