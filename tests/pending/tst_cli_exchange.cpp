/*
 * Runs the command-line program as a separate process and judges it by its exit code, its output
 * and the files it leaves. Each case makes its own library with newLibrary and works on it through
 * run; stored records are read back as JSON lines by importedRecords. The golden rows come from
 * the files found in the test data folder, while the other tables are written out here. The
 * libraries share one temporary directory that lasts as long as the test object.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The exchange commands of the batch tool: every golden file of the importers read into a
// library (the last record stored too), export then import round trips, and the failures.
class TstCliExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void golden_data();
    void golden();
    void roundTrips_data();
    void roundTrips();
    void exportWhere();
    void failures_data();
    void failures();

private:
    struct Result {
        int code;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList &args, const QByteArray &input = QByteArray());
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString newLibrary(const QString &name);
    // The records after the empty first record of a new library, without their numbers.
    QList<QJsonObject> importedRecords(const QString &library);
    QTemporaryDir m_dir;
    int m_libraries = 0;
};

namespace {
// Indexed by position in the tags array of an options file, so this order is part of the test
// data's format, and the array may hold at most nine entries.
const QStringList kTagOptions{"--tag-title", "--tag-author",  "--tag-source",   "--tag-issue",   "--tag-year",
                              "--tag-page",  "--tag-storage", "--tag-keywords", "--tag-abstract"};

// Numbers depend on what the library already holds, so records are compared without them. The
// parameter is a copy, which leaves the caller's record as it was.
QJsonObject withoutNumber(QJsonObject record)
{
    record.remove(QStringLiteral("PNum"));
    return record;
}

QList<QJsonObject> jsonLines(const QByteArray &text)
{
    QList<QJsonObject> records;
    // A newline at the end of the text makes split yield an empty last piece, which is skipped. A
    // line that fails to parse becomes an empty object and still counts, so it shows up as a
    // mismatch.
    for (const QByteArray &line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            records.append(QJsonDocument::fromJson(line).object());
    return records;
}

// Records in the program's own conventions, which every export and import keep.
const QByteArray kConventional =
    "{\"Title\":\"Effects of X on Y.\",\"Author\":\"Smith, J.A., Jones, B.\",\"Source\":\"J-Biol-Chem\","
    "\"Year\":\"1995\",\"Issue\":\"270(9)\",\"Page\":\"4567-72\",\"Keywords\":\"Animals; Rats\","
    "\"Abstract\":\"A short abstract.\",\"Storage\":\"\"}\n"
    "{\"Title\":\"NF-\xce\xba" "B in M\xc3\xbcller glia\",\"Author\":\"\xc3\x98deg\xc3\xa5rd, O., Lee, K.L.\","
    "\"Source\":\"Acta\",\"Year\":\"2001\",\"Issue\":\"3\",\"Page\":\"1-2\",\"Keywords\":\"NF-\xce\xba" "B\","
    "\"Abstract\":\"Greek: \xce\xb1\xce\xb2\xce\xb3; accents: \xc3\xa9.\",\"Storage\":\"\"}\n"
    "{\"Title\":\"A title\",\"Author\":\"McDonald, J.\",\"Source\":\"Nature\",\"Year\":\"1999\",\"Issue\":\"12\","
    "\"Page\":\"5-9\",\"Keywords\":\"\",\"Abstract\":\"\",\"Storage\":\"\"}\n";
} // namespace

TstCliExchange::Result TstCliExchange::run(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    // Arguments go over as a list with no shell in between, so a condition such as Year = '1999'
    // stays one argument.
    p.start(QStringLiteral(ZITAVO_CLI_PATH), args);
    p.write(input);
    // Ends the child's standard input; a command that reads its input to the end would otherwise
    // keep waiting.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QString TstCliExchange::newLibrary(const QString &name)
{
    // The counter keeps names apart within the shared directory, for example from-1.mdb and
    // to-2.mdb. If create fails the result is an empty string.
    const QString lib = path(QStringLiteral("%1-%2.mdb").arg(name).arg(++m_libraries));
    if (run({"create", lib}).code != 0)
        return QString();
    return lib;
}

QList<QJsonObject> TstCliExchange::importedRecords(const QString &library)
{
    QList<QJsonObject> records = jsonLines(run({"dump", library}).out);
    // removeFirst needs a non-empty list. A library with three imported records dumps four, and
    // the one that came with the new library is dropped.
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

void TstCliExchange::golden_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("input");
    const QDir data(QStringLiteral(ZITAVO_TEST_DATA));
    const QList<std::pair<QString, QString>> folders{{"medline", "medline"}, {"ba", "ba"},         {"medlars", "medlars"},
                                                     {"www", "www"},         {"fields", "fields"}, {"ascii", "ascii"},
                                                     {"pubmed", "pubmed"},   {"ris", "ris"},       {"bibtex", "bibtex"}};
    for (const auto &[folder, format] : folders) {
        const QDir dir(data.filePath(folder));
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const QString name = file.fileName();
            if (name.endsWith(".expected.jsonl") || name.endsWith(".options.json"))
                continue;
            // The path is absolute because run starts the program in the temporary directory.
            QTest::newRow(qPrintable(folder + u'/' + name)) << format << file.absoluteFilePath();
        }
    }
}

void TstCliExchange::golden()
{
    QFETCH(QString, format);
    QFETCH(QString, input);
    // Cuts the last extension: ris/one.txt gives ris/one, from which one.options.json and
    // one.expected.jsonl are found. The options file may be absent, the expected one may not.
    const QString base = input.left(input.lastIndexOf(u'.'));
    QStringList args{"import", format};
    QFile optionsFile(base + ".options.json");
    if (optionsFile.open(QIODevice::ReadOnly)) {
        const QJsonObject options = QJsonDocument::fromJson(optionsFile.readAll()).object();
        if (options.contains("mapping")) {
            QStringList mapping;
            for (const QJsonValue &v : options.value("mapping").toArray())
                mapping.append(v.toString());
            args << "--mapping" << mapping.join(u',');
        }
        if (options.contains("mode"))
            args << "--mode" << options.value("mode").toString();
        const QJsonArray tags = options.value("tags").toArray();
        // Pairs the first tag with --tag-title, the second with --tag-author and so on; a missing
        // array reads as empty and adds nothing.
        for (int i = 0; i < tags.size(); ++i)
            args << kTagOptions.at(i) << tags.at(i).toString();
    }
    // The expected records: those stored and the one the desktop program leaves in the form.
    QFile expectedFile(base + ".expected.jsonl");
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    QList<QJsonObject> expected;
    for (const QJsonObject &line : jsonLines(expectedFile.readAll()))
        if (line.contains("PNum"))
            expected.append(withoutNumber(line));

    const QString lib = newLibrary("golden");
    QVERIFY(!lib.isEmpty());
    const Result imported = run(QStringList(args) << lib << input);
    QCOMPARE(imported.code, 0);
    QCOMPARE(imported.out, QByteArray::number(expected.size()) + '\n');
    const QList<QJsonObject> stored = importedRecords(lib);
    QCOMPARE(stored.size(), expected.size());
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(stored[i] == expected[i], qPrintable(QStringLiteral("record %1: %2").arg(i).arg(
                                              QString::fromUtf8(QJsonDocument(stored[i]).toJson(QJsonDocument::Compact)))));
}

void TstCliExchange::roundTrips_data()
{
    QTest::addColumn<QString>("exportFormat");
    QTest::addColumn<QStringList>("importArgs");
    // The ASCII file carries no field names, so the mapping has to repeat the export's line order,
    // the one exportWhere spells out.
    QTest::newRow("ascii") << "ascii"
                           << QStringList{"ascii", "--mapping",
                                          "Title,Author,Source,Issue,Page,Year,Abstract,Keywords,Storage"};
    QTest::newRow("medline") << "medline" << QStringList{"medline"};
    QTest::newRow("ris") << "ris" << QStringList{"ris"};
    QTest::newRow("bibtex") << "bibtex" << QStringList{"bibtex"};
}

void TstCliExchange::roundTrips()
{
    QFETCH(QString, exportFormat);
    QFETCH(QStringList, importArgs);
    const QString from = newLibrary("from");
    QCOMPARE(run({"add", from}, kConventional).code, 0);
    const QString file = path("round-trip." + exportFormat);
    // The new library's empty first record goes out too; the import then starts with it.
    const Result exported = run({"export", exportFormat, from, file, "--where", "PNum > 1"});
    QCOMPARE(exported.code, 0);
    QVERIFY(exported.out.isEmpty());
    const QString to = newLibrary("to");
    const Result imported = run(QStringList{"import"} << importArgs.first() << importArgs.mid(1) << to << file);
    QCOMPARE(imported.code, 0);
    QCOMPARE(imported.out, QByteArray("3\n"));
    const QList<QJsonObject> back = importedRecords(to);
    const QList<QJsonObject> wanted = jsonLines(kConventional);
    QCOMPARE(back.size(), wanted.size());
    for (int i = 0; i < back.size(); ++i)
        QCOMPARE(back[i], wanted[i]);
}

void TstCliExchange::exportWhere()
{
    const QString lib = newLibrary("where");
    QCOMPARE(run({"add", lib}, kConventional).code, 0);
    const QString file = path("where.txt");
    QCOMPARE(run({"export", "ascii", lib, file, "--where", "Year = '1999'"}).code, 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Just the third of the added records is from 1999. Its nine fields take one line each in the
    // order of the round-trip mapping, and the empty Abstract, Keywords and Storage make the three
    // blank lines at the end.
    QCOMPARE(f.readAll(), QByteArray("A title\r\nMcDonald, J.\r\nNature\r\n12\r\n5-9\r\n1999\r\n\r\n\r\n\r\n"));
}

void TstCliExchange::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // In this table 2 goes with arguments refused up front and 1 with work that failed; a
    // condition that cannot be evaluated counts as 1.
    QTest::addColumn<QString>("message");
    // @LIB and @DIR are replaced in failures, since the library is created there, after this table
    // is built.
    QTest::newRow("unknown import format") << QStringList{"import", "endnote", "@LIB", "x.txt"} << 2 << "endnote";
    QTest::newRow("unknown export format") << QStringList{"export", "www", "@LIB", "x.txt"} << 2 << "www";
    // No test creates x.txt, yet the code is 2 and not the 1 of a missing file: the arguments are
    // checked before the file is opened.
    QTest::newRow("ascii without mapping") << QStringList{"import", "ascii", "@LIB", "x.txt"} << 2 << "--mapping";
    QTest::newRow("bad mapping") << QStringList{"import", "ascii", "--mapping", "Title,Colour", "@LIB", "x.txt"} << 2
                                 << "Colour";
    QTest::newRow("bad mode") << QStringList{"import", "fields", "--mode", "mesh", "@LIB", "x.txt"} << 2 << "mesh";
    QTest::newRow("tags for medline") << QStringList{"import", "medline", "--tag-title", "T:", "@LIB", "x.txt"} << 2
                                      << "--tag";
    QTest::newRow("missing file") << QStringList{"import", "medline", "@LIB", "@DIR/missing.txt"} << 1
                                  << "could not be opened";
    QTest::newRow("file is a folder") << QStringList{"import", "ris", "@LIB", "@DIR"} << 1 << "could not be opened";
    QTest::newRow("no library") << QStringList{"import", "medline", "@DIR/none.mdb", "x.txt"} << 1 << "";
    QTest::newRow("bad where") << QStringList{"export", "ascii", "@LIB", "@DIR/out.txt", "--where", "Year ="} << 1
                               << "--where";
    QTest::newRow("unwritable target") << QStringList{"export", "ris", "@LIB", "@DIR/no/such/dir/out.ris"} << 1
                                       << "could not be written";
}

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

// No widgets are involved, and a QCoreApplication is enough for QProcess, so the test needs no
// display.
QTEST_GUILESS_MAIN(TstCliExchange)
#include "tst_cli_exchange.moc"
