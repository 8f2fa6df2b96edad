/*
 * Runs FileImport::run() on files from disk and checks both the result it returns and what it
 * reports on the way. One Transcript is passed for all three receivers of an import, so records,
 * messages and calls can be checked in one object after the run. The golden tests take their input
 * from the test data folder, while the others write theirs into a temporary folder first. Qt Test
 * calls each test slot once for every row that its data slot has added.
 */
#include "ExchangeTestSupport.h"
#include "exchange/AsciiPreview.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/FileImport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;
using namespace zitavo::test;

// Imports whole files: golden files of every format (input beside the transcript of what the
// import does), the closing messages, and bad input that must neither crash nor hang.
class TstFileImport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, so both names must change
    // together.
    void golden_data();
    void golden();
    void cannotOpen_data();
    void cannotOpen();
    void emptyMappingRefused();
    void sinkHearsBeginAndEnd();
    void badInput_data();
    void badInput();
    void asciiPreview();
    void oneLineFiles_data();
    void oneLineFiles();
    void endNoteWrittenAnyWay_data();
    void endNoteWrittenAnyWay();
};

namespace {
// Only the presence of this environment variable counts; its value is not read.
const QString kUpdate = QStringLiteral("ZITAVO_UPDATE_GOLDEN");

// Five folders have names of their own here; the other folder names go to importFormatFromName()
// as they stand.
ImportFormat formatOfFolder(const QString &folder)
{
    if (folder == "ascii")
        return ImportFormat::Ascii;
    if (folder == "fields")
        return ImportFormat::FieldFormat;
    if (folder == "ba")
        return ImportFormat::BiologicalAbstracts;
    if (folder == "medlars")
        return ImportFormat::Medlars;
    if (folder == "www")
        return ImportFormat::Www;
    // The result of the lookup is not tested, so the format needs a value to start from.
    ImportFormat format = ImportFormat::Medline;
    ExchangeFormat::importFormatFromName(folder, format);
    return format;
}

// Reads the settings beside a golden input. Without such a file the import runs with default
// options, so only inputs that need a mapping, tags or a mode have to bring one.
ImportOptions readOptions(const QString &path)
{
    ImportOptions options;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return options;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    QStringList mapping;
    for (const QJsonValue &v : o.value("mapping").toArray())
        mapping.append(v.toString());
    LineMapping::fromNames(mapping, options.mapping);
    const QJsonArray tags = o.value("tags").toArray();
    // A list shorter than kBoxCount changes only the first tags and leaves the others at their
    // defaults; entries past the last box are ignored.
    for (int i = 0; i < tags.size() && i < FieldTags::kBoxCount; ++i)
        options.tags.tags[size_t(i)] = tags.at(i).toString();
    // A missing or unknown mode ends as MedlineLike.
    const QString mode = o.value("mode").toString();
    options.tags.mode = mode == "ba"      ? SourceMode::BaLike
                        : mode == "extra" ? SourceMode::ExtraFields
                                          : SourceMode::MedlineLike;
    return options;
}

// Blank lines are dropped, so the newline at the end of a golden file makes no extra entry. A file
// that cannot be opened gives an empty list, which golden() reports as missing.
QStringList readLines(const QString &path)
{
    QStringList lines;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                lines.append(QString::fromUtf8(line));
    return lines;
}

// Returns an empty path when the file cannot be opened or written in full. The bytes go out
// unchanged, as the tests depend on exact line ends, and the file is closed on return, before the
// import opens it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}
} // namespace

// Makes one row for each input file, named like "medline/a.txt", so a new golden test needs only
// new files. A new format also needs its folder in this list and a name that formatOfFolder() can
// resolve.
void TstFileImport::golden_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format");
    const QDir data(QStringLiteral(ZITAVO_TEST_DATA));
    for (const QString folder : {"medline", "ba", "medlars", "www", "fields", "ascii", "pubmed", "ris", "bibtex",
                                 "csljson", "endnote", "wos"}) {
        const QDir dir(data.filePath(folder));
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const QString name = file.fileName();
            // Transcripts and options lie in the same folder as the inputs and must not be
            // imported themselves.
            if (name.endsWith(".expected.jsonl") || name.endsWith(".options.json"))
                continue;
            QTest::newRow(qPrintable(folder + u'/' + name)) << file.absoluteFilePath() << int(formatOfFolder(folder));
        }
    }
}

void TstFileImport::golden()
{
    QFETCH(QString, input);
    QFETCH(int, format);
    // Cuts the last extension only: "a.txt" leads to "a.options.json" and "a.expected.jsonl". Two
    // inputs that differ only in extension would share both files.
    const QString base = input.left(input.lastIndexOf(u'.'));
    Transcript t;
    const auto result = FileImport::run(ImportFormat(format), input, readOptions(base + ".options.json"), t, t, t);
    QCOMPARE(result, FileImport::Result::Done);
    const QString expectedPath = base + ".expected.jsonl";
    // With the variable set, the row writes its transcript as the new golden file and is skipped.
    // Such a run compares nothing beyond the result Done, so the changed files have to be read
    // before they are kept.
    if (qEnvironmentVariableIsSet(qPrintable(kUpdate))) {
        QFile f(expectedPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((t.lines.join(u'\n') + u'\n').toUtf8());
        QSKIP("golden file written");
    }
    const QStringList expected = readLines(expectedPath);
    QVERIFY2(!expected.isEmpty(), qPrintable("missing " + expectedPath));
    // Runs to the longer of the two lists. Past the end of a list value() gives an empty string,
    // which parses to a null document and so differs from a line of valid JSON on the other side.
    for (int i = 0; i < qMax(expected.size(), t.lines.size()); ++i) {
        const QString actual = t.lines.value(i);
        const QString wanted = expected.value(i);
        // Parsed documents are compared, so the order of keys and the blanks between them do not
        // matter.
        QVERIFY2(QJsonDocument::fromJson(actual.toUtf8()) == QJsonDocument::fromJson(wanted.toUtf8()),
                 qPrintable(QStringLiteral("line %1\n   actual: %2\n expected: %3").arg(i + 1).arg(actual, wanted)));
    }
}

void TstFileImport::cannotOpen_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("missing file") << false;
    QTest::newRow("folder") << true;
}

// A missing file and a path that exists but is a folder must end alike: one message that names the
// path, and nothing else.
void TstFileImport::cannotOpen()
{
    QFETCH(bool, folder);
    QTemporaryDir dir;
    const QString path = folder ? dir.path() : dir.filePath("missing.txt");
    for (const ImportFormat format : {ImportFormat::Medline, ImportFormat::Medlars, ImportFormat::Www,
                                      ImportFormat::BiologicalAbstracts, ImportFormat::FieldFormat}) {
        Transcript t;
        QCOMPARE(FileImport::run(format, path, ImportOptions(), t, t, t), FileImport::Result::CannotOpen);
        QCOMPARE(t.messages().size(), 1);
        QVERIFY(t.messages()[0].text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(t.messages()[0].title, ExchangeMessages::errorTitle);
        // The four counts are added up, so a zero sum shows that reading neither began nor ended
        // and that no record was stored or left in the form.
        QCOMPARE(t.started + t.ended + t.leftInForm + int(t.stored.size()), 0);
    }
}

// The file itself can be read; the import is refused because default options hold no mapping. It
// is refused before reading starts, so the sink hears nothing but the message.
void TstFileImport::emptyMappingRefused()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.txt", "one\r\ntwo\r\n");
    Transcript t;
    QCOMPARE(FileImport::run(ImportFormat::Ascii, path, ImportOptions(), t, t, t), FileImport::Result::Refused);
    QCOMPARE(t.messageTexts(), QStringList{ExchangeMessages::emptyMapping});
    QCOMPARE(t.started, 0);
    QCOMPARE(t.leftInForm, 0);
}

void TstFileImport::sinkHearsBeginAndEnd()
{
    // The record form is hidden when reading begins and shown again before the closing message.
    class OrderSink : public Transcript {
    public:
        // The two overrides put marks into the same list as the other entries, which makes their
        // order visible.
        void readingStarted() override { lines.append("started"); }
        void readingEnded() override { lines.append("ended"); }
    };
    QTemporaryDir dir;
    const QString path = writeFile(dir, "m.txt", "TI: One\r\nTI: Two\r\n");
    OrderSink t;
    QCOMPARE(FileImport::run(ImportFormat::Medline, path, ImportOptions(), t, t, t), FileImport::Result::Done);
    // The marks stand at 0 and 3 and the closing message at 4. The two entries between them belong
    // to the reading and are not checked here.
    QCOMPARE(t.lines.size(), 5);
    QCOMPARE(t.lines[0], QStringLiteral("started"));
    QCOMPARE(t.lines[3], QStringLiteral("ended"));
    QVERIFY(t.lines[4].contains(ExchangeMessages::refreshRegisters));
    QVERIFY(t.processEventsCount() >= 1);
    const QList<ScriptedPort::Call> &calls = t.calls();
    // The busy state has to be switched on before any other call to the port.
    QCOMPARE(calls.first().kind, ScriptedPort::Call::Kind::Busy);
    QVERIFY(calls.first().busy);
}

void TstFileImport::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray binary(1 << 16, '\0');
    // The fixed seed gives the same 65536 bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char &c : binary)
        c = char(random.bounded(256));
    const QByteArray mega(1 << 20, 'x');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("binary") << binary;
    QTest::newRow("megabyte lines") << QByteArray("TI: " + mega + "\r\nAU: " + mega + "\r\nSO: " + mega + "\r\nAB  - " +
                                                  mega + "\r\n<H2>" + mega + "\r\n</H2><P>\r\n<DD>" + mega + "\r\n");
    QTest::newRow("megabyte line without an end") << QByteArray("TI: x\r\nSO: " + mega);
    // Long lines full of separators: 8 bytes times 131072 make one megabyte of authors, and 3
    // bytes times 262144 make 786432 bytes of source. A search that starts again at each separator
    // would show here as a very long run.
    QTest::newRow("patterns in a megabyte line")
        << QByteArray("TI: x\r\nAU: " + QByteArray("Ab-C-D; ").repeated(1 << 17) +
                      "\r\nSO: " + QByteArray(":1 ").repeated(1 << 18) + "\r\n");
    QTest::newRow("cr only") << QByteArray("TI: a\rAU: b-C\rSO: c\r");
    // Tags of several formats with nothing behind them, where code that takes the text after a tag
    // meets an empty rest.
    QTest::newRow("tags alone") << QByteArray("TI:\nAU:\nSO:\nSO\nAB:\nMESH:\nDE:\nPY:\nAU  - \nAB  - \n<DD>\n<H1>\n"
                                              "PMID-\n      x\nTY  -\nAU  -\nER  -\n@\n@article\n@article{\n");
    QTest::newRow("braces and quotes") << QByteArray(
        "@article{a, title = \"{\"}\n@string{x = y # z}\n@article(b, t = {)}\n"
        "@article{c, t = {\\\"\\}}\n}}}}\n@article{d, author = { and and }}\n");
}

// Feeds each row to every format in the list, including those it was not written for. What the
// records hold is not checked, only that the import ends in an orderly way.
void TstFileImport::badInput()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = writeFile(dir, "bad.txt", bytes);
    ImportOptions options;
    // Ascii refuses an empty mapping, so without these names it would never reach the bad bytes.
    // The other formats get the same options.
    QVERIFY(LineMapping::fromNames({"Title", "Author", "Source"}, options.mapping));
    for (const ImportFormat format :
         {ImportFormat::Medline, ImportFormat::BiologicalAbstracts, ImportFormat::Medlars, ImportFormat::Www,
          ImportFormat::FieldFormat, ImportFormat::Ascii, ImportFormat::PubMed, ImportFormat::Ris, ImportFormat::BibTex,
          ImportFormat::CslJson, ImportFormat::EndNoteXml, ImportFormat::WebOfScience}) {
        Transcript t;
        const FileImport::Result result = FileImport::run(format, path, options, t, t, t);
        // The formats of many references say when a file holds none.
        if (ExchangeFormat::needsReferences(format) && t.stored.isEmpty()) {
            QCOMPARE(result, FileImport::Result::NothingFound);
            QCOMPARE(t.messageTexts().last(), ExchangeMessages::noReference.arg(ExchangeFormat::displayName(format),
                                                                                QDir::toNativeSeparators(path)));
        } else {
            QCOMPARE(result, FileImport::Result::Done);
        }
        // Begin and end must come exactly once each, also when no reference was found.
        QCOMPARE(t.started, 1);
        QCOMPARE(t.ended, 1);
    }
}

void TstFileImport::asciiPreview()
{
    QTemporaryDir dir;
    const QString forty(40, u'a');
    // The second line has 41 characters, one too many, so it is cut to 40 and gets three points.
    // The byte 0xFC is not valid UTF-8 and must still come out as the letter ü.
    QByteArray bytes = forty.toLatin1() + "\r\n" + forty.toLatin1() + "b\r\nM\xfcller\r\n";
    const QString shortPath = writeFile(dir, "short.txt", bytes);
    // A file shorter than the preview shows only its lines; a line of 40 characters is shown whole.
    QCOMPARE(AsciiPreview::text(shortPath), forty + "\r\n" + forty + "...\r\n" + QString::fromUtf8("Müller\r\n"));
    // These lines end in a bare newline, yet the preview is expected to end each line with CR LF.
    for (int i = 0; i < 30; ++i)
        bytes += QByteArray::number(i) + "\n";
    const QString longPath = writeFile(dir, "long.txt", bytes);
    const QString preview = AsciiPreview::text(longPath);
    QCOMPARE(preview.count(QStringLiteral("\r\n")), 20);
    // The preview stops after 20 lines: the three from above and 17 numbers, 0 to 16.
    QVERIFY(preview.endsWith(QStringLiteral("16\r\n")));
    QCOMPARE(AsciiPreview::text(dir.path()), QString());
}

// The macro only defines main(). The slots defined below it run as well, since Qt Test finds them
// through the class declaration.
QTEST_GUILESS_MAIN(TstFileImport)
void TstFileImport::oneLineFiles_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("records");
    // Thousands of records on one line, so that many are cut between the pieces the line is read
    // in; a character of several bytes in every record, and a broken record in the middle.
    constexpr int count = 4000;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><xml><records>";
    QByteArray json = "[";
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<record><contributors><authors><author><style face=\"normal\">M\xc3\xbcller, Anna</style></author>"
               "</authors></contributors><titles><title><style face=\"normal\">Title " +
               n + " \xe2\x82\xac</style></title></titles><dates><year>2019</year></dates></record>";
        json += (i > 1 ? "," : "") + QByteArray("{\"title\":\"Title ") + n +
                " \xe2\x82\xac\",\"author\":[{\"family\":\"M\xc3\xbcller\",\"given\":\"Anna\"}],"
                "\"issued\":{\"date-parts\":[[2019]]}}";
        // The broken record is added after record 2000 and is not counted, so 4000 good ones are
        // still expected. In the XML the title is closed by the wrong tag; in the JSON a bare word
        // stands as the value.
        if (i == count / 2) {
            xml += "<record><titles><title>broken</titles></record>";
            json += ",{\"title\": broken}";
        }
    }
    xml += "</records></xml>";
    json += "]";
    QTest::newRow("endnote") << int(ImportFormat::EndNoteXml) << xml << count;
    QTest::newRow("csljson") << int(ImportFormat::CslJson) << json << count;
}

// A file written on one line is read in pieces: every record comes out whole and in order, and the
// broken one is named by its line.
void TstFileImport::oneLineFiles()
{
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    // Guards the purpose of the test: with a newline in the data, the file would no longer be a
    // single line.
    QVERIFY(!bytes.contains('\n'));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "one-line.txt", bytes);
    Transcript t;
    QCOMPARE(FileImport::run(ImportFormat(format), path, ImportOptions(), t, t, t), FileImport::Result::Done);
    QCOMPARE(t.stored.size(), records);
    // The titles prove the order and that the broken record leaves no gap: index 1999 holds "Title
    // 2000" and index 2000 holds "Title 2001".
    for (int i = 0; i < records; ++i) {
        QCOMPARE(t.stored[i][Field::Title], QStringLiteral("Title %1 \u20ac").arg(i + 1));
        QCOMPARE(t.stored[i][Field::Author], QString::fromUtf8("Müller, A."));
        QCOMPARE(t.stored[i][Field::Year], QStringLiteral("2019"));
    }
    // Other messages may be in the transcript too, so only those about a broken record are
    // counted.
    const QStringList broken = t.messageTexts().filter(QStringLiteral("is broken"));
    QCOMPARE(broken.size(), 1);
    QVERIFY(broken.constFirst().endsWith(QStringLiteral(" in line 1 is broken and was skipped.")));
}

void TstFileImport::endNoteWrittenAnyWay_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("other");
    const QByteArray plain =
        "<record><contributors><authors><author><style face=\"normal\" size=\"100%\">Caf\xc3\xa9, Ana</style></author>"
        "<author>Smith, J. A.</author></authors></contributors><titles><title><style face='normal'>A &amp; B &lt;C&gt;"
        "</style> <style face=\"italic\">in vivo</style></title><secondary-title>J Biol</secondary-title></titles>"
        "<keywords><keyword>one\ntwo</keyword></keywords><dates><year>2019</year></dates><empty/>"
        "<volume>3</volume><number>4</number><pages>5-9</pages><notes>n &quot;q&quot; &apos;a&apos;</notes></record>";
    // Replaces the text in a copy and leaves plain as it is. The searched text must occur in
    // plain, or the row would compare a record with itself.
    const auto variant = [&plain](const char *from, const char *to) {
        QByteArray v = plain;
        return v.replace(from, to);
    };
    QTest::newRow("comment") << plain << variant("</titles>", "</titles><!-- a comment -->");
    QTest::newRow("character reference") << plain << variant("Caf\xc3\xa9", "Caf&#233;");
    QTest::newRow("cdata") << plain << variant("in vivo", "<![CDATA[in vivo]]>");
    // XML turns CR LF inside text into a single newline, so both records hold the same keyword.
    QTest::newRow("cr lf") << plain << variant("one\ntwo", "one\r\ntwo");
    // The plain side is changed too, as both need the brackets. In "[[x]]]>" the CDATA section
    // ends at the last "]]>", which leaves "[x]".
    QTest::newRow("bracket") << variant("J Biol", "J Biol [x]") << variant("J Biol", "J Biol <![CDATA[[x]]]>");
    QTest::newRow("prefix") << plain << variant("<empty/>", "<x:empty xmlns:x=\"urn:x\"/>");
    QTest::newRow("blanks in tags") << plain << variant("<volume>3</volume>", "<volume >3</volume\n>");
    // Characters the plain reading passes over one at a time, long text around them.
    const QByteArray words = QByteArray("J Biol ").repeated(9);
    // The three bytes are U+E000 in UTF-8, the same character as the reference &#xE000;, and &#9;
    // is the tab. 63 characters of plain text stand on each side.
    QTest::newRow("tab and private use") << variant("J Biol", words + "\t\xee\x80\x80" + words)
                                         << variant("J Biol", words + "&#9;&#xE000;" + words);
}

// Records written plainly and the same records written with other means of XML read the same.
void TstFileImport::endNoteWrittenAnyWay()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, other);
    QTemporaryDir dir;
    // Both records go into one file, so the same run reads them one after the other.
    const QString path = writeFile(dir, "records.xml", "<xml><records>" + plain + "\n" + other + "</records></xml>");
    Transcript t;
    QCOMPARE(FileImport::run(ImportFormat::EndNoteXml, path, ImportOptions(), t, t, t), FileImport::Result::Done);
    QCOMPARE(t.stored.size(), 2);
    for (int f = 0; f < kFieldCount; ++f)
        QCOMPARE(t.stored[1][Field(f)], t.stored[0][Field(f)]);
    // Two records that were wrong in the same way would pass the loop above, so some fields are
    // compared with fixed text as well.
    QCOMPARE(t.stored[0][Field::Author], QString::fromUtf8("Café, A., Smith, J.A."));
    // The blank between the two style elements must survive, or the title would read "<C>in vivo".
    QVERIFY(t.stored[0][Field::Title].startsWith(QStringLiteral("A & B <C> in vivo")));
    QVERIFY(t.stored[0][Field::Keywords].contains(QStringLiteral("two")));
}

#include "tst_fileimport.moc"
