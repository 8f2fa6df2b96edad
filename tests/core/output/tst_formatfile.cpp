/*
 * Checks the format file from its text up to the place it is stored. Ten head lines hold the font
 * index and page texts, followed by blocks of "{", a name, template lines and "}". Reading puts
 * names and templates in parallel lists indexed by slot, and an entry ties a listed name to its
 * slot, so several entries can share one. Writing gives each entry a block of its own and chooses
 * the encoding by the characters in it. The last two tests cover the built-in default text and the
 * search for the file.
 */
#include "base/TextCodec.h"
#include "output/DefaultFormatFile.h"
#include "output/FormatFile.h"
#include "output/FormatFileLocation.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {
QString dataPath(const QString &name)
{
    // The macro has to be a string literal, because the compiler joins it to the next one.
    return QStringLiteral(ZITAVO_TEST_DATA "/format/") + name;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString templateOf(const FormatFileContent &c, const QString &name)
{
    // With a name listed twice the first entry decides.
    for (const FormatEntry &e : c.entries)
        if (e.name == name)
            return c.templates.at(e.slot);
    // This marker keeps an unknown name apart from a listed one whose template is empty.
    return QStringLiteral("<missing>");
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    // qgetenv gives an empty value for an unset variable as well, so whether it was set is kept
    // separately. The name is held as a pointer and must outlive the guard.
    explicit EnvGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    // This also runs when a failing check returns early from the test.
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_value;
};
} // namespace

class TstFormatFile : public QObject {
    Q_OBJECT
private slots:
    void asymmetricReader();
    void writerSortsAndTrims();
    void fontIndexLine_data();
    void fontIndexLine();
    void fontIndexRead_data();
    void fontIndexRead();
    void encodings_data();
    void encodings();
    void writesUtf8OnlyWhenNeeded();
    void badInputDoesNotCrash();
    void defaultsMatchTheShippedFile();
    void location();
};

void TstFormatFile::asymmetricReader()
{
    FormatFileContent c;
    QVERIFY(FormatFile::read(dataPath(QStringLiteral("asymmetric.for")), c));
    QCOMPARE(c.lineCount, 35);
    QCOMPARE(c.printer.fontIndex, 3);
    // Page texts are kept as written, so "2,5" with its comma is not turned into a number.
    QCOMPARE(c.printer.pageTexts, (QStringList{"2", "2,5", "3", "2.5", "2.5", "0.8"}));
    // Slot 0 takes lines that come before the first "{", so the first block gets slot 1.
    QCOMPARE(c.templates.at(0), QStringLiteral("stray line for slot 0\r\n"));
    // Entries follow the file, not the alphabet. The line after a "{" is the name whatever it
    // holds, so a block can be called "{".
    const QList<FormatEntry> expected{{"Zeta", 1}, {"{", 2}, {"Alpha", 3}, {"Empty", 4}, {"Cut", 5}, {"Cut", 5}};
    QCOMPARE(c.entries, expected);
    // Lines after a "}" join the template of the block before, behind its trimmed text.
    QCOMPARE(c.templates.at(1), QStringLiteral("[Title]\r\nsecond line\r\nbetween blocks\r\n"));
    QCOMPARE(c.templates.at(2), QStringLiteral("[Year]"));
    QCOMPARE(c.templates.at(3), QString());
    QCOMPARE(c.templates.at(4), QString());
    // A second "}" lists the slot again; the line before it was appended behind the trimmed "a".
    QCOMPARE(c.templates.at(5), QStringLiteral("ab"));
}

void TstFormatFile::writerSortsAndTrims()
{
    FormatFileContent c;
    QVERIFY(FormatFile::read(dataPath(QStringLiteral("asymmetric.for")), c));
    // The writer writes entries in the order given; the chooser's order is alphabetical.
    c.entries = {{"Alpha", 3}, {"Cut", 5}, {"Cut", 5}, {"Empty", 4}, {"Zeta", 1}, {"{", 2}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.for"));
    QVERIFY(FormatFile::write(path, c));
    // The saved file is compared as bytes, which also fixes its encoding and line ends.
    QCOMPARE(bytesOf(path), bytesOf(dataPath(QStringLiteral("asymmetric-saved.for"))));
    QCOMPARE(FormatFile::toText(c), TextCodec::decode(bytesOf(path)));

    // Read back, every listed slot has its own template; the duplicate became its own slot.
    FormatFileContent again;
    QVERIFY(FormatFile::read(path, again));
    QCOMPARE(again.entries.size(), 6);
    QCOMPARE(templateOf(again, QStringLiteral("Zeta")), QStringLiteral("[Title]\r\nsecond line\r\nbetween blocks\r\n"));
    QCOMPARE(templateOf(again, QStringLiteral("{")), QStringLiteral("[Year]"));
    // Both "Cut" entries shared slot 5 before. Each was written as its own block, so reading
    // numbers them 2 and 3 by their place in the file.
    QCOMPARE(again.entries.at(1).slot, 2);
    QCOMPARE(again.entries.at(2).slot, 3);
}

void TstFormatFile::fontIndexLine_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");
    // A number that is not negative gets a blank where the minus sign would stand, and each line
    // ends in a blank.
    QTest::newRow("3") << 3 << " 3 ";
    QTest::newRow("0") << 0 << " 0 ";
    QTest::newRow("-1") << -1 << "-1 ";
}

void TstFormatFile::fontIndexLine()
{
    QFETCH(int, index);
    QFETCH(QString, line);
    QCOMPARE(FormatFile::fontIndexLine(index), line);
}

void TstFormatFile::fontIndexRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("stored");
    QTest::newRow("blanks around") << " 12 " << 12;
    QTest::newRow("minus one") << "-1 " << -1;
    // Blanks are dropped wherever they stand, so the digits on both sides join to 12.
    QTest::newRow("blanks inside") << " 1 2 " << 12;
    QTest::newRow("text") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    // A number too large for int stops at the highest int instead of wrapping round or falling
    // back to 0.
    QTest::newRow("huge") << "99999999999999999999999" << std::numeric_limits<int>::max();
}

void TstFormatFile::fontIndexRead()
{
    QFETCH(QString, line);
    QFETCH(int, stored);
    // The index is the third line, so two fillers come before it. The six page texts and one more
    // line then complete the ten head lines.
    const FormatFileContent c = FormatFile::parse(QStringLiteral("a\r\nb\r\n") + line +
                                                  QStringLiteral("\r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\nx\r\n"));
    QCOMPARE(c.printer.fontIndex, stored);
}

void TstFormatFile::encodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("templ");
    QTest::newRow("windows-1252") << "windows1252.for" << QStringLiteral("Müller-Stil")
                                  << QStringLiteral("[Title] – «é»");
    // This file has no byte order mark, so its UTF-8 must be recognised from the bytes alone.
    QTest::newRow("utf-8") << "utf8.for" << QStringLiteral("Müller-Stil") << QStringLiteral("NF-κB [Title]");
    QTest::newRow("utf-8 with bom") << "utf8-bom.for" << QStringLiteral("Müller-Stil")
                                    << QStringLiteral("plain [Title]");
    // Template lines are joined with CRLF in memory, whichever line end the file uses.
    QTest::newRow("lone LF") << "lf-only.for" << QStringLiteral("Unix") << QStringLiteral("line one\r\nline two");
}

void TstFormatFile::encodings()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, templ);
    FormatFileContent c;
    QVERIFY(FormatFile::read(dataPath(file), c));
    QCOMPARE(c.entries.size(), 1);
    QCOMPARE(c.entries.first().name, name);
    QCOMPARE(templateOf(c, name), templ);
}

void TstFormatFile::writesUtf8OnlyWhenNeeded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.for"));
    FormatFileContent c;
    // Index 0 is filled with an empty text in both lists so that slot 1 of the entry points at the
    // right name and template.
    c.names = QStringList{QString(), QStringLiteral("Müller")};
    c.templates = QStringList{QString(), QStringLiteral("€ [Title]")};
    c.entries = {{QStringLiteral("Müller"), 1}};
    QVERIFY(FormatFile::write(path, c));
    // Everything here fits windows-1252, so ü is the single byte FC, the euro sign is 80, and no
    // byte order mark is needed.
    QVERIFY(bytesOf(path).contains("{\r\nM\xfcller\r\n\x80 [Title]\r\n}\r\n"));

    // κ has no place in windows-1252, and this one character switches the whole file to UTF-8 with
    // a byte order mark.
    c.templates[1] = QStringLiteral("NF-κB");
    QVERIFY(FormatFile::write(path, c));
    QVERIFY(bytesOf(path).startsWith("\xEF\xBB\xBF*** formats ***\r\n"));
    FormatFileContent back;
    QVERIFY(FormatFile::read(path, back));
    QCOMPARE(templateOf(back, QStringLiteral("Müller")), QStringLiteral("NF-κB"));

    // A line break in a name or page text would shift every line behind it.
    c.names[1] = QStringLiteral("two\r\nlines");
    c.printer.pageTexts[0] = QStringLiteral("2\n3");
    QVERIFY(FormatFile::write(path, c));
    QVERIFY(FormatFile::read(path, back));
    // CR and LF are replaced one by one, hence two blanks here and a single one for the lone LF in
    // the page text.
    QCOMPARE(back.entries.first().name, QStringLiteral("two  lines"));
    QCOMPARE(back.printer.pageTexts.at(0), QStringLiteral("2 3"));
    // The last page text is still in its place, so the line break in the first one moved nothing.
    QCOMPARE(back.printer.pageTexts.at(5), QStringLiteral("1"));
}

void TstFormatFile::badInputDoesNotCrash()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.for"));
    FormatFileContent c;

    // Binary bytes.
    QByteArray binary;
    // The fixed start value gives the same bytes on each run, so a failure can be repeated. The
    // unsigned product wraps at 32 bits by definition.
    quint32 x = 12345;
    for (int i = 0; i < 65536; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        binary.append(char(x >> 24));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(binary);
    // Closing writes out what is still buffered, so the read below sees the whole file.
    f.close();
    QVERIFY(FormatFile::read(path, c));
    // More than ten lines means that reading got past the head and into the blocks.
    QVERIFY(c.lineCount > 10);
    // Entries index both lists by slot, so the lists must stay equally long even for nonsense
    // input.
    QCOMPARE(c.names.size(), c.templates.size());
    for (const FormatEntry &e : c.entries)
        QVERIFY(e.slot >= 0 && e.slot < c.templates.size());

    // "}" before any "{" lists slot 0; lines of a megabyte stay whole.
    const QString big(1 << 20, u'x');
    // Ten numbered lines use up the head, so the first "}" is already read as part of the blocks.
    // The two "}" list slot 0 twice, the large block becomes slot 1 and the last "{" opens slot 2.
    const FormatFileContent odd =
        FormatFile::parse(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n}\r\n}\r\n{\r\n") + big +
                          QStringLiteral("\r\n") + big + QStringLiteral("\r\n}\r\n{"));
    QCOMPARE(odd.entries.size(), 3);
    QCOMPARE(odd.entries.at(0).slot, 0);
    QCOMPARE(odd.entries.at(2).name, big);
    QCOMPARE(odd.templates.at(1), big);
    QCOMPARE(odd.templates.size(), 3); // the last "{" opened a slot without a name or entry

    // A folder in place of the file.
    QString error;
    // The error text is optional; the calls above leave it out.
    QVERIFY(!FormatFile::read(dir.path(), c, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!FormatFile::write(dir.path(), c, &error));
}

void TstFormatFile::defaultsMatchTheShippedFile()
{
    const QString shipped = TextCodec::decode(bytesOf(QStringLiteral(ZITAVO_SOURCE_DIR "/resources/format.for")));
    // The defaults exist twice, as a resource file and in the code, so an edit to one has to be
    // made in the other too.
    QCOMPARE(shipped, DefaultFormatFile::text());
    const FormatFileContent c = FormatFile::parse(DefaultFormatFile::text());
    // Parsing and writing must give the text back unchanged, so the defaults may hold nothing that
    // the writer would trim or replace.
    QCOMPARE(FormatFile::toText(c), DefaultFormatFile::text()); // written in the order it is stored
    QCOMPARE(c.printer.fontIndex, -1);
    QCOMPARE(c.printer.pageTexts, PrinterSettings::defaultPageTexts());
    QStringList templates;
    for (const FormatEntry &e : c.entries)
        templates << c.templates.at(e.slot);
    // Joining the templates lets one search cover them all, so these checks do not depend on names
    // or slots.
    const QString all = templates.join(u'|');
    QVERIFY(all.contains(QStringLiteral("[Au1, Au2 & Au3]")));
    QVERIFY(all.contains(QStringLiteral("[Au1, A., Au2, B. and Au3, C.]")));
    QVERIFY(all.contains(QStringLiteral("[Au1 & Au2 / Au1 et al.]")));
}

void TstFormatFile::location()
{
    // The guard has to come before the first qputenv, or it would save the changed value.
    EnvGuard guard(FormatFileLocation::kEnvironmentVariable);
    // Test mode moves the standard locations to a place of their own, so the outcome does not
    // depend on the user's settings. It stays on for the rest of the process.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    // The program gets a subfolder so that share/zitavo can lie next to it, as in an installed
    // tree.
    const QString program = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(program));

    // The variable names the file itself, not a folder, and it wins over the other places.
    qputenv(FormatFileLocation::kEnvironmentVariable, QFile::encodeName(dir.filePath(QStringLiteral("mine.for"))));
    QCOMPARE(FormatFileLocation::filePath(program), dir.filePath(QStringLiteral("mine.for")));
    // A path set by hand gets no seed.
    QVERIFY(FormatFileLocation::seedPath(program).isEmpty());

    qunsetenv(FormatFileLocation::kEnvironmentVariable);
    const QString perUser = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                .filePath(QStringLiteral("format.for"));
    QCOMPARE(FormatFileLocation::filePath(program), perUser);
    // A default copy installed beside the program seeds the per-user file.
    QVERIFY(FormatFileLocation::seedPath(program).isEmpty());
    // QFile::copy does not create folders, so the target folder must exist first.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("share/zitavo"))));
    QVERIFY(QFile::copy(QStringLiteral(ZITAVO_SOURCE_DIR "/resources/format.for"),
                        dir.filePath(QStringLiteral("share/zitavo/format.for"))));
    QCOMPARE(FormatFileLocation::seedPath(program), dir.filePath(QStringLiteral("share/zitavo/format.for")));

    // A portable installation keeps the file beside the program and needs no seed.
    QFile marker(QDir(program).filePath(QStringLiteral("portable")));
    // The marker stays empty: that it exists is enough.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QCOMPARE(FormatFileLocation::filePath(program), QDir(program).filePath(QStringLiteral("format.for")));
    // The shared copy is still in place from the step above, so the empty answer comes from the
    // marker and not from a missing file.
    QVERIFY(FormatFileLocation::seedPath(program).isEmpty());
}

QTEST_GUILESS_MAIN(TstFormatFile)
#include "tst_formatfile.moc"
