/*
 * Drives the result lists against a real library file: copying records between the hit list, the
 * found list and the output text, dragging register entries onto the record form, and clearing and
 * saving the active tab's list. Each test gets its own copy of a four-record library built once at
 * the start. Lists carry record numbers, and a copy looks up each number in the store, so the
 * stored record and the active format decide the new text. A scripted port stands in for file
 * dialogs, messages and the clipboard, and a status object carries the break request and the stop
 * panel.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "registers/RegisterDrag.h"
#include "registers/Registers.h"
#include "registers/ResultLists.h"
#include "ResultListsFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zitavo;

// QTest stores the column values in QVariant, which needs the enum known as a metatype. The macro
// has to stand outside any namespace and before the first use of the type there.
Q_DECLARE_METATYPE(zitavo::ResultLists::DropTarget)

namespace {
using Target = ResultLists::DropTarget;

// An unreadable file gives a marker text instead of no bytes, because an empty file is a valid
// result in the write tests.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// The hit list, the output text, the drag state and the copies and writes of the result lists,
// on a real library file. The found list of the search is stood in for by a second list.
class TstResultLists : public test::ResultListsFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyListRecordsTable_data();
    void copyListRecordsTable();
    void copySkipsMissingRecordsAndEndsOnTheLastOne();
    void sameRecordTwiceGivesTwoEntries();
    void outputKeepsTypedTextAndAppends();
    void entryOutsideTheRecordSetLeavesTheForm();
    void dragText_data();
    void dragText();
    void keywordsAfterDrop_data();
    void keywordsAfterDrop();
    void dropsOnTheFormAreEdits();
    void clipboardDropTakesOnlyResultLists();
    void removeAndClearByList();
    void writeResultLists_data();
    void writeResultLists();
    void writeCancelledDoesNothing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void fillSources();

    QTemporaryDir m_template; // the library every test starts from
};

// Runs once before the tests. The records get the numbers 1 to 4 in this order, and the tests rely
// on it: 2 is On sand, 3 is On rock, 4 is Alpha, while 1 has an empty title.
void TstResultLists::initTestCase()
{
    const QString lib = m_template.filePath(QStringLiteral("lib.mdb"));
    QVERIFY(LibraryFile::create(lib, nullptr));
    RecordStore store;
    QVERIFY(store.bind(lib));
    RecordStore::Batch batch(store);
    for (const char *title : {"", "On sand", "On rock", "Alpha"}) {
        LiteratureRecord r;
        r[Field::Title] = QString::fromUtf8(title);
        QVERIFY(store.insertRecord(r) > 0);
    }
}

// Runs before each test and each data row. Working on a fresh copy keeps edits such as a saved
// keyword from reaching the next test.
void TstResultLists::init()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QString lib = dir->filePath(QStringLiteral("lib.mdb"));
    QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("lib.mdb")), lib));
    auto store = std::make_unique<RecordStore>();
    QVERIFY(store->bind(lib));
    buildLists(std::move(dir), std::move(store));
}

// Port and status outlive a single test, so both are put back by hand. A failed check returns from
// its test early and can leave the break callback installed, which would stop copies in the tests
// that follow.
void TstResultLists::cleanup()
{
    takeDown();
    m_port.setOnProcessEvents({});
    m_status.setBreakRequested(false);
}

// Records 2 and 3 in both the hit and the found list.
void TstResultLists::fillSources()
{
    for (qint32 pnum : {2, 3}) {
        m_lists->hitRegister().add(QStringLiteral("hit %1").arg(pnum), pnum);
        m_found->add(QStringLiteral("found %1").arg(pnum), pnum);
    }
}

// A target does not accept its own list: the hit targets take found entries and the Found tab
// takes hits. The output targets take both, and the tabs of the two registers take neither.
// breakTest says whether a user's break stops the copy, and stopPanel whether the panel shows
// during it.
void TstResultLists::copyListRecordsTable_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("takesHits");
    QTest::addColumn<bool>("takesFound");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("stopPanel");
    QTest::addColumn<bool>("breakTest");
    QTest::newRow("tab Hits") << Target::HitsTab << false << true << "hits" << false << true;
    QTest::newRow("hit_button") << Target::HitButton << false << true << "hits" << false << true;
    QTest::newRow("tab Found") << Target::FoundTab << true << false << "found" << true << true;
    QTest::newRow("tab Out") << Target::OutTab << true << true << "out" << true << true;
    QTest::newRow("out_button") << Target::OutButton << true << true << "out" << false << true;
    // The text field is the one accepting target that copies on to the end despite a break.
    QTest::newRow("out_text") << Target::OutText << true << true << "out" << false << false;
    QTest::newRow("tab Key's") << Target::KeysTab << false << false << "" << false << false;
    QTest::newRow("tab Source") << Target::SourceTab << false << false << "" << false << false;
}

void TstResultLists::copyListRecordsTable()
{
    QFETCH(Target, target);
    QFETCH(bool, takesHits);
    QFETCH(bool, takesFound);
    QFETCH(QString, destination);
    QFETCH(bool, stopPanel);
    QFETCH(bool, breakTest);

    const ResultLists::CopyRule rule = ResultLists::copyRule(target);
    QCOMPARE(rule.takesHits, takesHits);
    QCOMPARE(rule.takesFound, takesFound);
    QCOMPARE(rule.stopPanel, stopPanel);
    QCOMPARE(rule.breakTest, breakTest);

    // The order hits, found, output is the order the index grown uses below. Output is counted in
    // characters, the lists in entries.
    auto sizes = [this] {
        return QList<qsizetype>{m_lists->hitRegister().size(), m_found->size(), m_lists->outText().size()};
    };
    for (DragList source :
         {DragList::KeyRegister, DragList::SourceRegister, DragList::HitRegister, DragList::FoundRegister}) {
        const bool taken =
            (source == DragList::HitRegister && takesHits) || (source == DragList::FoundRegister && takesFound);
        QCOMPARE(ResultLists::takes(target, source), taken);

        m_lists->hitRegister().clear();
        m_found->clear();
        m_lists->clearOutText();
        fillSources();
        // A run that the user breaks at its first step.
        m_port.setOnProcessEvents([this] { m_status.setBreakRequested(true); });
        const QList<qsizetype> before = sizes();
        // With a break test the run ends before its first copy and returns 0. Without one both
        // records are copied although the user asks for a break, so the result is 2.
        const int brokenCopies = m_lists->dropList(target, source);
        QCOMPARE(brokenCopies, taken && !breakTest ? 2 : 0);
        // A request must not outlive the run it was meant for, or the next copy would stop at
        // once.
        QVERIFY(!m_status.breakRequested());
        m_port.setOnProcessEvents({});

        // A run to the end.
        QSignalSpy panel(&m_status, &StatusModel::stopPanelVisibleChanged);
        // Sizes are taken again because the broken run may have copied already: out_text has
        // gained two citations by now.
        const QList<qsizetype> middle = sizes();
        const int copies = m_lists->dropList(target, source);
        QCOMPARE(copies, taken ? 2 : 0);
        // The first signal has to carry true, for a panel shown before it is hidden. The test for
        // an empty spy comes first, since constFirst needs an element.
        QCOMPARE(!panel.isEmpty() && panel.constFirst().constFirst().toBool(), taken && stopPanel);
        QVERIFY(!m_status.stopPanelVisible());
        const QList<qsizetype> after = sizes();
        if (!taken) {
            QCOMPARE(after, before);
            continue;
        }
        const int grown = destination == QLatin1String("hits") ? 0 : destination == QLatin1String("found") ? 1 : 2;
        QVERIFY2(after.at(grown) > middle.at(grown), qPrintable(destination));
        for (int i = 0; i < 3; ++i)
            if (i != grown)
                QCOMPARE(after.at(i), middle.at(i));
    }
}

void TstResultLists::copySkipsMissingRecordsAndEndsOnTheLastOne()
{
    // Number 99 is not in the library. The order 3, 99, 2 puts the missing record between two good
    // ones, so the copy has to go on behind it.
    m_found->add(QStringLiteral("a"), 3);
    m_found->add(QStringLiteral("b"), 99);
    m_found->add(QStringLiteral("c"), 2);
    m_formats->setActiveTemplate(QStringLiteral("[Title]\r\n"));
    QCOMPARE(m_lists->dropList(Target::OutButton, DragList::FoundRegister), 2);
    QCOMPARE(m_lists->outText(), QStringLiteral("On rock\r\nOn sand\r\n"));
    QCOMPARE(m_store->currentPNum(), 2);

    QCOMPARE(m_lists->dropList(Target::HitsTab, DragList::FoundRegister), 2);
    const ResultList &hits = m_lists->hitRegister();
    QCOMPARE(hits.size(), 2);
    // The entry text comes from the record and the template with its line end, not from the found
    // entry a.
    QCOMPARE(hits.text(0), QStringLiteral("On rock\r\n"));
    QCOMPARE(hits.pnum(0), 3);
    QCOMPARE(hits.pnum(1), 2);
    // The hit list dropped on the "Found" tab: new found entries with the records' numbers.
    QCOMPARE(m_lists->dropList(Target::FoundTab, DragList::HitRegister), 2);
    QCOMPARE(m_found->size(), 5);
    QCOMPARE(m_found->text(3), QStringLiteral("On rock\r\n"));
    QCOMPARE(m_found->pnum(4), 2);
}

void TstResultLists::sameRecordTwiceGivesTwoEntries()
{
    QVERIFY(m_store->findNumber(3));
    m_lists->addCurrentRecordToHits();
    QVERIFY(m_store->findNumber(4));
    m_lists->addCurrentRecordToHits();
    QVERIFY(m_store->findNumber(3));
    m_lists->addCurrentRecordToHits();
    const ResultList &hits = m_lists->hitRegister();
    QCOMPARE(hits.size(), 3);
    // Alpha was added second but comes first, so positions do not follow the order of adding.
    QCOMPARE(hits.text(0), QStringLiteral("Alpha"));
    QCOMPARE(hits.data(hits.index(1), ResultList::PNumRole).toInt(), 3);
    QCOMPARE(hits.text(1), QStringLiteral("On rock"));
    // Adding does not look for the number among the hits: record 3 was added twice and has two
    // entries.
    QCOMPARE(hits.text(2), QStringLiteral("On rock"));
    QCOMPARE(hits.pnum(2), 3);
    QCOMPARE(m_citations->citationText(), QStringLiteral("On rock"));
}

void TstResultLists::outputKeepsTypedTextAndAppends()
{
    m_lists->setOutText(QStringLiteral("typed\r\n"));
    QSignalSpy appended(m_lists.get(), &ResultLists::outTextAppended);
    m_formats->setActiveTemplate(QStringLiteral("[Title]\r\n"));
    QVERIFY(m_store->findNumber(2));
    m_lists->addCurrentRecordToOutput();
    QVERIFY(m_store->findNumber(3));
    m_lists->addCurrentRecordToOutput();
    QCOMPARE(m_lists->outText(), QStringLiteral("typed\r\nOn sand\r\nOn rock\r\n"));
    QCOMPARE(appended.size(), 2);
    // The signal carries the added piece alone, so a view can append it without replacing the text
    // the user typed.
    QCOMPARE(appended.at(1).constFirst().toString(), QStringLiteral("On rock\r\n"));
}

void TstResultLists::entryOutsideTheRecordSetLeavesTheForm()
{
    // The filter leaves records 2 and 3 in the set; Alpha still exists in the library but cannot
    // be reached.
    QVERIFY(m_store->applyFilter(*Criteria::parse(QStringLiteral("[Title] like 'On*'"))));
    QVERIFY(m_store->findNumber(3));
    QVERIFY(m_lists->makeRecordCurrent(2));
    QCOMPARE(m_store->form().text(Field::Title), QStringLiteral("On sand"));
    QVERIFY(!m_lists->makeRecordCurrent(4));  // filtered out
    QVERIFY(!m_lists->makeRecordCurrent(77)); // deleted or never there
    QCOMPARE(m_store->currentPNum(), 2);
    QCOMPARE(m_store->form().text(Field::Title), QStringLiteral("On sand"));
}

void TstResultLists::dragText_data()
{
    QTest::addColumn<QStringList>("presses"); // list letter (k, s, h, f), "+" for Ctrl, the entry
    QTest::addColumn<QString>("dragText");
    QTest::newRow("A, Ctrl B, Ctrl C") << QStringList{"k A", "k+B", "k+C"} << "A; B; C";
    QTest::newRow("a plain press starts again") << QStringList{"k A", "k+B", "k C"} << "C";
    QTest::newRow("the first keyword with Ctrl") << QStringList{"k+A"} << "A";
    QTest::newRow("source replaces") << QStringList{"k A", "s Nature"} << "Nature";
    // Ctrl appends to whatever text is there, even one from a source entry, while a source press
    // itself starts anew.
    QTest::newRow("Ctrl behind a source") << QStringList{"s Nature", "k+P53"} << "Nature; P53";
    QTest::newRow("source ignores Ctrl") << QStringList{"k A", "s+Cell"} << "Cell";
    QTest::newRow("hit and found lists leave it") << QStringList{"k A", "h 17", "f+3"} << "A";
}

void TstResultLists::dragText()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, dragText);
    RegisterDrag drag;
    QVERIFY(!drag.dragValid());
    for (const QString &press : std::as_const(presses)) {
        const QChar kind = press.at(0);
        const DragList list = kind == u'k'   ? DragList::KeyRegister
                              : kind == u's' ? DragList::SourceRegister
                              : kind == u'h' ? DragList::HitRegister
                                             : DragList::FoundRegister;
        // Clearing the flag first proves that this press set it, which holds for hit and found
        // entries too although they leave the text alone.
        drag.clearDragValid();
        drag.pressEntry(list, press.mid(2), press.at(1) == u'+');
        QVERIFY(drag.dragValid());
    }
    QCOMPARE(drag.dragText(), dragText);
    drag.clearDragValid();
    QVERIFY(!drag.dragValid());
}

void TstResultLists::keywordsAfterDrop_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("result");
    QTest::newRow("empty box") << ""
                               << "A; B; C";
    QTest::newRow("box with text") << "Apoptosis"
                                   << "Apoptosis; A; B; C";
    // Only a box of length zero drops the separator; the blank is neither trimmed nor ignored.
    QTest::newRow("a blank counts as text") << " "
                                            << " ; A; B; C";
}

void TstResultLists::keywordsAfterDrop()
{
    QFETCH(QString, keywords);
    QFETCH(QString, result);
    QCOMPARE(RegisterDrag::keywordsAfterDrop(keywords, QStringLiteral("A; B; C")), result);
}

void TstResultLists::dropsOnTheFormAreEdits()
{
    QVERIFY(m_store->findNumber(2));
    RegisterDrag &drag = m_lists->drag();
    drag.pressEntry(DragList::KeyRegister, QStringLiteral("APOPTOSIS"), false);
    drag.dropOnKeywords(m_store->form());
    // A plain press replaces the drag text, so this drop adds P53 alone: APOPTOSIS becomes
    // APOPTOSIS; P53.
    drag.pressEntry(DragList::KeyRegister, QStringLiteral("P53"), false);
    drag.dropOnKeywords(m_store->form());
    drag.pressEntry(DragList::SourceRegister, QStringLiteral("Nature"), false);
    drag.dropOnSource(m_store->form());
    // The second drop shows that the source field is replaced: appending would give the name
    // twice.
    drag.dropOnSource(m_store->form());
    const RecordForm &form = m_store->form();
    QCOMPARE(form.text(Field::Keywords), QStringLiteral("APOPTOSIS; P53"));
    QCOMPARE(form.text(Field::Source), QStringLiteral("Nature"));
    QVERIFY(form.isChanged());
    // Saved only when the record is left.
    LiteratureRecord stored;
    QVERIFY(m_store->readRecord(2, stored));
    QVERIFY(stored[Field::Keywords].isEmpty());
    QVERIFY(m_store->moveNext());
    QVERIFY(m_store->readRecord(2, stored));
    QCOMPARE(stored[Field::Keywords], QStringLiteral("APOPTOSIS; P53"));
}

void TstResultLists::clipboardDropTakesOnlyResultLists()
{
    fillSources();
    // The key register is filled so that the count of 0 below comes from the kind of list, not
    // from an empty one.
    m_registers->addKeywordsToSet(u"Apoptosis");
    m_formats->setActiveTemplate(QStringLiteral("[Title]|"));
    m_port.setClipboard(QStringLiteral("old"), QByteArray());
    QCOMPARE(m_lists->dropListOnClipboard(DragList::KeyRegister), 0);
    // A refused list still empties the clipboard: the old text is gone although nothing was
    // copied.
    QCOMPARE(m_port.plainClipboard(), QString());
    QCOMPARE(m_lists->dropListOnClipboard(DragList::FoundRegister), 2);
    QCOMPARE(m_port.plainClipboard(), QStringLiteral("On sand|On rock|"));
}

void TstResultLists::removeAndClearByList()
{
    fillSources();
    m_registers->addKeywordsToSet(u"Apoptosis; p53");
    m_registers->addSourceToSet(u"Nature");
    m_registers->setChangedFlag(RegisterKind::Keywords, false);
    m_registers->setChangedFlag(RegisterKind::Sources, false);
    m_lists->setOutText(QStringLiteral("text"));

    m_lists->removeEntry(DragList::HitRegister, 0);
    QCOMPARE(m_lists->hitRegister().pnums(), QList<qint32>{3});
    m_lists->removeEntry(DragList::FoundRegister, 1);
    QCOMPARE(m_found->pnums(), QList<qint32>{2});
    m_lists->removeEntry(DragList::KeyRegister, 0);
    QCOMPARE(m_registers->keyRegister().entries(), QStringList{"P53"});
    QVERIFY(m_registers->keywordSetChanged());
    QVERIFY(!m_registers->sourceSetChanged());
    // The set text keeps the entry: it is not offered again.
    m_registers->addKeywordsToSet(u"Apoptosis");
    // APOPTOSIS has left the visible list but is still a member of the set, so adding it is
    // refused and P53 stays alone.
    QCOMPARE(m_registers->keyRegister().size(), 1);

    // The clear button clears the active tab's list only and touches no flag.
    m_registers->setActiveRegister(Registers::SourceTab);
    m_lists->clearActiveList();
    QCOMPARE(m_registers->sourceRegister().size(), 0);
    QVERIFY(!m_registers->sourceSetChanged());
    QCOMPARE(m_registers->keyRegister().size(), 1);
    m_registers->setActiveRegister(Registers::HitsTab);
    m_lists->clearActiveList();
    QCOMPARE(m_lists->hitRegister().size(), 0);
    QCOMPARE(m_found->size(), 1);
    m_registers->setActiveRegister(Registers::FoundTab);
    m_lists->clearActiveList();
    QCOMPARE(m_found->size(), 0);
    // The clears above worked on other tabs, so the output text is still there; it goes only with
    // its own tab active.
    QCOMPARE(m_lists->outText(), QStringLiteral("text"));
    m_registers->setActiveRegister(Registers::OutTab);
    m_lists->clearActiveList();
    QCOMPARE(m_lists->outText(), QString());
}

void TstResultLists::writeResultLists_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<qint32>>("pnums");
    QTest::addColumn<QString>("outText");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty found list: an empty file")
        << int(Registers::FoundTab) << QList<qint32>{} << "" << QByteArray();
    QTest::newRow("found list: one citation a line, missing records skipped")
        << int(Registers::FoundTab) << QList<qint32>{3, 99, 2} << "" << QByteArray("On rock\r\nOn sand\r\n");
    QTest::newRow("hit list") << int(Registers::HitsTab) << QList<qint32>{4} << "" << QByteArray("Alpha\r\n");
    QTest::newRow("output text and a line end")
        << int(Registers::OutTab) << QList<qint32>{} << "a\r\nb" << QByteArray("a\r\nb\r\n");
    // The output text gets a line end even when empty, whereas an empty list gives a file of no
    // bytes.
    QTest::newRow("empty output text") << int(Registers::OutTab) << QList<qint32>{} << "" << QByteArray("\r\n");
    // The Greek alpha has no place in Windows-1252, so the file starts with the UTF-8 byte order
    // mark EF BB BF, followed by CE B1 for the letter.
    QTest::newRow("beyond Windows-1252: UTF-8")
        << int(Registers::OutTab) << QList<qint32>{} << "\u03b1" << QByteArray("\xEF\xBB\xBF\xCE\xB1\r\n");
}

void TstResultLists::writeResultLists()
{
    QFETCH(int, tab);
    QFETCH(QList<qint32>, pnums);
    QFETCH(QString, outText);
    QFETCH(QByteArray, file);
    // Both lists get the same numbers, and the text x must not show up in the file: citations are
    // made from the records.
    for (qint32 pnum : std::as_const(pnums)) {
        m_lists->hitRegister().add(QStringLiteral("x"), pnum);
        m_found->add(QStringLiteral("x"), pnum);
    }
    m_lists->setOutText(outText);
    const QString target = path(QStringLiteral("list.txt"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // A longer file is already there, so leftovers of it would show if the writer did not replace
    // it whole.
    old.write("an older, longer file\r\n");
    old.close();
    m_registers->setActiveRegister(tab);
    m_port.queueFile(target);
    m_lists->saveActiveList();

    QCOMPARE(readBytes(target), file);
    const QList<ScriptedPort::Call> dialogs = m_port.fileDialogs();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.constFirst().title, QStringLiteral("Save Register"));
    QCOMPARE(dialogs.constFirst().filter, QStringLiteral("All Files (*.*)|*.*|ASCII-File (*.txt)|*.txt"));
    QCOMPARE(dialogs.constFirst().filterIndex, 2);
    QCOMPARE(dialogs.constFirst().fileName, QString());
    QCOMPARE(dialogs.constFirst().mode, FileDialogRequest::Mode::Save);
    QVERIFY(m_port.messages().isEmpty());
    QVERIFY(!m_status.stopPanelVisible());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

void TstResultLists::writeCancelledDoesNothing()
{
    fillSources();
    m_registers->setActiveRegister(Registers::HitsTab);
    m_lists->saveActiveList(); // no file queued: cancelled
    QCOMPARE(m_port.fileDialogs().size(), 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"lib.mdb"});
    // A folder cannot be written: the user hears why.
    m_port.queueFile(m_dir->path());
    m_lists->saveActiveList();
    // One message in all: the cancelled save before it gave none.
    QCOMPARE(m_port.messages().size(), 1);
    QVERIFY(m_port.messageTexts().constFirst().startsWith(QStringLiteral("The list could not be written:")));
}

QTEST_GUILESS_MAIN(TstResultLists)
#include "tst_resultlists.moc"
