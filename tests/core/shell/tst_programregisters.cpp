/*
 * Runs a whole Program on libraries in a temporary folder, with ScriptedPort choosing the files,
 * answering the questions and recording them. The tests create a library through the program's own
 * command, edit the current record in the form and then do something that leaves the record or the
 * library. They compare the messages, the stored records, the registers and the bytes of the
 * register files. Answers and file names are queued before the command that will ask for them.
 */
#include "base/ScriptedPort.h"
#include "library/LibraryFile.h"
#include "registers/RegisterFiles.h"
#include "shell/Program.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zitavo;

namespace {
// A file that cannot be opened gives a marker text, so it is never taken for an empty one. Reading
// without text mode keeps the line ends as they are on disk.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// The registers and result lists wired into the program: the save rules feed them, opening,
// creating and ending ask about them, and a Cancel at "Save changes ?" stops a running loop.
class TstProgramRegisters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveRules_data();
    void saveRules();
    void cancelStopsARunningCopy();
    void addAndDuplicateSaveWithoutAsking();
    void openAsksForTheLibraryLeftBehind();
    void createAsksThenWritesEmptyFiles();
    void endAsksBeforeTheFormatFileButNotAfterClosing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Creates a library through the program's own command; it holds records 1 to count.
    void createLibrary(const QString &name, int count);
    void editRecord(const QString &keywords, const QString &source);

    // The order matters: members are destroyed in reverse, so the program goes before the port it
    // was built on and before the folder that holds its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
};

void TstProgramRegisters::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_port = std::make_unique<ScriptedPort>();
    m_program = std::make_unique<Program>(*m_port);
}

void TstProgramRegisters::cleanup()
{
    // The program goes first, since it uses the port and may still have a library open in the
    // folder. An open file can keep a folder from being removed on some platforms.
    m_program.reset();
    m_port.reset();
    m_dir.reset();
}

void TstProgramRegisters::createLibrary(const QString &name, int count)
{
    m_port->queueFile(path(name));
    m_program->library().createDatabase();
    // A failed check returns from this helper only; the calling test runs on.
    QVERIFY(m_program->store().isBound());
    // Creating a library already gives it record 1, so the loop starts at 1 and adds count - 1
    // records: two for a count of 3.
    for (int i = 1; i < count; ++i)
        m_program->editor().addRecord();
    // Adding makes the new record the current one, and the tests expect to begin at record 1.
    QVERIFY(m_program->store().moveFirst());
    // Forgets what the port has recorded so far, so that the tests count their own messages only.
    m_port->clear();
}

// Changes the form only; nothing is stored until something saves the record. Keywords feed the key
// register, the source feeds the source register.
void TstProgramRegisters::editRecord(const QString &keywords, const QString &source)
{
    m_program->form().setText(Field::Keywords, keywords);
    m_program->form().setText(Field::Source, source);
}

void TstProgramRegisters::saveRules_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("fed");
    QTest::addColumn<bool>("breaks");
    QTest::newRow("Yes: saved, the registers fed") << true << int(Answer::Yes) << true << true << false;
    QTest::newRow("No: discarded") << true << int(Answer::No) << false << false << false;
    // Cancel means stay: the edit stays in the form, unsaved, and a running loop stops.
    QTest::newRow("Cancel: kept in the form, break") << true << int(Answer::Cancel) << false << false << true;
    // The answer is queued in this row too, but nothing asks for it. A move that saves without
    // asking leaves the registers alone, unlike addRecord() and duplicateRecord(), which feed them
    // without a question.
    QTest::newRow("not asked: saved, not fed") << false << int(Answer::Yes) << true << false << false;
}

void TstProgramRegisters::saveRules()
{
    QFETCH(bool, ask);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, fed);
    QFETCH(bool, breaks);
    createLibrary(QStringLiteral("lib.mdb"), 2);
    m_program->editor().setAskBeforeSaving(ask);
    // Starts a drag, so that the check further down can see it ended.
    m_program->resultLists().drag().pressEntry(DragList::KeyRegister, QStringLiteral("X"), false);
    editRecord(QStringLiteral("Apoptosis; p53"), QStringLiteral(" Nature "));
    m_port->queueAnswer(Answer(answer));
    const bool stays = answer == int(Answer::Cancel);
    // Leaving the changed record triggers the save rules, and the move reports failure when Cancel
    // holds the record back.
    QCOMPARE(m_program->store().moveNext(), !stays);

    if (ask) {
        QCOMPARE(m_port->messageTexts(), QStringList{"Save changes ?"});
        QCOMPARE(m_port->messages().constFirst().title, QStringLiteral("Zitavo"));
        QCOMPARE(m_port->messages().constFirst().buttons, Buttons::YesNoCancel);
    } else {
        QVERIFY(m_port->messages().isEmpty());
    }
    // Leaving a changed record always ends a drag out of the register panel.
    QVERIFY(!m_program->resultLists().drag().dragValid());
    // Read from the store and not from the form, because after Cancel the two differ.
    LiteratureRecord stored;
    QVERIFY(m_program->store().readRecord(1, stored));
    QCOMPARE(stored[Field::Keywords], saved ? QStringLiteral("Apoptosis; p53") : QString());
    Registers &registers = m_program->registers();
    // The keywords are split at the semicolon and put in capitals: "Apoptosis; p53" gives
    // APOPTOSIS and P53. The source keeps its letter case and loses the blanks around it. The
    // stored record keeps the keywords as typed.
    QCOMPARE(registers.keyRegister().entries(), fed ? QStringList({"APOPTOSIS", "P53"}) : QStringList());
    QCOMPARE(registers.sourceRegister().entries(), fed ? QStringList{"Nature"} : QStringList());
    QCOMPARE(registers.keywordSetChanged(), fed);
    QCOMPARE(registers.sourceSetChanged(), fed);
    QCOMPARE(m_program->status().breakRequested(), breaks);
    // The move takes place unless Cancel kept the record, with its edit, in the form.
    QCOMPARE(m_program->store().currentPNum(), stays ? 1 : 2);
    QCOMPARE(m_program->form().isChanged(), stays);
    // After a move the form shows record 2, whose keywords are empty.
    QCOMPARE(m_program->form().text(Field::Keywords), stays ? QStringLiteral("Apoptosis; p53") : QString());
}

void TstProgramRegisters::cancelStopsARunningCopy()
{
    createLibrary(QStringLiteral("lib.mdb"), 3);
    FoundList &found = m_program->search().foundList();
    // The entries point to records 2 and 3 while the edited record 1 is current, so the very first
    // entry of the copy has to leave it.
    found.add(QStringLiteral("b"), 2);
    found.add(QStringLiteral("c"), 3);
    editRecord(QStringLiteral("changed"), QString());
    m_port->queueAnswer(Answer::Cancel);
    const int copied = m_program->resultLists().dropList(ResultLists::DropTarget::OutButton, DragList::FoundRegister);
    // Cancel keeps the edited record: the copy stops before its first entry.
    QCOMPARE(copied, 0);
    QCOMPARE(m_port->messageTexts(), QStringList{"Save changes ?"});
    QCOMPARE(m_program->store().currentPNum(), 1);
    QVERIFY(m_program->form().isChanged());
    QCOMPARE(m_program->form().text(Field::Keywords), QStringLiteral("changed"));
}

void TstProgramRegisters::addAndDuplicateSaveWithoutAsking()
{
    createLibrary(QStringLiteral("lib.mdb"), 1);
    editRecord(QStringLiteral("Cell cycle"), QStringLiteral("Cell"));
    // Adding a record leaves the edited one, which is saved and fed to the registers on the way.
    m_program->editor().addRecord();
    QVERIFY(m_port->messages().isEmpty());
    LiteratureRecord stored;
    QVERIFY(m_program->store().readRecord(1, stored));
    QCOMPARE(stored[Field::Keywords], QStringLiteral("Cell cycle"));
    QCOMPARE(m_program->store().currentPNum(), 2);
    QCOMPARE(m_program->registers().keyRegister().entries(), QStringList{"CELL CYCLE"});

    editRecord(QStringLiteral("Kinase"), QStringLiteral("Nature"));
    m_program->editor().duplicateRecord();
    QVERIFY(m_port->messages().isEmpty());
    // The second save adds to the entries of the first and does not replace them.
    QCOMPARE(m_program->registers().keyRegister().entries(), (QStringList{"CELL CYCLE", "KINASE"}));
    QCOMPARE(m_program->registers().sourceRegister().entries(), (QStringList{"Cell", "Nature"}));
}

void TstProgramRegisters::openAsksForTheLibraryLeftBehind()
{
    const QString other = path(QStringLiteral("other.mdb"));
    QVERIFY(LibraryFile::create(other, nullptr));
    // Without the C++ escapes the file holds two backslashes, a blank, and OLD between single
    // backslashes. It must load as the one entry OLD.
    QVERIFY(RegisterFiles::writeRegisterFile(RegisterFiles::registerFilePath(other, QStringLiteral("key")),
                                             QStringLiteral("\\\\ \\OLD\\")));
    QVERIFY(RegisterFiles::writeRegisterFile(RegisterFiles::registerFilePath(other, QStringLiteral("src")), u""));
    createLibrary(QStringLiteral("first.mdb"), 1);
    editRecord(QStringLiteral("New"), QString());
    // Saves record 1 and so puts NEW into the key register, which now differs from its file.
    m_program->editor().addRecord();

    m_port->queueAnswer(Answer::Yes); // the register question
    m_port->queueFile(other);
    m_program->library().openDatabase();
    // One question covers both registers, although only the keywords have changed here.
    QCOMPARE(m_port->messageTexts(), QStringList{"Keyword/Source-Register has been changed - Save changes ?"});
    QCOMPARE(m_port->messages().constFirst().title, QStringLiteral("Keyword/Source-Register"));
    QCOMPARE(m_port->messages().constFirst().buttons, Buttons::YesNo);
    // Yes writes the register beside the library being left, not beside the one being opened.
    QCOMPARE(readBytes(path(QStringLiteral("first.key"))), QByteArray("\\\\ \\NEW\\\r\n"));
    // The entries of the other library replace NEW and are not merged with it.
    QCOMPARE(m_program->registers().keyRegister().entries(), QStringList{"OLD"});
    // A register just loaded counts as unchanged; otherwise leaving this library would ask without
    // cause.
    QVERIFY(!m_program->registers().keywordSetChanged());
    QCOMPARE(m_program->activeRegister(), int(Registers::KeysTab));
}

void TstProgramRegisters::createAsksThenWritesEmptyFiles()
{
    createLibrary(QStringLiteral("first.mdb"), 1);
    editRecord(QString(), QStringLiteral("Nature"));
    m_program->editor().addRecord();
    m_port->queueAnswer(Answer::No);
    m_port->queueFile(path(QStringLiteral("second.mdb")));
    m_program->library().createDatabase();
    QCOMPARE(m_port->messageTexts(), QStringList{"Keyword/Source-Register has been changed - Save changes ?"});
    // The file still has what creating the library wrote: an empty register is a lone line end.
    QCOMPARE(readBytes(path(QStringLiteral("first.src"))), QByteArray("\r\n")); // No: not written
    QCOMPARE(readBytes(path(QStringLiteral("second.src"))), QByteArray("\r\n"));
    QCOMPARE(readBytes(path(QStringLiteral("second.key"))), QByteArray("\r\n"));
    // The sets of the library left behind stay in memory; the flags are cleared.
    QCOMPARE(m_program->registers().sourceRegister().entries(), QStringList{"Nature"});
    QVERIFY(!m_program->registers().sourceSetChanged());
}

void TstProgramRegisters::endAsksBeforeTheFormatFileButNotAfterClosing()
{
    // A folder as the format file: its write fails, and its message shows when it was tried.
    const QByteArray formatFile = qgetenv("ZITAVO_FORMAT_FILE");
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(m_dir->path()));
    createLibrary(QStringLiteral("lib.mdb"), 1);
    editRecord(QStringLiteral("End"), QString());
    m_program->editor().addRecord();
    m_port->queueAnswer(Answer::Yes);
    m_program->end();
    // A copy, because cleanup() below destroys the port, and the first message is needed again at
    // the end.
    const QStringList messages = m_port->messageTexts();
    // The register question comes first and the message about the format file second, which shows
    // the order of the two steps.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0), QStringLiteral("Keyword/Source-Register has been changed - Save changes ?"));
    QCOMPARE(readBytes(path(QStringLiteral("lib.key"))), QByteArray("\\\\ \\END\\\r\n"));

    // Closing the library first: the program ends without the register question.
    cleanup();
    // Qt Test calls init() and cleanup() only around the whole function, so the second half gets
    // its new program and folder by hand. The automatic cleanup() afterwards releases these.
    init();
    // The first folder is gone, so the variable has to name the new one for the write to fail
    // again.
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(m_dir->path()));
    createLibrary(QStringLiteral("lib.mdb"), 1);
    editRecord(QStringLiteral("Gone"), QString());
    m_program->editor().addRecord();
    // Makes sure that there is something to ask about; otherwise a missing question would prove
    // nothing.
    QVERIFY(m_program->registers().keywordSetChanged());
    m_program->library().closeDatabase();
    m_program->end();
    // The count covers closing as well, so closeDatabase() has not asked about the changed
    // register either.
    QCOMPARE(m_port->messageTexts().size(), 1); // the format file's alone
    QVERIFY(m_port->messageTexts().constFirst() != messages.at(0));
    qputenv("ZITAVO_FORMAT_FILE", formatFile);
}

QTEST_GUILESS_MAIN(TstProgramRegisters)
#include "tst_programregisters.moc"
