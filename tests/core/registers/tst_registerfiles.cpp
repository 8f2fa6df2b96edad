/*
 * Runs Registers against real files in a temporary folder and compares the exact bytes written,
 * and the sets, lists, flags and messages after a load. Two formats are covered: the register
 * files beside a library, where the first line holds the whole set text, and list files picked in
 * a dialog, with one entry per line. Each test builds its own Fixture, so no set, flag or queued
 * answer passes from one test to the next. ScriptedPort stands in for the user: answers and file
 * names are queued before a call, and the recorded calls are checked after it.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "registers/RegisterMessages.h"
#include "registers/Registers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {

// A file that cannot be opened gives a marker text, so a comparison tells it apart from a file
// that exists but is empty.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncate drops old content, so a test can write the same path twice, as loadListFile does.
// QVERIFY leaves its function with a plain return on failure, which is why this helper returns
// void.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString setOf(std::initializer_list<const char *> entries)
{
    QString text = RegisterSeed;
    for (const char *e : entries)
        text += QString::fromUtf8(e) + u'\\';
    return text;
}

// Members are constructed in the order they are declared, so port and status must stand before
// registers, which is built from them.
struct Fixture {
    QTemporaryDir dir;
    ScriptedPort port;
    StatusModel status;
    Registers registers{port, status};
    // No test creates the library itself; its path serves to derive the names of the register
    // files. The extra dot shows that just the last suffix is replaced: refs.v2.mdb leads to
    // refs.v2.key and refs.v2.src.
    QString library() const { return dir.filePath(QStringLiteral("refs.v2.mdb")); }
    QString keyFile() const { return dir.filePath(QStringLiteral("refs.v2.key")); }
    QString srcFile() const { return dir.filePath(QStringLiteral("refs.v2.src")); }
    // Folders are listed as well as files, so both a leftover temporary file and a folder made by
    // a test show up in a comparison.
    QStringList entriesInDir() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace

class TstRegisterFiles : public QObject {
    Q_OBJECT
private slots:
    void createEmptyThenAddThenSave();
    void saveAsksOnlyWhenChanged();
    void saveNoWritesNothing();
    void saveWritesUtf8WhenNeeded();
    void saveFailureIsReportedAndLeavesNoPartialFile();
    void loadReadsSourceFirstThenKeywords();
    void loadBadFiles_data();
    void loadBadFiles();
    void loadHugeLine();
    void loadTextWithoutSeed();
    void saveListFile();
    void saveListFileCancelled();
    void loadListFile();
    void loadListFileBad();
    void listCommandsOnlyOnRegisterTabs();
};

void TstRegisterFiles::createEmptyThenAddThenSave()
{
    Fixture f;
    f.registers.addSourceToSet(u"Nature"); // left behind by the library before
    QVERIFY(f.registers.sourceSetChanged());
    // Creating the files writes a bare line end to each and clears the changed flag, but it does
    // not empty the sets. That is left to the load that follows.
    f.registers.createEmptyRegisterFiles(f.library());
    QCOMPARE(readBytes(f.keyFile()), QByteArray("\r\n"));
    QCOMPARE(readBytes(f.srcFile()), QByteArray("\r\n"));
    QVERIFY(!f.registers.sourceSetChanged());
    QCOMPARE(f.registers.sourceSet().text(), setOf({"Nature"})); // sets stay in memory

    // A file with nothing but a line end loads as an empty set, without a message. The source file
    // saved below as a bare line end shows that this load also dropped Nature from memory.
    f.registers.loadRegisterFiles(f.library());
    QVERIFY(f.registers.keywordSet().isEmpty());
    QCOMPARE(f.registers.keyRegister().size(), 0);
    QVERIFY(f.port.messages().isEmpty());

    f.registers.addKeywordsToSet(u"apoptosis");
    // No answer is queued, yet the files are written: the scripted port agrees to the question by
    // default.
    f.registers.saveRegisterSetsIfChanged(f.library());
    QCOMPARE(readBytes(f.keyFile()), QByteArray("\\\\ \\APOPTOSIS\\\r\n"));
    QCOMPARE(readBytes(f.srcFile()), QByteArray("\r\n")); // both files are written
    QVERIFY(f.registers.keywordSetChanged());             // the flags stay as they are
}

void TstRegisterFiles::saveAsksOnlyWhenChanged()
{
    Fixture f;
    // Nothing has changed yet, so there is neither a question nor a file. The second call has a
    // change but an empty library path, and it too ends before the port is used.
    f.registers.saveRegisterSetsIfChanged(f.library());
    f.registers.addKeywordsToSet(u"p53");
    f.registers.saveRegisterSetsIfChanged(QString()); // no library open
    QVERIFY(f.port.calls().isEmpty());
    QVERIFY(f.entriesInDir().isEmpty());

    f.registers.saveRegisterSetsIfChanged(f.library());
    // The beep comes before the question, so the two calls are checked by position.
    const QList<ScriptedPort::Call> calls = f.port.calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).kind, ScriptedPort::Call::Kind::Beep);
    QCOMPARE(calls.at(1).text, QStringLiteral("Keyword/Source-Register has been changed - Save changes ?"));
    QCOMPARE(calls.at(1).title, QStringLiteral("Keyword/Source-Register"));
    QCOMPARE(calls.at(1).buttons, Buttons::YesNo);
    QCOMPARE(readBytes(f.keyFile()), QByteArray("\\\\ \\P53\\\r\n"));
    QCOMPARE(readBytes(f.srcFile()), QByteArray("\r\n")); // the empty source set
}

void TstRegisterFiles::saveNoWritesNothing()
{
    Fixture f;
    f.registers.addSourceToSet(u"Nature");
    // A No leaves both files unwritten and the changed flag set, so the change still counts as
    // unsaved.
    f.port.queueAnswer(Answer::No);
    f.registers.saveRegisterSetsIfChanged(f.library());
    QCOMPARE(f.port.messages().size(), 1);
    QVERIFY(f.entriesInDir().isEmpty());
    QVERIFY(f.registers.sourceSetChanged());
}

void TstRegisterFiles::saveWritesUtf8WhenNeeded()
{
    Fixture f;
    // The encoding is chosen for each file by its own text. MÜLLER fits Windows-1252, where Ü is
    // the single byte DC. The Greek letters do not fit, so the source file gets a byte order mark
    // and UTF-8 text.
    f.registers.addKeywordsToSet(u"Müller");
    f.registers.addSourceToSet(u"Acta Κρήτης");
    f.registers.saveRegisterSetsIfChanged(f.library());
    QCOMPARE(readBytes(f.keyFile()), QByteArray("\\\\ \\M\xdcLLER\\\r\n"));
    QCOMPARE(readBytes(f.srcFile()),
             QByteArray("\xEF\xBB\xBF\\\\ \\Acta \xce\x9a\xcf\x81\xce\xae\xcf\x84\xce\xb7\xcf\x82\\\r\n"));

    // A second object shares no sets with the first, so equal texts must come from the files, one
    // read as Windows-1252 and the other as UTF-8.
    Registers again(f.port, f.status);
    again.loadRegisterFiles(f.library());
    QCOMPARE(again.keywordSet().text(), f.registers.keywordSet().text());
    QCOMPARE(again.sourceSet().text(), f.registers.sourceSet().text());
    QCOMPARE(again.sourceRegister().entries(), QStringList{QStringLiteral("Acta Κρήτης")});
}

void TstRegisterFiles::saveFailureIsReportedAndLeavesNoPartialFile()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("refs.v2.key"))); // the keyword file's place is taken by a folder
    writeBytes(f.srcFile(), "\\\\ \\Old\\\r\n");
    f.registers.addKeywordsToSet(u"p53");
    f.registers.addSourceToSet(u"Nature");
    f.registers.saveRegisterSetsIfChanged(f.library());
    // The first text is the save question, so the failure report is the second. The failed keyword
    // file does not keep the source file from being saved: Old is replaced by Nature.
    const QStringList texts = f.port.messageTexts();
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts.at(1).startsWith(QStringLiteral("Keyword-Register could not be saved:\n")));
    QVERIFY(texts.at(1).contains(QStringLiteral("refs.v2.key")));
    QCOMPARE(readBytes(f.srcFile()), QByteArray("\\\\ \\Nature\\\r\n"));
    QVERIFY(QFileInfo(f.keyFile()).isDir());
    // A temporary file left over from the failed save would appear here as a third name.
    QCOMPARE(f.entriesInDir(), (QStringList{QStringLiteral("refs.v2.key"), QStringLiteral("refs.v2.src")}));
}

void TstRegisterFiles::loadReadsSourceFirstThenKeywords()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"stale");
    f.registers.addSourceToSet(u"stale");
    // The load visits the source tab and then the keyword tab. Starting on neither of them makes
    // each switch a real change that the spy can count.
    f.registers.setActiveRegister(Registers::OutTab);
    QSignalSpy tabs(&f.registers, &Registers::activeRegisterChanged);
    QStringList infos;
    connect(&f.status, &StatusModel::infoTextChanged, this, [&](const QString &t) { infos.append(t); });
    // The value -1 means not seen yet. The callback keeps the event count from the first time
    // events are processed with the keyword tab active, so the expected 2 fixes the order of tab
    // switches and event processing.
    int eventsAtKeywords = -1;
    f.port.setOnProcessEvents([&] {
        if (f.registers.activeRegister() == Registers::KeysTab && eventsAtKeywords < 0)
            eventsAtKeywords = f.port.processEventsCount();
    });

    f.registers.loadRegisterFiles(QStringLiteral(ZITAVO_TEST_DATA "/registers/mixed.mdb"));

    QCOMPARE(tabs.count(), 2);
    QCOMPARE(tabs.at(0).first().toInt(), int(Registers::SourceTab));
    QCOMPARE(tabs.at(1).first().toInt(), int(Registers::KeysTab));
    QCOMPARE(eventsAtKeywords, 2);
    QCOMPARE(infos, QStringList{QStringLiteral("Loading keywords...")});
    QVERIFY(f.port.messages().isEmpty());
    // Windows-1252 keyword file; only its first line counts.
    QCOMPARE(f.registers.keywordSet().text(), setOf({"MÜLLER", "APOPTOSIS"}));
    // The set keeps the order of the file while the list is sorted, hence the two orders for the
    // same entries.
    QCOMPARE(f.registers.keyRegister().entries(), (QStringList{QStringLiteral("APOPTOSIS"), QStringLiteral("MÜLLER")}));
    QVERIFY(!f.registers.keywordSet().contains(u"X"));
    // UTF-8 source file.
    QCOMPARE(f.registers.sourceRegister().entries(),
             (QStringList{QStringLiteral("J. Biol. Chem."), QStringLiteral("Nature"),
                          QStringLiteral("Zeitschrift für Naturforschung")}));
    QVERIFY(!f.registers.keywordSetChanged());
    QVERIFY(!f.registers.sourceSetChanged());

    // Both keywords are upper-cased and then found in the loaded set, so nothing is added and the
    // flag stays clear.
    f.registers.addKeywordsToSet(u"Müller; apoptosis");
    QVERIFY(!f.registers.keywordSetChanged());
}

void TstRegisterFiles::loadBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    // This row has no branch of its own in loadBadFiles: the two files are simply not created.
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("binary") << QStringLiteral("binary");
    QTest::newRow("unreadable") << QStringLiteral("unreadable");
    QTest::newRow("empty") << QStringLiteral("empty");
}

void TstRegisterFiles::loadBadFiles()
{
    QFETCH(QString, kind);
    Fixture f;
    for (const QString &path : {f.keyFile(), f.srcFile()}) {
        // The binary content is given with its length of 11 because it holds a zero byte, where a
        // plain conversion from the literal would stop. The 11 bytes are four seed characters,
        // four binary bytes, a backslash and the line end.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (kind == QLatin1String("binary"))
            writeBytes(path, QByteArray("\\\\ \\\x00\x01\x02\xff\\\r\n", 11) + QByteArray(1000, '\0'));
        else if (kind == QLatin1String("unreadable") || kind == QLatin1String("empty"))
            writeBytes(path, kind == QLatin1String("empty") ? QByteArray() : QByteArray("\\\\ \\A\\\r\n"));
        if (kind == QLatin1String("unreadable")) {
            // Taking the permissions away does not stop every user, for example root on Unix, so a
            // trial open decides whether this case can be tested at all.
            QFile::setPermissions(path, QFileDevice::Permissions());
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("files stay readable for this user");
        }
    }
    // Stale entries go in first, so the checks below show that even a failed load empties both
    // sets and lists and clears the keyword flag.
    f.registers.addKeywordsToSet(u"stale");
    f.registers.addSourceToSet(u"stale");

    f.registers.loadRegisterFiles(f.library());

    // The source text stands before the keyword text because the source file is loaded first. A
    // missing file, a folder and an unreadable file share the not-found text, binary content is
    // reported with its path, and an empty file is accepted silently.
    QStringList expected;
    if (kind == QLatin1String("binary"))
        expected = QStringList{RegisterMessages::sourceRegisterNoText.arg(QDir::toNativeSeparators(f.srcFile())),
                               RegisterMessages::keywordRegisterNoText.arg(QDir::toNativeSeparators(f.keyFile()))};
    else if (kind != QLatin1String("empty"))
        expected =
            QStringList{QStringLiteral("Source-Register not found."), QStringLiteral("Keyword-Register not found.")};
    QCOMPARE(f.port.messageTexts(), expected);
    for (const ScriptedPort::Call &call : f.port.messages())
        QCOMPARE(call.title, QStringLiteral("Zitavo"));
    QVERIFY(f.registers.keywordSet().isEmpty());
    QVERIFY(f.registers.sourceSet().isEmpty());
    QCOMPARE(f.registers.keyRegister().size(), 0);
    QCOMPARE(f.registers.sourceRegister().size(), 0);
    QVERIFY(!f.registers.keywordSetChanged());
    QCOMPARE(f.registers.activeRegister(), int(Registers::KeysTab));

    // The next add starts a fresh set text.
    f.registers.addKeywordsToSet(u"p53");
    QCOMPARE(f.registers.keywordSet().text(), setOf({"P53"}));
}

void TstRegisterFiles::loadHugeLine()
{
    Fixture f;
    {
        // The inner block closes the file, and so flushes it, before the load opens it.
        QFile key(f.keyFile());
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write("\\\\ \\FIRST\\");
        // Fifty chunks of 1 048 576 bytes form a single entry of 52 428 800 characters, all on the
        // first line.
        const QByteArray chunk(1 << 20, 'x');
        for (int i = 0; i < 50; ++i)
            key.write(chunk);
        key.write("\\LAST\\\r\nSECOND\\\r\n");
    }
    writeBytes(f.srcFile(), "\r\n");
    f.registers.loadRegisterFiles(f.library());
    QVERIFY(f.port.messages().isEmpty());
    // Seed, FIRST and its backslash are 4 + 5 + 1 = 10 characters. The 6 are the backslash closing
    // the long entry, then LAST and its own backslash. The full sum shows that the load does not
    // cut a long line.
    QCOMPARE(f.registers.keywordSet().length(), 10 + (50 << 20) + 6);
    QCOMPARE(f.registers.keyRegister().size(), 3);
    QVERIFY(f.registers.keywordSet().contains(u"LAST"));
    QVERIFY(!f.registers.keywordSet().contains(u"SECOND"));
    // LAST is found at the far end of the text, so just NEW joins the three entries.
    f.registers.addKeywordsToSet(u"last; new");
    QCOMPARE(f.registers.keyRegister().size(), 4);
}

void TstRegisterFiles::loadTextWithoutSeed()
{
    Fixture f;
    writeBytes(f.keyFile(), "abcdEF\\GH\\IJ\r\n");
    writeBytes(f.srcFile(), "\r\n");
    f.registers.loadRegisterFiles(f.library());
    // The list takes its entries behind the first four characters; membership needs the
    // entry framed by backslashes.
    QCOMPARE(f.registers.keyRegister().entries(), (QStringList{QStringLiteral("EF"), QStringLiteral("GH")}));
    // EF follows abcd with no backslash before it, so it is listed without being a member. IJ has
    // no backslash behind it and does not reach the list at all.
    QVERIFY(!f.registers.keywordSet().contains(u"EF"));
    QVERIFY(f.registers.keywordSet().contains(u"GH"));
    f.registers.addKeywordsToSet(u"ef; gh");
    // An add only appends: EF and a backslash go directly behind IJ, and a second EF enters the
    // list. GH is already a member and is skipped.
    QCOMPARE(f.registers.keywordSet().text(), QStringLiteral("abcdEF\\GH\\IJEF\\"));
    QCOMPARE(f.registers.keyRegister().entries(),
             (QStringList{QStringLiteral("EF"), QStringLiteral("EF"), QStringLiteral("GH")}));
}

void TstRegisterFiles::saveListFile()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"p53; Apoptosis; Müller");
    f.registers.addSourceToSet(u"Nature");
    const QString path = f.dir.filePath(QStringLiteral("list.key"));
    f.port.queueFile(path);
    // No tab was chosen before, so the command works on the keyword register, where a new
    // Registers object starts.
    f.registers.saveRegisterToFile();
    const ScriptedPort::Call dialog = f.port.calls().first();
    QCOMPARE(dialog.kind, ScriptedPort::Call::Kind::FileDialog);
    QCOMPARE(dialog.title, QStringLiteral("Save Register"));
    QCOMPARE(dialog.filter, QStringLiteral("All Files (*.*)|*.*|Keywords (*.key)|*.key"));
    QCOMPARE(dialog.filterIndex, 2);
    QCOMPARE(dialog.fileName, QString());
    QCOMPARE(dialog.mode, FileDialogRequest::Mode::Save);
    // The file follows the sorted list and has no seed, while the set keeps its order of adding.
    // Saving the list clears the flag of this register alone.
    QCOMPARE(readBytes(path), QByteArray("APOPTOSIS\r\nM\xdcLLER\r\nP53\r\n"));
    QVERIFY(!f.registers.keywordSetChanged());
    QVERIFY(f.registers.sourceSetChanged());
    QCOMPARE(f.registers.keywordSet().text(), setOf({"P53", "APOPTOSIS", "MÜLLER"}));

    f.registers.setActiveRegister(Registers::SourceTab);
    // Dropping the recorded calls makes the next dialog the first call again. The path is used a
    // second time, so the old content must be replaced too.
    f.port.clear();
    f.port.queueFile(path);
    f.registers.saveRegisterToFile();
    QCOMPARE(f.port.calls().first().filter, QStringLiteral("All Files (*.*)|*.*|Sources (*.src)|*.src"));
    QCOMPARE(readBytes(path), QByteArray("Nature\r\n"));
    QVERIFY(!f.registers.sourceSetChanged());
}

void TstRegisterFiles::saveListFileCancelled()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"p53");
    f.registers.saveRegisterToFile(); // no file queued: the dialog is cancelled
    // The dialog is the one recorded call: cancelling gives no message, writes nothing and leaves
    // the flag set.
    QCOMPARE(f.port.calls().size(), 1);
    QVERIFY(f.registers.keywordSetChanged());
    QVERIFY(f.entriesInDir().isEmpty());

    // A folder as target: reported, the flag stays.
    f.port.queueFile(f.dir.path());
    f.registers.saveRegisterToFile();
    QCOMPARE(f.port.messageTexts().size(), 1);
    QVERIFY(f.port.messageTexts().first().startsWith(QStringLiteral("The register could not be written:")));
    QVERIFY(f.registers.keywordSetChanged());
}

void TstRegisterFiles::loadListFile()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"stale");
    // The add above set the flag. It is cleared here so that the check after the load can show
    // that loading a list does not set it.
    f.registers.setChangedFlag(RegisterKind::Keywords, false);
    const QString path = f.dir.filePath(QStringLiteral("list.txt"));
    // Both CRLF and a lone LF end a line, the final line end adds no empty entry, and the byte FC
    // is read as ü in Windows-1252.
    writeBytes(path, "b\r\nA\r\n A\r\nA\nM\xfcller\r\n");
    f.port.queueFile(path);
    f.registers.loadRegisterFromFile();
    const ScriptedPort::Call dialog = f.port.calls().first();
    QCOMPARE(dialog.title, QStringLiteral("Load Register"));
    QCOMPARE(dialog.filter, QStringLiteral("All Files (*.*)|*.*|Keywords (*.key)|*.key"));
    QCOMPARE(dialog.filterIndex, 2);
    QCOMPARE(dialog.mode, FileDialogRequest::Mode::Open);
    // Lines unchanged: no case change, no trimming, duplicates kept.
    QCOMPARE(f.registers.keywordSet().text(), setOf({"b", "A", " A", "A", "Müller"}));
    QCOMPARE(f.registers.keyRegister().entries(),
             (QStringList{QStringLiteral(" A"), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("b"),
                          QStringLiteral("Müller")}));
    QVERIFY(!f.registers.keywordSetChanged());

    // A register file loaded as a list file is one entry holding the whole set text.
    writeBytes(path, "\\\\ \\APOPTOSIS\\\r\n");
    f.port.queueFile(path);
    f.registers.loadRegisterFromFile();
    QCOMPARE(f.registers.keyRegister().entries(), QStringList{QStringLiteral("\\\\ \\APOPTOSIS\\")});
    // The set text is now the seed, the whole line and a closing backslash. APOPTOSIS stands
    // framed inside it and counts as a member, so adding it again changes nothing although the
    // list shows one long entry.
    QVERIFY(f.registers.keywordSet().contains(u"APOPTOSIS"));
    f.registers.addKeywordsToSet(u"apoptosis");
    QCOMPARE(f.registers.keyRegister().size(), 1);
}

void TstRegisterFiles::loadListFileBad()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"p53");
    const QString before = f.registers.keywordSet().text();
    f.port.queueFile(f.dir.filePath(QStringLiteral("missing.txt")));
    f.registers.loadRegisterFromFile();
    const QString binary = f.dir.filePath(QStringLiteral("picture.key"));
    // The name ends in .key, but the content decides: the zero bytes make this no text. They are
    // also why the length of 16 is given.
    writeBytes(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    f.port.queueFile(binary);
    f.registers.loadRegisterFromFile();
    const QStringList texts = f.port.messageTexts();
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts.at(0).startsWith(QStringLiteral("The register could not be read:\n")));
    QCOMPARE(texts.at(1), RegisterMessages::listNoText.arg(QDir::toNativeSeparators(binary)));
    // Neither failed load touches the set or the list, in contrast to loadRegisterFiles, which
    // empties both when a file is bad.
    QCOMPARE(f.registers.keywordSet().text(), before);
    QCOMPARE(f.registers.keyRegister().entries(), QStringList{QStringLiteral("P53")});
}

void TstRegisterFiles::listCommandsOnlyOnRegisterTabs()
{
    Fixture f;
    f.registers.setActiveRegister(Registers::HitsTab);
    // With a file queued, a dialog would succeed, so the empty call list shows that neither
    // command got as far as opening one.
    f.port.queueFile(f.dir.filePath(QStringLiteral("x.txt")));
    f.registers.saveRegisterToFile();
    f.registers.loadRegisterFromFile();
    QVERIFY(f.port.calls().isEmpty());
}

// Runs on QCoreApplication, so no display is needed. The moc include behind it is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstRegisterFiles)
#include "tst_registerfiles.moc"
