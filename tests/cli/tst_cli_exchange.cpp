/*
 * Takes reference files through the import and export commands and compares the outcome with
 * golden files or with records written here. A test makes a fresh library with newLibrary, runs
 * one or more commands on it, and reads the result back through importedRecords, which dumps the
 * library as JSON lines, or from the exported file. The golden rows come from the folders of the
 * test data, so a new file there becomes a test without a change in the code. Comparisons leave
 * out PNum, because a record's number depends on the library it is stored in.
 */
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The exchange commands of the batch tool: every golden file of the importers read into a
// library (the last record stored too), every export layout against its golden file, and the failures.
class TstCliExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void golden_data();
    void golden();
    void exportGolden_data();
    void exportGolden();
    void exportWhere();
    void failures_data();
    void failures();
    void nothingFound_data();
    void nothingFound();
    void encodingOption();

private:
    using Result = CliResult;
    Result run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString newLibrary(const QString &name);
    // The records after the empty first record of a new library, without their numbers.
    QList<QJsonObject> importedRecords(const QString &library);
    QTemporaryDir m_dir;
    // Number of libraries asked for so far, shared by all tests and rows, so that no two of them
    // get the same file name.
    int m_libraries = 0;
};

namespace {
// The order is a contract with the "tags" array of the options files: the entry at position i is
// passed with the option at position i. That array may therefore hold nine entries at most.
const QStringList kTagOptions{"--tag-title", "--tag-author",  "--tag-source",   "--tag-issue",   "--tag-year",
                              "--tag-page",  "--tag-storage", "--tag-keywords", "--tag-abstract"};

// Works on its own copy, so the caller's record keeps its number.
QJsonObject withoutNumber(QJsonObject record)
{
    record.remove(QStringLiteral("PNum"));
    return record;
}

// Blank lines are skipped. A line that is not a JSON object still adds an entry, an empty object,
// so bad output shows up as a wrong record and not as a missing one.
QList<QJsonObject> jsonLines(const QByteArray &text)
{
    QList<QJsonObject> records;
    for (const QByteArray &line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            records.append(QJsonDocument::fromJson(line).object());
    return records;
}

// Three records for the filter of the export.
const QByteArray kRecords =
    "{\"Title\":\"Effects of X on Y.\",\"Author\":\"Smith, J.A., Jones, B.\",\"Source\":\"J-Biol-Chem\","
    "\"Year\":\"1995\",\"Issue\":\"270(9)\",\"Page\":\"4567-72\",\"Keywords\":\"Animals; Rats\","
    "\"Abstract\":\"A short abstract.\",\"Storage\":\"\"}\n"
    "{\"Title\":\"NF-κB in Müller glia\",\"Author\":\"Ødegård, O., Lee, K.L.\","
    "\"Source\":\"Acta\",\"Year\":\"2001\",\"Issue\":\"3\",\"Page\":\"1-2\",\"Keywords\":\"NF-κB\","
    "\"Abstract\":\"Greek: αβγ; accents: é.\",\"Storage\":\"\"}\n"
    "{\"Title\":\"A title\",\"Author\":\"McDonald, J.\",\"Source\":\"Nature\",\"Year\":\"1999\",\"Issue\":\"12\","
    "\"Page\":\"5-9\",\"Keywords\":\"\",\"Abstract\":\"\",\"Storage\":\"\"}\n";
} // namespace

TstCliExchange::Result TstCliExchange::run(const QStringList &args, const QByteArray &input)
{
    return runCli(m_dir.path(), args, input);
}

// The counter is raised before use: the first call with "golden" gives golden-1.mdb. If create
// fails, the result is an empty string and the counter stays raised.
QString TstCliExchange::newLibrary(const QString &name)
{
    const QString lib = path(QStringLiteral("%1-%2.mdb").arg(name).arg(++m_libraries));
    if (run({"create", lib}).code != 0)
        return QString();
    return lib;
}

// Reads the library through the tool's own dump, so callers check what was really stored. The
// first record is dropped by position, which relies on dump listing the empty one first. The size
// check comes before it because removeFirst must not be called on an empty list.
QList<QJsonObject> TstCliExchange::importedRecords(const QString &library)
{
    QList<QJsonObject> records = jsonLines(run({"dump", library}).out);
    if (!records.isEmpty())
        records.removeFirst();
    for (QJsonObject &r : records)
        r = withoutNumber(r);
    return records;
}

void TstCliExchange::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Makes one row per input file, named like "ris/" plus the file name, so a failure points at its
// file. A format whose folder is not there simply adds no rows.
void TstCliExchange::golden_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("input");
    const QDir data(QStringLiteral(ZITAVO_TEST_DATA));
    // Each folder of golden files is named after the format the batch tool calls it.
    for (const QString format : {"medline", "ba", "medlars", "www", "fields", "ascii", "pubmed", "ris", "bibtex",
                                 "csljson", "endnote", "wos"}) {
        const QDir dir(data.filePath(format));
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const QString name = file.fileName();
            // These two belong to an input file and are read by golden itself; they must not be
            // imported as inputs.
            if (name.endsWith(".expected.jsonl") || name.endsWith(".options.json"))
                continue;
            QTest::newRow(qPrintable(format + u'/' + name)) << format << file.absoluteFilePath();
        }
    }
}

void TstCliExchange::golden()
{
    QFETCH(QString, format);
    QFETCH(QString, input);
    // The companions share the name up to the last dot: sample.txt goes with sample.options.json
    // and sample.expected.jsonl. Inputs that differ only in their extension therefore share both.
    const QString base = input.left(input.lastIndexOf(u'.'));
    QStringList args{"import", format};
    QFile optionsFile(base + ".options.json");
    // The options file may be absent; the import then runs with the format alone.
    if (optionsFile.open(QIODevice::ReadOnly)) {
        const QJsonObject options = QJsonDocument::fromJson(optionsFile.readAll()).object();
        if (options.contains("mapping")) {
            QStringList mapping;
            // The array becomes one argument with commas: ["Title","Year"] is passed as
            // Title,Year.
            for (const QJsonValue &v : options.value("mapping").toArray())
                mapping.append(v.toString());
            args << "--mapping" << mapping.join(u',');
        }
        if (options.contains("mode"))
            args << "--mode" << options.value("mode").toString();
        // Without a "tags" entry this is an empty array, and the loop adds nothing.
        const QJsonArray tags = options.value("tags").toArray();
        for (int i = 0; i < tags.size(); ++i)
            args << kTagOptions.at(i) << tags.at(i).toString();
    }
    // The expected records: those stored and the one the desktop program leaves in the form.
    QFile expectedFile(base + ".expected.jsonl");
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    QList<QJsonObject> expected;
    // Only lines with a PNum are records to compare; others in the file are passed over.
    for (const QJsonObject &line : jsonLines(expectedFile.readAll()))
        if (line.contains("PNum"))
            expected.append(withoutNumber(line));

    const QString lib = newLibrary("golden");
    QVERIFY(!lib.isEmpty());
    const Result imported = run(QStringList(args) << lib << input);
    QCOMPARE(imported.code, 0);
    // import prints how many records it stored, so three expected records mean the output "3" and
    // a line end. The dump below then checks that this number is true.
    QCOMPARE(imported.out, QByteArray::number(expected.size()) + '\n');
    const QList<QJsonObject> stored = importedRecords(lib);
    QCOMPARE(stored.size(), expected.size());
    // Objects are compared by value, so the order of keys does not matter. On a difference the
    // message shows the stored record and its index, counted from 0.
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(stored[i] == expected[i],
                 qPrintable(QStringLiteral("record %1: %2")
                                .arg(i)
                                .arg(QString::fromUtf8(QJsonDocument(stored[i]).toJson(QJsonDocument::Compact)))));
}

// Each records file gives four rows, one per layout. From sample.records.jsonl come the golden
// names sample.ascii.txt, sample.medline.txt, sample.ris and sample.bib.
void TstCliExchange::exportGolden_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    const QDir dir(QStringLiteral(ZITAVO_TEST_DATA "/export"));
    for (const QFileInfo &file : dir.entryInfoList({"*.records.jsonl"}, QDir::Files, QDir::Name)) {
        const QString base = file.absoluteFilePath().chopped(QStringLiteral(".records.jsonl").size());
        // Format and suffix are paired by hand because one does not follow from the other: bibtex
        // files end in .bib.
        for (const auto &[format, suffix] : {std::pair{"ascii", ".ascii.txt"}, std::pair{"medline", ".medline.txt"},
                                             std::pair{"ris", ".ris"}, std::pair{"bibtex", ".bib"}})
            QTest::newRow(qPrintable(file.fileName() + u' ' + QLatin1String(format)))
                << file.absoluteFilePath() << QString::fromLatin1(format) << base + QLatin1String(suffix);
    }
}

// Each export command writes the golden file of its layout (the layouts themselves and the
// round trips through the imports are tested in the core).
void TstCliExchange::exportGolden()
{
    QFETCH(QString, records);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QFile in(records);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString lib = newLibrary("export");
    // The records file already has the line form that add reads, so it goes to standard input as
    // it is.
    QCOMPARE(run({"add", lib}, in.readAll()).code, 0);
    // The name depends on the format only, so with several records files a later row finds the
    // earlier export there and the tool has to replace it.
    const QString out = path("export-" + format);
    // The new library's empty first record stays out.
    const Result exported = run({"export", format, lib, out, "--where", "PNum > 1"});
    QCOMPARE(exported.code, 0);
    QVERIFY(exported.out.isEmpty());
    QFile written(out);
    QFile golden(expected);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // Both files are opened without text mode, so line ends and encoding have to match byte for
    // byte.
    QCOMPARE(written.readAll(), golden.readAll());
}

// Of the three records only the last has the year 1999, so any other record in the file means that
// the filter was not applied.
void TstCliExchange::exportWhere()
{
    const QString lib = newLibrary("where");
    QCOMPARE(run({"add", lib}, kRecords).code, 0);
    const QString file = path("where.txt");
    QCOMPARE(run({"export", "ascii", lib, file, "--where", "Year = '1999'"}).code, 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An empty field keeps its line: after 1999 come three empty ones, as the record has no
    // keywords, abstract or storage. Without them a reader that counts lines would lose its place.
    QCOMPARE(f.readAll(), QByteArray("A title\r\nMcDonald, J.\r\nNature\r\n12\r\n5-9\r\n1999\r\n\r\n\r\n\r\n"));
}

// The library of a row does not exist yet when the rows are made, so @LIB and @DIR stand in for
// the paths and failures puts them in. Code 2 marks a command line refused as such, 1 a command
// that was understood but could not be carried out.
void TstCliExchange::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown import format") << QStringList{"import", "refworks", "@LIB", "x.txt"} << 2 << "refworks";
    QTest::newRow("unknown encoding") << QStringList{"import", "ris", "--encoding", "Klingon-8", "@LIB", "x.txt"} << 2
                                      << "--encoding";
    QTest::newRow("unknown export format") << QStringList{"export", "www", "@LIB", "x.txt"} << 2 << "www";
    // The ascii layout carries no field names, so the import needs to be told the order of the
    // fields.
    QTest::newRow("ascii without mapping") << QStringList{"import", "ascii", "@LIB", "x.txt"} << 2 << "--mapping";
    QTest::newRow("bad mapping") << QStringList{"import", "ascii", "--mapping", "Title,Colour", "@LIB", "x.txt"} << 2
                                 << "Colour";
    QTest::newRow("bad mode") << QStringList{"import", "fields", "--mode", "mesh", "@LIB", "x.txt"} << 2 << "mesh";
    // The tag options are not for every format; medline must refuse them and not ignore them.
    QTest::newRow("tags for medline") << QStringList{"import", "medline", "--tag-title", "T:", "@LIB", "x.txt"} << 2
                                      << "--tag";
    QTest::newRow("missing file") << QStringList{"import", "medline", "@LIB", "@DIR/missing.txt"} << 1
                                  << "could not be opened";
    QTest::newRow("file is a folder") << QStringList{"import", "ris", "@LIB", "@DIR"} << 1 << "could not be opened";
    QTest::newRow("no library") << QStringList{"import", "medline", "@DIR/none.mdb", "x.txt"} << 1 << "";
    QTest::newRow("bad where") << QStringList{"export", "ascii", "@LIB", "@DIR/out.txt", "--where", "Year ="} << 1
                               << "--where";
    // The tool must report the missing folders, not create them.
    QTest::newRow("unwritable target") << QStringList{"export", "ris", "@LIB", "@DIR/no/such/dir/out.ris"} << 1
                                       << "could not be written";
}

// Each row gets a new library, so the final check that it holds no imported record is not
// disturbed by other rows. The replacement changes only the row's local copy of the arguments.
void TstCliExchange::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString lib = newLibrary("fail");
    for (QString &arg : args) {
        arg.replace("@LIB", lib);
        arg.replace("@DIR", m_dir.path());
    }
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // Nothing was stored.
    QCOMPARE(importedRecords(lib).size(), 0);
}

// The format is the word given to the command, the name is how the message writes it, as with
// csljson and CSL-JSON. The inputs are empty, belong to another format or hold no references.
void TstCliExchange::nothingFound_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty ris") << "ris" << QByteArray() << "RIS";
    QTest::newRow("web of science given to ris")
        << "ris" << QByteArray("FN Clarivate Analytics Web of Science\nVR 1.0\nPT J\nTI A title\nER\nEF\n") << "RIS";
    // The length is given because the data has a zero byte in the middle, where a plain C string
    // would end. The 13 bytes are the 12 written ones and the literal's closing zero.
    QTest::newRow("binary bibtex") << "bibtex" << QByteArray("\x01\x02\xff\xfe\x00garbage", 13) << "BibTeX";
    QTest::newRow("ris given to csljson") << "csljson" << QByteArray("TY  - JOUR\nTI  - x\nER  - \n") << "CSL-JSON";
    QTest::newRow("empty endnote") << "endnote" << QByteArray("<xml><records></records></xml>") << "EndNote XML";
    QTest::newRow("ris given to wos") << "wos" << QByteArray("TY  - JOUR\nTI  - x\nER  - \n") << "Web of Science";
    QTest::newRow("pubmed without tags") << "pubmed" << QByteArray("just words\n") << "PubMed";
}

// A file with no references of the format says so in one line and fails; nothing is stored.
void TstCliExchange::nothingFound()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    const QString lib = newLibrary("nothing");
    // Rows of the same format reuse this name; opening for writing empties the file first, so
    // nothing of the earlier input remains.
    const QString file = path("nothing-" + format);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const Result r = run({"import", format, lib, file});
    QCOMPARE(r.code, 1);
    // The whole message is compared, not a part of it, so a second line would fail the test. The
    // path is expected with the separators of the platform, which are backslashes on Windows.
    QCOMPARE(QString::fromUtf8(r.err).trimmed(),
             QStringLiteral("No %1 reference was found in %2.").arg(name, QDir::toNativeSeparators(file)));
    QCOMPARE(importedRecords(lib).size(), 0);
}

// Files in other encodings are read with --encoding; UTF-16 is found without it.
void TstCliExchange::encodingOption()
{
    const QString lib = newLibrary("encoding");
    const QString latin2 = path("latin2.ris");
    QFile f(latin2);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // In ISO-8859-2 the bytes b3, f3 and bc are ł, ó and ź. The literal is split before the d
    // because d is a hex digit and would otherwise be read as part of the escape before it.
    f.write("TY  - JOUR\nTI  - \xb3\xf3"
            "d\xbc\nER  - \n");
    f.close();
    QCOMPARE(run({"import", "ris", "--encoding", "ISO-8859-2", lib, latin2}).code, 0);
    const QString gbk = path("gbk.ris");
    QFile g(gbk);
    QVERIFY(g.open(QIODevice::WriteOnly));
    // In GBK the byte pairs d6 d0 and ce c4 are 中 and 文.
    g.write(QByteArray("TY  - JOUR\nTI  - ") + QByteArray("\xd6\xd0\xce\xc4") + "\nER  - \n");
    g.close();
    QCOMPARE(run({"import", "ris", "--encoding", "GBK", lib, gbk}).code, 0);
    const QList<QJsonObject> stored = importedRecords(lib);
    // Both imports went into the same library, so the second added to the first, and the list
    // follows the order of the imports.
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].value("Title").toString(), QString::fromUtf8("łódź"));
    QCOMPARE(stored[1].value("Title").toString(), QString::fromUtf8("中文"));
    // The CSL-JSON export reads back into another library as the same records.
    const QString json = path("encoding.json");
    // Leaving out record 1 keeps the empty record of the first library from being exported, so the
    // copy is expected to report 2.
    QCOMPARE(run({"export", "csljson", lib, json, "--where", "PNum > 1"}).code, 0);
    const QString copy = newLibrary("encoding-copy");
    const Result back = run({"import", "csljson", copy, json});
    QCOMPARE(back.code, 0);
    QCOMPARE(back.out, QByteArray("2\n"));
    // Whole records are compared, so every field has to survive the way out and back, not only the
    // titles.
    QCOMPARE(importedRecords(copy), stored);
}

QTEST_GUILESS_MAIN(TstCliExchange)
#include "tst_cli_exchange.moc"
