/*
 * Exercises a library of citation formats through its public interface: loading a format file,
 * selecting, editing, creating and deleting formats, printer settings and saving. The entries are
 * sorted by name and carry a slot number into the list of templates, so a test goes from name to
 * index to slot to reach a text. Questions and error messages go to a scripted port, whose answer
 * has to be queued before the call that asks. Tests build their own library and port, so they
 * share no state and may run in any order.
 */
#include "base/ScriptedPort.h"
#include "output/FormatLibrary.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {
QString dataPath(const QString &name)
{
    return QStringLiteral(ZITAVO_TEST_DATA "/format/") + name;
}

QStringList chooserNames(const FormatLibrary &lib)
{
    QStringList names;
    for (const FormatEntry &e : lib.entries())
        names << e.name;
    return names;
}

// An unknown name gives "<missing>" instead of an out-of-range at(), so a failed lookup shows up
// as a readable mismatch and not as an abort. For a repeated name the text is that of the entry
// indexOfName() picks.
QString templateNamed(const FormatLibrary &lib, const QString &name)
{
    const int i = lib.indexOfName(name);
    return i < 0 ? QStringLiteral("<missing>") : lib.formatTemplates().at(lib.entries().at(i).slot);
}

// Writes ten header lines and then the blocks. Both %1 markers take the same number, padded to
// three digits: block 7 is "Format 007" with the template "[Title] 007". The padding makes
// alphabetical order equal numeric order for up to 1000 blocks.
QString fileWithBlocks(int blocks)
{
    QString text = QStringLiteral("a\r\nb\r\n 0 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\nc\r\n");
    for (int i = 0; i < blocks; ++i)
        text += QStringLiteral("{\r\nFormat %1\r\n[Title] %1\r\n}\r\n").arg(i, 3, 10, QLatin1Char('0'));
    return text;
}
} // namespace

class TstFormatLibrary : public QObject {
    Q_OBJECT
private slots:
    void loadSelectsFirstSortedEntry();
    void editsGoIntoTheSelectedSlot();
    void deleteAsksAndClearsSelection();
    void createNeverOverwritesAListedFormat();
    void limitOfEightyFormats();
    void roundTrip();
    void missingShortOrEmptyFilesStartWithDefaults_data();
    void missingShortOrEmptyFilesStartWithDefaults();
    void seedFileForANewUser();
    void unreadableFileIsNeverWrittenOver();
    void saveFailureIsReported();
    void printerSettings();
};

void TstFormatLibrary::loadSelectsFirstSortedEntry()
{
    FormatLibrary lib;
    ScriptedPort port;
    // The spy has to exist before load(), because the selection signal is sent while loading.
    QSignalSpy selected(&lib, &FormatLibrary::currentIndexChanged);
    lib.load(dataPath(QStringLiteral("asymmetric.for")), port);
    QVERIFY(port.messages().isEmpty());
    QCOMPARE(chooserNames(lib), (QStringList{"Alpha", "Cut", "Cut", "Empty", "Zeta", "{"}));
    QCOMPARE(lib.currentIndex(), 0);
    QCOMPARE(lib.activeTemplate(), QString()); // Alpha's empty template replaced slot 0's text
    QCOMPARE(selected.count(), 1);
    // formatNames() does not follow the sorted order: "Zeta" is at 1 here but at 4 in the chooser.
    QCOMPARE(lib.formatNames().at(1), QStringLiteral("Zeta"));
    QCOMPARE(lib.printerSettings().fontIndex, 3);

    lib.setCurrentIndex(lib.indexOfName(QStringLiteral("Zeta")));
    QCOMPARE(lib.activeTemplate(), QStringLiteral("[Title]\r\nsecond line\r\nbetween blocks\r\n"));
    QCOMPARE(lib.indexOfName(QStringLiteral("nothing")), -1);
}

void TstFormatLibrary::editsGoIntoTheSelectedSlot()
{
    FormatLibrary lib;
    ScriptedPort port;
    lib.load(dataPath(QStringLiteral("asymmetric.for")), port);
    // The two "Cut" entries share one slot, so an edit through one shows in the other.
    lib.setCurrentIndex(1);
    lib.setActiveTemplate(QStringLiteral("[Year]"));
    QCOMPARE(lib.formatTemplates().at(5), QStringLiteral("[Year]"));
    lib.setCurrentIndex(2);
    QCOMPARE(lib.activeTemplate(), QStringLiteral("[Year]"));

    // Index -1 means no selection. The typed text is then held as the active template but reaches
    // no slot, which comparing the whole template list before and after shows.
    lib.setCurrentIndex(-1);
    const QStringList before = lib.formatTemplates();
    lib.setActiveTemplate(QStringLiteral("typed with nothing selected"));
    QCOMPARE(lib.formatTemplates(), before);
    QCOMPARE(lib.activeTemplate(), QStringLiteral("typed with nothing selected"));
}

// The queued answer decides: No leaves all six entries, Yes removes the selected one. The
// selection then drops to -1 and does not move to a neighbour, so a following edit cannot land in
// another format.
void TstFormatLibrary::deleteAsksAndClearsSelection()
{
    FormatLibrary lib;
    ScriptedPort port;
    lib.load(dataPath(QStringLiteral("asymmetric.for")), port);
    lib.setCurrentIndex(lib.indexOfName(QStringLiteral("Zeta")));

    port.queueAnswer(Answer::No);
    QVERIFY(!lib.deleteSelectedFormat(port));
    QCOMPARE(lib.count(), 6);
    QCOMPARE(port.messages().last().text, QStringLiteral("Do you want to delete format: Zeta"));
    QCOMPARE(port.messages().last().buttons, Buttons::YesNo);

    // Connected after the refused deletion, so the single signal belongs to the accepted one.
    QSignalSpy entries(&lib, &FormatLibrary::entriesChanged);
    port.queueAnswer(Answer::Yes);
    QVERIFY(lib.deleteSelectedFormat(port));
    QCOMPARE(entries.count(), 1);
    QCOMPARE(chooserNames(lib), (QStringList{"Alpha", "Cut", "Cut", "Empty", "{"}));
    QCOMPARE(lib.currentIndex(), -1);
    // The box keeps the deleted template; further edits are stored nowhere.
    QCOMPARE(lib.activeTemplate(), QStringLiteral("[Title]\r\nsecond line\r\nbetween blocks\r\n"));
    const QStringList before = lib.formatTemplates();
    lib.setActiveTemplate(QStringLiteral("changed"));
    QCOMPARE(lib.formatTemplates(), before);

    // With nothing selected there is nothing to delete and nothing is asked.
    const int asked = int(port.messages().size());
    QVERIFY(!lib.deleteSelectedFormat(port));
    QCOMPARE(port.messages().size(), asked);

    // The deleted format is gone from the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.for"));
    QVERIFY(lib.save(path, port));
    FormatLibrary again;
    again.load(path, port);
    QCOMPARE(again.indexOfName(QStringLiteral("Zeta")), -1);
    QCOMPARE(again.count(), 5);
}

// A new format needs a slot that no entry refers to; the number of entries is no guide. After
// "Alpha" is deleted five entries remain, and taking slot 5 from that count would wipe the text
// the two "Cut" entries share.
void TstFormatLibrary::createNeverOverwritesAListedFormat()
{
    FormatLibrary lib;
    ScriptedPort port;
    lib.load(dataPath(QStringLiteral("asymmetric.for")), port);
    lib.setCurrentIndex(lib.indexOfName(QStringLiteral("Alpha"))); // slot 3
    port.queueAnswer(Answer::Yes);
    QVERIFY(lib.deleteSelectedFormat(port));

    QVERIFY(lib.createFormat(QStringLiteral("Beta"), port));
    QCOMPARE(lib.entries().at(lib.currentIndex()).name, QStringLiteral("Beta"));
    QCOMPARE(lib.entries().at(lib.currentIndex()).slot, 3); // the slot no entry refers to
    QCOMPARE(lib.activeTemplate(), QString());
    lib.setActiveTemplate(QStringLiteral("[Au1, Au2 & Au3]"));
    QCOMPARE(templateNamed(lib, QStringLiteral("Beta")), QStringLiteral("[Au1, Au2 & Au3]"));
    QCOMPARE(templateNamed(lib, QStringLiteral("Zeta")),
             QStringLiteral("[Title]\r\nsecond line\r\nbetween blocks\r\n"));

    // Neither an empty nor an existing name is refused.
    QVERIFY(lib.createFormat(QString(), port));
    QCOMPARE(lib.currentIndex(), 0);
    QVERIFY(lib.createFormat(QStringLiteral("Beta"), port));
    QCOMPARE(lib.currentIndex(), 2); // behind the first "Beta"
    // The second "Beta" gets slot 7, not the 3 of the first, so two formats of the same name can
    // hold different texts.
    QCOMPARE(lib.entries().at(2).slot, 7);
    QCOMPARE(chooserNames(lib), (QStringList{"", "Beta", "Beta", "Cut", "Cut", "Empty", "Zeta", "{"}));
    QVERIFY(port.messages().size() == 1); // only the delete question
}

// The limit of 80 applies to creating, not to loading. With 79 formats loaded one more fits and
// the next is refused with one message. A file of 200 loads in full, and after one deletion the
// remaining 199 still block a new format.
void TstFormatLibrary::limitOfEightyFormats()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.for"));
    ScriptedPort port;
    {
        // The inner scope closes the file, and so flushes it, before load() opens the same path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileWithBlocks(79).toLatin1());
    }
    FormatLibrary lib;
    lib.load(path, port);
    QCOMPARE(lib.count(), 79);
    QVERIFY(lib.createFormat(QStringLiteral("eightieth"), port));
    QCOMPARE(lib.entries().at(lib.currentIndex()).slot, 80);
    QVERIFY(!lib.createFormat(QStringLiteral("eighty-first"), port));
    QCOMPARE(lib.count(), 80);
    QCOMPARE(port.messages().size(), 1);
    QCOMPARE(port.messages().first().text,
             QStringLiteral("You cannot keep more than 80 formats.\r\nDelete a format before you create a new one."));
    QCOMPARE(port.messages().first().title, QStringLiteral("Sorry!"));

    // A file with 200 formats keeps all of them readable and writes all of them back.
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(fileWithBlocks(200).toLatin1());
    }
    FormatLibrary big;
    big.load(path, port);
    QCOMPARE(big.count(), 200);
    QCOMPARE(templateNamed(big, QStringLiteral("Format 199")), QStringLiteral("[Title] 199"));
    QVERIFY(!big.createFormat(QStringLiteral("more"), port));
    big.setCurrentIndex(150);
    port.queueAnswer(Answer::Yes);
    QVERIFY(big.deleteSelectedFormat(port));
    QVERIFY(!big.createFormat(QStringLiteral("still too many"), port));
    QVERIFY(big.save(path, port));
    FormatLibrary back;
    back.load(path, port);
    QCOMPARE(back.count(), 199);
}

// Adds formats with awkward names and texts to the defaults and finds them again by name, since
// saving may change their slots. The euro sign exists in Windows-1252 but not in Latin-1, so plain
// Latin-1 encoding would lose it.
void TstFormatLibrary::roundTrip()
{
    FormatLibrary lib;
    ScriptedPort port;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.for"));
    lib.load(dir.filePath(QStringLiteral("missing.for")), port);
    const struct {
        const char *name;
        const char *templ;
    } formats[] = {
        {"lines", "[Au1, Au2 & Au3]\r\n[Title]\r\n[Source]"},
        {"ends with a break", "[Title]\r\n"},
        {"empty", ""},
        {"twin", "first twin"},
        {"twin", "second twin"},
        {"Ümlaut €", "Müller [Year]"},
        {"brace line", "before\r\n}\r\nafter"},
    };
    // createFormat() makes the new entry current, so the template set right after it goes to that
    // entry. The other way round, the text would overwrite the format selected before.
    for (const auto &f : formats) {
        QVERIFY(lib.createFormat(QString::fromUtf8(f.name), port));
        lib.setActiveTemplate(QString::fromUtf8(f.templ));
    }
    QVERIFY(lib.save(path, port));
    FormatLibrary back;
    back.load(path, port);
    QVERIFY(port.messages().isEmpty());
    QCOMPARE(templateNamed(back, QStringLiteral("lines")), QStringLiteral("[Au1, Au2 & Au3]\r\n[Title]\r\n[Source]"));
    QCOMPARE(templateNamed(back, QStringLiteral("ends with a break")), QStringLiteral("[Title]\r\n"));
    QCOMPARE(templateNamed(back, QStringLiteral("empty")), QString());
    QCOMPARE(templateNamed(back, QStringLiteral("Ümlaut €")), QStringLiteral("Müller [Year]"));
    const int twin = back.indexOfName(QStringLiteral("twin"));
    QCOMPARE(back.entries().at(twin + 1).name, QStringLiteral("twin"));
    QStringList twins{back.formatTemplates().at(back.entries().at(twin).slot),
                      back.formatTemplates().at(back.entries().at(twin + 1).slot)};
    // Equal names leave the order of the twins open, so their texts are sorted before the
    // comparison.
    twins.sort();
    QCOMPARE(twins, (QStringList{"first twin", "second twin"}));
    // A line "}" alone ends the block: the template is cut there and listed a second time.
    QCOMPARE(templateNamed(back, QStringLiteral("brace line")), QStringLiteral("beforeafter"));
    QCOMPARE(back.count(), lib.count() + 1);
    // Slots follow the alphabetical order after a save.
    for (int i = 0; i < back.count() - 1; ++i)
        QVERIFY(back.entries().at(i).slot <= back.entries().at(i + 1).slot);
}

// The flag tells whether the printer settings are the defaults too. A missing or short file falls
// back as a whole, whereas a header without blocks keeps its own settings and takes just the
// formats from the defaults.
void TstFormatLibrary::missingShortOrEmptyFilesStartWithDefaults_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("defaultPrinter");
    QTest::newRow("missing") << dataPath(QStringLiteral("no-such-file.for")) << true;
    QTest::newRow("short") << dataPath(QStringLiteral("short.for")) << true;
    QTest::newRow("header without blocks") << dataPath(QStringLiteral("header-only.for")) << false;
}

void TstFormatLibrary::missingShortOrEmptyFilesStartWithDefaults()
{
    QFETCH(QString, path);
    QFETCH(bool, defaultPrinter);
    FormatLibrary lib;
    ScriptedPort port;
    lib.load(path, port);
    QVERIFY(port.messages().isEmpty());
    const FormatFileContent defaults = FormatLibrary::defaultContent();
    QCOMPARE(lib.count(), defaults.entries.size());
    QCOMPARE(lib.currentIndex(), 0);
    QCOMPARE(lib.activeTemplate(), QStringLiteral("[Au1, Au2 & Au3] ([Year]): [Title]. [Source] [Issue], [Page]."));
    if (defaultPrinter) {
        QCOMPARE(lib.printerSettings(), PrinterSettings());
    } else {
        QCOMPARE(lib.printerSettings().fontIndex, 0);
        QCOMPARE(lib.printerSettings().pageTexts, (QStringList{"1", "1.5", "1.5", "1.5", "1.5", "2"}));
    }
}

// The user's file does not exist yet, so load() reads the third argument instead. The list holds
// that file's single format, with no defaults mixed in, and saving goes to the user's own path.
void TstFormatLibrary::seedFileForANewUser()
{
    QTemporaryDir dir;
    ScriptedPort port;
    FormatLibrary lib;
    lib.load(dir.filePath(QStringLiteral("format.for")), port, dataPath(QStringLiteral("windows1252.for")));
    QCOMPARE(chooserNames(lib), QStringList{QStringLiteral("Müller-Stil")});
    QVERIFY(lib.save(dir.filePath(QStringLiteral("format.for")), port));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("format.for"))));
}

// A failed read has to block later saves. Otherwise the defaults loaded in its place would replace
// formats that may still be on the disk.
void TstFormatLibrary::unreadableFileIsNeverWrittenOver()
{
    // A folder where the file should be: it exists but cannot be read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.for"));
    QVERIFY(QDir().mkpath(path));
    FormatLibrary lib;
    ScriptedPort port;
    lib.load(path, port);
    QCOMPARE(port.messages().size(), 1);
    QVERIFY(port.messages().first().text.startsWith(QStringLiteral("The format file could not be read:")));
    QCOMPARE(lib.count(), FormatLibrary::defaultContent().entries.size());
    // This refusal is silent: the read error was already reported, so the message count stays at
    // one.
    QVERIFY(!lib.save(path, port));
    QCOMPARE(port.messages().size(), 1);
    QVERIFY(QFileInfo(path).isDir());
}

// A missing file is a normal start and brings no message, so the one counted here comes from
// save(), which finds no folder to write into.
void TstFormatLibrary::saveFailureIsReported()
{
    QTemporaryDir dir;
    FormatLibrary lib;
    ScriptedPort port;
    lib.load(dir.filePath(QStringLiteral("none.for")), port);
    QVERIFY(!lib.save(dir.filePath(QStringLiteral("no/such/folder/format.for")), port));
    QCOMPARE(port.messages().size(), 1);
    QVERIFY(port.messages().first().text.startsWith(QStringLiteral("The formats could not be saved:\r\n")));
    QCOMPARE(port.messages().first().title, QStringLiteral("Error"));
}

void TstFormatLibrary::printerSettings()
{
    FormatLibrary lib;
    ScriptedPort port;
    lib.load(dataPath(QStringLiteral("asymmetric.for")), port);
    QSignalSpy changed(&lib, &FormatLibrary::printerSettingsChanged);
    lib.setPageText(PageSetting::Left, QStringLiteral("3.5"));
    lib.setPageText(PageSetting::Left, QStringLiteral("3.5"));
    QCOMPARE(changed.count(), 1);
    lib.resolveFontIndex(2); // index 3 is not in a list of two fonts: the second one
    QCOMPARE(lib.printerSettings().fontIndex, 1);
    lib.setFontIndex(-1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.for"));
    QVERIFY(lib.save(path, port));
    FormatLibrary back;
    back.load(path, port);
    QCOMPARE(back.printerSettings().fontIndex, -1);
    // Page texts are stored as typed, not as numbers: "2,5" comes back with its comma.
    QCOMPARE(back.printerSettings().pageTexts, (QStringList{"2", "2,5", "3.5", "2.5", "2.5", "0.8"}));

    // The rule: -1 stays, an index inside the list stays, and anything else becomes 1, or the last
    // index if the list is shorter. So 5 of 5 fonts gives 1, 3 of one font gives 0, and 3 of none
    // gives -1.
    QCOMPARE(PrinterSettings::resolveFontIndex(-1, 5), -1);
    QCOMPARE(PrinterSettings::resolveFontIndex(4, 5), 4);
    QCOMPARE(PrinterSettings::resolveFontIndex(5, 5), 1);
    QCOMPARE(PrinterSettings::resolveFontIndex(-2, 5), 1);
    QCOMPARE(PrinterSettings::resolveFontIndex(3, 1), 0);
    QCOMPARE(PrinterSettings::resolveFontIndex(3, 0), -1);
}

// This main function creates a QCoreApplication, so no display is needed. The moc output is
// included below because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(TstFormatLibrary)
#include "tst_formatlibrary.moc"
