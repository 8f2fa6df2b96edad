/*
 * Drives the exporters from records to text and, for most formats, back again through the imports.
 * The checks on single records ask a writer for its lines directly; the others let
 * FileExport::run() pull the records out of a walk function and write a file in a temporary
 * directory, while a scripted port collects the messages. Round trips then read that file with
 * FileImport::run() into a Transcript and compare what was stored with what was written. Golden
 * files are compared byte for byte, or rewritten when an environment variable asks for it.
 */
#include "ExchangeTestSupport.h"
#include "exchange/AsciiExport.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/FileExport.h"
#include "exchange/FileImport.h"
#include "exchange/MedlineExport.h"
#include "library/ReferenceParts.h"

#include <QDir>
#include <QTemporaryDir>

#include <QtTest>

using namespace zitavo;
using namespace zitavo::test;

// The exports: the lines of each layout, golden files, and the round trips through the imports.
class TstFileExport : public QObject {
    Q_OBJECT
private slots:
    void medlineExample();
    void asciiLines();
    void emptyRecord();
    void medlineBreaks_data();
    void medlineBreaks();
    void golden_data();
    void golden();
    void emptySetWritesEmptyFile();
    void cannotWrite();
    void roundTrips();
    void risAndBibtexRoundTrips_data();
    void risAndBibtexRoundTrips();
    void fileRoundTrips_data();
    void fileRoundTrips();
};

namespace {
// When this variable is set, golden() replaces the expected files with the current output instead
// of comparing, so the changes must be looked over before they are kept.
const QString kUpdate = QStringLiteral("ZITAVO_UPDATE_GOLDEN");

// The rvalue reference lets a test pass a temporary such as MedlineExport() and still call members
// that are not const.
QStringList linesOf(ExportWriter &&writer, const LiteratureRecord &record)
{
    QStringList lines;
    writer.recordLines(record, lines);
    return lines;
}

FileExport::RecordWalk walkOver(const QList<LiteratureRecord> &records)
{
    // The list is captured by value, so the walk stays usable after a temporary argument, such as
    // the one in golden(), is gone.
    return [records](const FileExport::RecordVisitor &visit) {
        for (const LiteratureRecord &r : records)
            visit(r);
    };
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as a file without contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records in the program's own conventions, which both layouts carry without loss.
QList<LiteratureRecord> conventionalRecords()
{
    // The source already stands in its hyphenated form because the export writes "J. Biol. Chem."
    // that way and the points would not come back. Storage is left out, as the MEDLINE-like layout
    // has no line for it.
    return {makeRecord("Effects of X on Y.", "Smith, J.A., Jones, B.", "J-Biol-Chem", "1995", "270(9)", "4567-72",
                       "Animals; Rats", "A short abstract."),
            makeRecord("NF-κB in Müller glia", "Ødegård, O., Lee, K.L.", "Acta", "2001", "3", "1-2", "NF-κB",
                       "Greek: αβγ; accents: é."),
            makeRecord("A title", "McDonald, J.", "Nature", "1999", "12", "5-9", "", "")};
}
} // namespace

void TstFileExport::medlineExample()
{
    const LiteratureRecord r = makeRecord("Effects of X on Y.", "Smith, J.A., Jones, B.", "J. Biol. Chem.", "1995",
                                          "270(9)", "4567-72", "Animals; Rats", "A short abstract.", "shelf");
    // The year is written twice, in the source line and under "PY:". The storage text "shelf" does
    // not appear at all.
    QCOMPARE(linesOf(MedlineExport(), r),
             (QStringList{"TI: Effects of X on Y.", "AU: Smith-JA; Jones-B", "SO: J-Biol-Chem. 1995; 270(9): 4567-72",
                          "PY: 1995", "MESH: Animals; Rats", "AB: A short abstract."}));
}

void TstFileExport::asciiLines()
{
    // A different text in each field makes a swapped pair visible. Issue and page come before the
    // year, and the abstract before the keywords, unlike the argument order here. The break in the
    // abstract gives a line of its own.
    const LiteratureRecord r = makeRecord("T", "A", "S", "Y", "I", "P", "K", "AB\r\nsecond", "St");
    QCOMPARE(linesOf(AsciiExport(), r), (QStringList{"T", "A", "S", "I", "P", "Y", "AB", "second", "K", "St"}));
}

void TstFileExport::emptyRecord()
{
    // Nine fields give nine lines even when all are empty. An import that maps lines by position
    // depends on that, since a left-out line would shift the fields after it.
    QCOMPARE(linesOf(AsciiExport(), LiteratureRecord()), QStringList(9, QString()));
    // The tags and the punctuation of the source line are written even without values.
    QCOMPARE(linesOf(MedlineExport(), LiteratureRecord()),
             (QStringList{"TI: ", "AU: ", "SO: . ; : ", "PY: ", "MESH: ", "AB: "}));
}

// Every kind of break in a field ends a line, wherever it stands in a long text, and nothing
// else does (other control characters, characters beyond the Basic Multilingual Plane).
void TstFileExport::medlineBreaks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LF, CR, CR LF") << QStringLiteral("a\nb\rc\r\nd") << QStringList{"TI: a", "b", "c", "d"};
    // The first break comes after sixteen characters and the second ends the text, which leaves an
    // empty last line. CR LF counts as one break in both this row and the one before.
    QTest::newRow("past eight characters") << QStringLiteral("0123456789abcdef\nghijklmnopqrstu\r\n")
                                           << QStringList{"TI: 0123456789abcdef", "ghijklmnopqrstu", ""};
    QTest::newRow("two in a row") << QStringLiteral("a\n\nb") << QStringList{"TI: a", "", "b"};
    QTest::newRow("CR at the end") << QStringLiteral("a\r") << QStringList{"TI: a", ""};
    // The character U+1F600 takes two UTF-16 units, and neither they nor the tab or U+0001 may be
    // taken for a break.
    QTest::newRow("other characters stay")
        << QStringLiteral("x\ty\U0001F600z\uFF0Cw\u0001v tail text\nq")
        << QStringList{QStringLiteral("TI: x\ty\U0001F600z\uFF0Cw\u0001v tail text"), "q"};
}

void TstFileExport::medlineBreaks()
{
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    LiteratureRecord record;
    record[Field::Title] = title;
    const QStringList written = linesOf(MedlineExport(), record);
    QCOMPARE(written.mid(0, lines.size()), lines);
    // The remaining fields are empty, so these five lines are known in advance; a break too many
    // or too few in the title would shift them.
    QCOMPARE(written.mid(lines.size()), (QStringList{"AU: ", "SO: . ; : ", "PY: ", "MESH: ", "AB: "}));
}

void TstFileExport::golden_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    const QDir dir(QStringLiteral(ZITAVO_TEST_DATA "/export"));
    for (const QFileInfo &file : dir.entryInfoList({"*.records.jsonl"}, QDir::Files, QDir::Name)) {
        // Cutting off the whole ending leaves the common stem, so "x.records.jsonl" is compared
        // with "x.ris", "x.bib" and so on.
        const QString base = file.absoluteFilePath().chopped(QStringLiteral(".records.jsonl").size());
        for (const auto &[format, suffix] :
             {std::pair{ExportFormat::Ascii, ".ascii.txt"}, std::pair{ExportFormat::MedlineLike, ".medline.txt"},
              std::pair{ExportFormat::Ris, ".ris"}, std::pair{ExportFormat::BibTex, ".bib"},
              std::pair{ExportFormat::CslJson, ".csl.json"}}) {
            // A format without a writer gets no row, instead of a row that fails.
            if (!FileExport::makeWriter(format))
                continue;
            QTest::newRow(qPrintable(file.fileName() + u' ' + ExchangeFormat::name(format)))
                << file.absoluteFilePath() << int(format) << base + QLatin1String(suffix);
        }
    }
}

void TstFileExport::golden()
{
    QFETCH(QString, records);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    ScriptedPort port;
    // The one port fills both roles that run() asks for, so messages from either end up in the
    // same list.
    QVERIFY(FileExport::run(ExportFormat(format), out, walkOver(readRecordsJsonl(records)), port, port));
    QVERIFY(port.messages().isEmpty());
    if (qEnvironmentVariableIsSet(qPrintable(kUpdate))) {
        // QFile::copy() does not overwrite an existing file, so the old one has to go first.
        QFile::remove(expected);
        QVERIFY(QFile::copy(out, expected));
        // Skipping keeps an updating run from being counted as a successful comparison.
        QSKIP("golden file written");
    }
    QCOMPARE(readBytes(out), readBytes(expected));
}

void TstFileExport::emptySetWritesEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    // Closing flushes the old contents to disk. Without that the file might still be empty when
    // the export starts, and the check for truncation would prove nothing.
    f.close();
    ScriptedPort port;
    QVERIFY(FileExport::run(ExportFormat::MedlineLike, path, walkOver({}), port, port));
    QCOMPARE(readBytes(path), QByteArray());
}

void TstFileExport::cannotWrite()
{
    QTemporaryDir dir;
    // Neither path can be opened for writing: one is a directory, the other lies in a directory
    // that does not exist. Each must fail with a single message that shows the path with the
    // platform's separators.
    for (const QString &path : {dir.path(), dir.filePath("missing/out.txt")}) {
        ScriptedPort port;
        QVERIFY(!FileExport::run(ExportFormat::Ascii, path, walkOver(conventionalRecords()), port, port));
        QCOMPARE(port.messages().size(), 1);
        QVERIFY(port.messages()[0].text.contains(QDir::toNativeSeparators(path)));
    }
}

void TstFileExport::roundTrips()
{
    QTemporaryDir dir;
    const QList<LiteratureRecord> records = conventionalRecords();
    ScriptedPort port;

    // ASCII, read back with the nine field entries chosen from the top of the list down.
    const QString ascii = dir.filePath("a.txt");
    QVERIFY(FileExport::run(ExportFormat::Ascii, ascii, walkOver(records), port, port));
    ImportOptions options;
    // The first nine choices run from Title to Storage in the order AsciiExport writes its lines,
    // so each record is nine lines long. That holds because no field here contains a break; one in
    // an abstract would push the following lines into the wrong fields.
    QVERIFY(LineMapping::fromNames(LineMapping::initialChoices().mid(0, 9), options.mapping));
    Transcript back;
    QCOMPARE(FileImport::run(ImportFormat::Ascii, ascii, options, back, back, back), FileImport::Result::Done);
    QCOMPARE(back.stored.size(), records.size());
    for (int i = 0; i < records.size(); ++i)
        QCOMPARE(unnumbered(back.stored[i]), records[i]);
    // The ninth line completes a record and stores it, so nothing may be left over in the form.
    QVERIFY(!back.inFormHasLines);

    // MEDLINE-like, read back by the MEDLINE import: the last record stays in the form.
    const QString medline = dir.filePath("m.txt");
    QVERIFY(FileExport::run(ExportFormat::MedlineLike, medline, walkOver(records), port, port));
    Transcript m;
    QCOMPARE(FileImport::run(ImportFormat::Medline, medline, ImportOptions(), m, m, m), FileImport::Result::Done);
    QList<LiteratureRecord> read = m.stored;
    // This import stores a record when the next one begins, so the last of the three is fetched
    // from the form before comparing.
    read.append(m.inForm);
    QCOMPARE(read.size(), records.size());
    for (int i = 0; i < records.size(); ++i)
        QCOMPARE(unnumbered(read[i]), records[i]);
    QCOMPARE(m.messageTexts(), QStringList{ExchangeMessages::refreshRegisters});
}

void TstFileExport::risAndBibtexRoundTrips_data()
{
    QTest::addColumn<int>("exportFormat");
    QTest::addColumn<int>("importFormat");
    QTest::newRow("ris") << int(ExportFormat::Ris) << int(ImportFormat::Ris);
    QTest::newRow("bibtex") << int(ExportFormat::BibTex) << int(ImportFormat::BibTex);
    QTest::newRow("csljson") << int(ExportFormat::CslJson) << int(ImportFormat::CslJson);
}

void TstFileExport::fileRoundTrips_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("importFormat");
    QTest::addColumn<int>("exportFormat");
    const QString data = QStringLiteral(ZITAVO_TEST_DATA);
    QTest::newRow("ris identifiers") << data + "/ris/identifiers.ris" << int(ImportFormat::Ris)
                                     << int(ExportFormat::Ris);
    QTest::newRow("ris three") << data + "/ris/three-references.ris" << int(ImportFormat::Ris)
                               << int(ExportFormat::Ris);
    QTest::newRow("bibtex entries") << data + "/bibtex/entries.bib" << int(ImportFormat::BibTex)
                                    << int(ExportFormat::BibTex);
    QTest::newRow("bibtex biblatex") << data + "/bibtex/biblatex.bib" << int(ImportFormat::BibTex)
                                     << int(ExportFormat::BibTex);
    QTest::newRow("bibtex latex") << data + "/bibtex/latex.bib" << int(ImportFormat::BibTex)
                                  << int(ExportFormat::BibTex);
    QTest::newRow("csljson items") << data + "/csljson/items.json" << int(ImportFormat::CslJson)
                                   << int(ExportFormat::CslJson);
}

// A file read into the library, written in its own format and read again gives the same
// records: Storage with its identifiers, the authors and the pages (written in full) kept.
void TstFileExport::fileRoundTrips()
{
    QFETCH(QString, input);
    QFETCH(int, importFormat);
    QFETCH(int, exportFormat);
    Transcript first;
    FileImport::run(ImportFormat(importFormat), input, ImportOptions(), first, first, first);
    // Without this check an input that could not be read would leave nothing to compare, and the
    // test would pass.
    QVERIFY(!first.stored.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("out");
    ScriptedPort port;
    QVERIFY(FileExport::run(ExportFormat(exportFormat), path, walkOver(first.stored), port, port));
    Transcript back;
    QCOMPARE(FileImport::run(ImportFormat(importFormat), path, ImportOptions(), back, back, back),
             FileImport::Result::Done);
    QCOMPARE(back.stored.size(), first.stored.size());
    for (int i = 0; i < first.stored.size(); ++i) {
        LiteratureRecord expected = unnumbered(first.stored[i]);
        QString from, to;
        ReferenceParts::splitPages(expected[Field::Page], from, to);
        // RIS and BibTeX give the last page in full: "4567-72" splits into "4567" and "72", the
        // latter is completed to "4572", and the result is "4567-4572". CSL-JSON keeps the range
        // as it was.
        if (ExportFormat(exportFormat) != ExportFormat::CslJson)
            expected[Field::Page] = ReferenceParts::joinPages(from, ReferenceParts::fullLastPage(from, to));
        QCOMPARE(unnumbered(back.stored[i]), expected);
    }
}

void TstFileExport::risAndBibtexRoundTrips()
{
    QFETCH(int, exportFormat);
    QFETCH(int, importFormat);
    // The second record gathers characters special to LaTeX, an organisation among the authors,
    // and identifiers in Storage mixed with free text. The third has a brace without a partner, a
    // suffix, a particle and "et al.". The empty one must not come back.
    const QList<LiteratureRecord> records{
        makeRecord("Effects of X on Y.", "Smith, J.A., Jones, B.", "J. Biol. Chem.", "1995", "270(9)", "4567-72",
                   "Animals; Rats", "A short abstract.", "shelf 3"),
        makeRecord("NF-κB: 50% of {x} & y_1 cost $5 ~ 2^3 #1 a--b \\ c",
                   "Ødegård, O., Dupont, J.-P., World Health Organization", "Acta", "2001", "267(6 Pt 2)", "e1-e2",
                   "Cells, cultured", "Greek: αβγ; accents: é.",
                   "PMID: 31234567; DOI: 10.1/abc; URL: https://e.org/a?b=1&c=2; seen twice; box 2"),
        makeRecord("Third {unbalanced mRNA of McDonald's pH", "McDonald, J., Smith, J.A. Jr, van der Berg, J., et al.",
                   "", "", "12", "", "", "", ""),
        LiteratureRecord(),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("out");
    ScriptedPort port;
    QVERIFY(FileExport::run(ExportFormat(exportFormat), path, walkOver(records), port, port));
    // Other programs expect these formats in UTF-8 without a byte-order mark.
    const QByteArray bytes = readBytes(path);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // The name must stand in the file as plain UTF-8, so an accent written as a LaTeX command
    // would fail here even if the import could read it.
    QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("Ødegård")));
    Transcript back;
    QCOMPARE(FileImport::run(ImportFormat(importFormat), path, ImportOptions(), back, back, back),
             FileImport::Result::Done);
    // Short page ranges come back written in full, and the empty record is not stored again.
    QList<LiteratureRecord> expected = records.mid(0, 3);
    // CSL-JSON keeps the page range as one text.
    if (ExportFormat(exportFormat) != ExportFormat::CslJson)
        expected[0][Field::Page] = QStringLiteral("4567-4572");
    QCOMPARE(back.stored.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(unnumbered(back.stored[i]), expected[i]);
    // The closing message must be the only one, so a warning about any of the records fails the
    // test.
    QCOMPARE(back.messageTexts(), QStringList{ExchangeMessages::refreshRegisters});
}

// Like the exchange rules, the exports run without a window system, since the ports stand in for
// the dialogs.
QTEST_GUILESS_MAIN(TstFileExport)
#include "tst_fileexport.moc"
