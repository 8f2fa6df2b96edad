/*
 * Checks how keywords and sources enter a set in memory, how the sorted lists follow, and how a
 * rebuild walks a record set. The set text decides whether an entry is already known, while the
 * list is what is shown, and the two can differ. FakeRecords serves records from string lists and
 * lets a test stop, fail or re-enter the walk at a chosen record. The rebuild tests judge the
 * outcome by the sets and lists together with return values, port calls, status signals and moves
 * on the record set. A final table checks what each tab number shows.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "registers/RegisterMessages.h"
#include "registers/RegisterRecordSource.h"
#include "registers/RegisterTabContents.h"
#include "registers/Registers.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zitavo;

namespace {

// A bound record set in memory: the keywords and source of each record.
class FakeRecords : public RegisterRecordSource {
public:
    // The length of keywords is the number of records. The sources list may be shorter, since a
    // source beyond its end reads as an empty string.
    QStringList keywords;
    QStringList sources;
    int moveFirstCalls = 0;
    int moveLastCalls = 0;
    // The default of -1 matches no index, so the scan runs through. With 2, records 0 and 1 are
    // still delivered.
    int failAt = -1;                       // the scan fails before this record
    // It is called from inside the scan, so it can request a stop or start a second rebuild while
    // the first one is running.
    std::function<void(int)> beforeRecord; // runs before each record is handed over

    // An empty record set has no record to move to, so this and moveLast return false for it.
    bool moveFirst() override
    {
        ++moveFirstCalls;
        return !keywords.isEmpty();
    }
    bool moveLast() override
    {
        ++moveLastCalls;
        return !keywords.isEmpty();
    }
    // False means a failure at failAt and nothing else. A visitor that ends the walk early still
    // gets true, so the caller must remember by itself why the walk stopped.
    bool scanFields(const QList<Field> &fields, const Visitor &visit) override
    {
        for (int i = 0; i < keywords.size(); ++i) {
            if (i == failAt)
                return false;
            if (beforeRecord)
                beforeRecord(i);
            // One text for each requested field, in the order of the request, so the visitor can
            // match texts to fields by position.
            QStringList texts;
            for (const Field field : fields)
                texts.append(field == Field::Keywords ? keywords.at(i) : sources.value(i));
            // The progress is the share of records before this one: with 10 records, index 2 gives
            // 20, and 100 is not reached.
            if (!visit(texts, i * 100 / int(keywords.size())))
                return true;
        }
        return true;
    }
};

// The entries stand in the order of adding, not sorted, because that is how the set text grows.
// The lists are compared separately in sorted order.
QString setOf(std::initializer_list<const char *> entries)
{
    QString text = RegisterSeed;
    for (const char *e : entries)
        text += QString::fromUtf8(e) + u'\\';
    return text;
}

} // namespace

class TstRegisters : public QObject {
    Q_OBJECT
private slots:
    void addKeywords_data();
    void bothRegistersInOneWalk();
    void addKeywords();
    void addSources_data();
    void addSources();
    void listIsSortedAndFlagsFollowAdds();
    void clearedListIsNotRefilledByAdds();
    void deleteKeyRemovesFromListOnly();
    void batchSortsOnceAtItsEnd();
    void longKeywordsField();
    void rebuildKeywords();
    void rebuildSourcesOnSourceTab();
    void rebuildOnOtherTabRebuildsNothing();
    void breakStopsRebuildAndNextRunsNormally();
    void rebuildTruncatesAtTenMillionCharacters();
    void rebuildFailureKeepsPartialRegister();
    void rebuildOfEmptySetChangesNothing();
    void tabContents_data();
    void tabContents();

private:
    // The registers object is built from port and status, so it has to be declared after them.
    struct Fixture {
        ScriptedPort port;
        StatusModel status;
        Registers registers{port, status};
    };
};

void TstRegisters::addKeywords_data()
{
    // Each string in fields is one call of addKeywordsToSet, made in turn on the same object. The
    // added column holds the entries that must reach the set, in set order.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("added");
    auto list = [](std::initializer_list<const char *> items) {
        QStringList l;
        for (const char *i : items)
            l.append(QString::fromUtf8(i));
        return l;
    };
    QTest::newRow("three") << list({"Apoptosis; cell cycle; p53"}) << list({"APOPTOSIS", "CELL CYCLE", "P53"});
    // A keyword of one character is dropped unless it is the last one: A goes, D stays.
    QTest::newRow("one character not last") << list({"A; Bc; D"}) << list({"BC", "D"});
    // The character behind a semicolon is skipped whatever it is, so without a blank the c of cell
    // is lost.
    QTest::newRow("no blank behind ;") << list({"Apoptosis;cell cycle"}) << list({"APOPTOSIS", "ELL CYCLE"});
    // The set text becomes the bare seed, but no entry is added and the changed flag stays clear.
    QTest::newRow("empty field seeds the set") << list({""}) << QStringList();
    QTest::newRow("Ab; C; De") << list({"Ab; C; De"}) << list({"AB", "DE"});
    QTest::newRow("Ab; C") << list({"Ab; C"}) << list({"AB", "C"});
    QTest::newRow(";;") << list({";;"}) << QStringList();
    QTest::newRow("blanks") << list({"   "}) << QStringList();
    // Upper-casing comes before the lookup, so p53 and P53 are the same entry both within one
    // field and across two.
    QTest::newRow("upper case makes duplicates") << list({"p53; P53", "p53"}) << list({"P53"});
    QTest::newRow("second record adds only new ones")
        << list({"Apoptosis; p53", "p53; Cell cycle"}) << list({"APOPTOSIS", "P53", "CELL CYCLE"});
    // The parts of an entry holding a backslash are framed, so they count as members.
    QTest::newRow("backslash keyword, then its parts") << list({"ab\\cd", "ab; cd; Ab\\Cd"}) << list({"AB\\CD"});
}

void TstRegisters::addKeywords()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, added);
    Fixture f;
    for (const QString &field : fields)
        f.registers.addKeywordsToSet(field);
    QString set = RegisterSeed;
    for (const QString &entry : added)
        set += entry + u'\\';
    QCOMPARE(f.registers.keywordSet().text(), set);
    QCOMPARE(f.registers.keywordSetChanged(), !added.isEmpty());
    QVERIFY(f.registers.sourceSet().isEmpty());
    // Up to here the entries were in set order. They are sorted with the comparison of the list
    // itself, because the list does not keep the order of adding.
    std::sort(added.begin(), added.end(), RegisterList::lessThan);
    QCOMPARE(f.registers.keyRegister().entries(), added);
}

void TstRegisters::addSources_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("set");
    QTest::newRow("stripped, case kept") << QStringList{QStringLiteral("  J. Biol. Chem. ")}
                                         << setOf({"J. Biol. Chem."});
    // Sources keep their letter case and are compared with it, unlike keywords, so both spellings
    // stay.
    QTest::newRow("other letter case is another entry")
        << QStringList{QStringLiteral("Nature"), QStringLiteral("NATURE")} << setOf({"Nature", "NATURE"});
    QTest::newRow("same source once") << QStringList{QStringLiteral("Nature"), QStringLiteral("Nature ")}
                                      << setOf({"Nature"});
    // The set text still becomes the seed, yet there is no entry and no changed flag.
    QTest::newRow("empty source adds nothing") << QStringList{QString()} << RegisterSeed;
    QTest::newRow("blank source adds nothing") << QStringList{QStringLiteral("  ")} << RegisterSeed;
}

void TstRegisters::addSources()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, set);
    Fixture f;
    for (const QString &field : fields)
        f.registers.addSourceToSet(field);
    QCOMPARE(f.registers.sourceSet().text(), set);
    QCOMPARE(f.registers.sourceSetChanged(), set != RegisterSeed);
    // The expected count is parsed from the expected set text, so the list must hold exactly as
    // many rows as the set has entries.
    QCOMPARE(f.registers.sourceRegister().size(), RegisterSet::listEntries(set).size());
    QVERIFY(!f.registers.keywordSetChanged());
}

void TstRegisters::listIsSortedAndFlagsFollowAdds()
{
    Fixture f;
    QSignalSpy flags(&f.registers, &Registers::changedFlagsChanged);
    QSignalSpy inserted(&f.registers.sourceRegister(), &QAbstractItemModel::rowsInserted);
    f.registers.addSourceToSet(u"beta");
    f.registers.addSourceToSet(u"Alpha");
    f.registers.addSourceToSet(u"gamma");
    f.registers.addSourceToSet(u"Beta");
    // Letter case decides only between words that are otherwise equal: Beta stands before beta
    // although it was added last.
    QCOMPARE(f.registers.sourceRegister().entries(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                                  QStringLiteral("beta"), QStringLiteral("gamma")}));
    // Outside a batch each add announces its own inserted row. The flag signal comes once, when
    // the first add turns the flag from false to true; later adds find it set already.
    QCOMPARE(inserted.count(), 4);
    QCOMPARE(flags.count(), 1);
    QVERIFY(f.registers.sourceSetChanged());
    QCOMPARE(f.registers.sourceRegister().objectName(), QStringLiteral("source_register"));
    QCOMPARE(f.registers.keyRegister().objectName(), QStringLiteral("key_register"));
    QCOMPARE(f.registers.sourceRegister().data(f.registers.sourceRegister().index(0)).toString(),
             QStringLiteral("Alpha"));
}

void TstRegisters::clearedListIsNotRefilledByAdds()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"Apoptosis; p53");
    f.registers.setChangedFlag(RegisterKind::Keywords, false);
    const QString set = f.registers.keywordSet().text();
    // Clearing affects the shown list alone: the set keeps its text and the flag stays clear.
    f.registers.clearRegisterList(RegisterKind::Keywords);
    QCOMPARE(f.registers.keyRegister().size(), 0);
    QCOMPARE(f.registers.keywordSet().text(), set);
    QVERIFY(!f.registers.keywordSetChanged());

    // Both keywords are still in the set, so the adds end at the lookup and do not reach the empty
    // list.
    f.registers.addKeywordsToSet(u"p53; apoptosis");
    QCOMPARE(f.registers.keyRegister().size(), 0);
    QCOMPARE(f.registers.keywordSet().text(), set);
    QVERIFY(!f.registers.keywordSetChanged());
}

void TstRegisters::deleteKeyRemovesFromListOnly()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"Apoptosis; p53");
    f.registers.setChangedFlag(RegisterKind::Keywords, false);
    // Row 0 is APOPTOSIS in the sorted list. Removing it marks the register as changed but leaves
    // the set alone, so the later add finds the keyword there and does not bring the row back.
    f.registers.removeRegisterEntry(RegisterKind::Keywords, 0);
    QCOMPARE(f.registers.keyRegister().entries(), QStringList{QStringLiteral("P53")});
    QVERIFY(f.registers.keywordSetChanged());
    QCOMPARE(f.registers.keywordSet().text(), setOf({"APOPTOSIS", "P53"}));
    f.registers.addKeywordsToSet(u"Apoptosis");
    QCOMPARE(f.registers.keyRegister().entries(), QStringList{QStringLiteral("P53")});
    f.registers.removeRegisterEntry(RegisterKind::Keywords, 5); // no such row: nothing
    QCOMPARE(f.registers.keyRegister().size(), 1);
}

void TstRegisters::batchSortsOnceAtItsEnd()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"mm; zz");
    QSignalSpy reset(&f.registers.keyRegister(), &QAbstractItemModel::modelReset);
    f.registers.beginBatch();
    // The keywords come from K199 down to K000, the reverse of sorted order, so a list left
    // unsorted would be noticed. Padding to three digits makes text order agree with number order.
    for (int i = 199; i >= 0; --i)
        f.registers.addKeywordsToSet(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')));
    QCOMPARE(f.registers.keyRegister().size(), 2); // collected, not yet shown
    f.registers.endBatch();
    // A single model reset stands for all 200 new rows, where adds outside a batch would each
    // insert a row.
    QCOMPARE(reset.count(), 1);
    const QStringList &entries = f.registers.keyRegister().entries();
    QCOMPARE(entries.size(), 202);
    QCOMPARE(entries.first(), QStringLiteral("K000"));
    // The K entries fill rows 0 to 199, so MM is at 200 and ZZ at 201.
    QCOMPARE(entries.at(200), QStringLiteral("MM"));
    QVERIFY(std::is_sorted(entries.cbegin(), entries.cend(), RegisterList::lessThan));
}

void TstRegisters::longKeywordsField()
{
    Fixture f;
    QString field;
    // Each piece is 11 to 14 characters long, so it takes 7223 keywords to pass 100 000
    // characters. Number 4711, looked up below, is among them.
    for (int i = 0; field.size() < 100000; ++i)
        field += QStringLiteral("keyword %1; ").arg(i);
    f.registers.addKeywordsToSet(field);
    const qsizetype count = f.registers.keyRegister().size();
    QVERIFY(count > 7000);
    // The second pass finds each keyword in the set, so the list must not grow.
    f.registers.addKeywordsToSet(field);
    QCOMPARE(f.registers.keyRegister().size(), count);
    QVERIFY(f.registers.keywordSet().contains(u"KEYWORD 4711"));
}

void TstRegisters::rebuildKeywords()
{
    Fixture f;
    // This entry is in no record and must be gone afterwards: a rebuild replaces the old set
    // instead of adding to it.
    f.registers.addKeywordsToSet(u"Stale");
    FakeRecords records;
    // The empty middle record must add nothing, and the repeated p53 must be taken once.
    records.keywords = {QStringLiteral("Apoptosis; p53"), QString(), QStringLiteral("p53; Cell cycle")};
    records.sources = {QStringLiteral("Nature"), QString(), QString()};
    QStringList infos;
    connect(&f.status, &StatusModel::infoTextChanged, this, [&](const QString &t) { infos.append(t); });
    QList<bool> formVisible;
    connect(&f.registers, &Registers::recordFormVisibleRequested, this, [&](bool v) { formVisible.append(v); });
    QSignalSpy stopPanel(&f.status, &StatusModel::stopPanelVisibleChanged);

    QCOMPARE(f.registers.refreshActiveRegister(records), Registers::RebuildEnd::Done);

    QCOMPARE(infos, (QStringList{RegisterMessages::refreshRegister, RegisterMessages::refreshingKeywords}));
    QCOMPARE(f.registers.keywordSet().text(), setOf({"APOPTOSIS", "P53", "CELL CYCLE"}));
    QCOMPARE(f.registers.keyRegister().entries(),
             (QStringList{QStringLiteral("APOPTOSIS"), QStringLiteral("CELL CYCLE"), QStringLiteral("P53")}));
    QVERIFY(f.registers.sourceSet().isEmpty());
    QVERIFY(f.registers.keywordSetChanged());
    // The record form is hidden for the walk and shown again at its end.
    QCOMPARE(formVisible, (QList<bool>{false, true}));
    QCOMPARE(records.moveLastCalls, 1);
    QCOMPARE(records.moveFirstCalls, 2); // before the scan and at the end
    QCOMPARE(f.port.beeps(), 1);
    QVERIFY(f.port.messages().isEmpty());
    // Two changes: the stop panel appears for the walk and disappears after it.
    QCOMPARE(stopPanel.count(), 2);
    QVERIFY(!f.status.stopPanelVisible());
    // The busy state must end before the closing beep, so the last call is the beep and the one
    // before it is Busy with false.
    const QList<ScriptedPort::Call> calls = f.port.calls();
    QCOMPARE(calls.last().kind, ScriptedPort::Call::Kind::Beep);
    QCOMPARE(calls.at(calls.size() - 2).kind, ScriptedPort::Call::Kind::Busy);
    QVERIFY(!calls.at(calls.size() - 2).busy);
}

void TstRegisters::rebuildSourcesOnSourceTab()
{
    Fixture f;
    f.registers.setActiveRegister(Registers::SourceTab);
    FakeRecords records;
    records.keywords = {QStringLiteral("x"), QStringLiteral("y")};
    // The leading blank of Nature is stripped in a rebuild just as it is by addSourceToSet.
    records.sources = {QStringLiteral(" Nature"), QStringLiteral("J. Biol. Chem.")};
    f.registers.refreshActiveRegister(records);
    QCOMPARE(f.status.infoText(), RegisterMessages::refreshingSources);
    QCOMPARE(f.registers.sourceSet().text(), setOf({"Nature", "J. Biol. Chem."}));
    QCOMPARE(f.registers.sourceRegister().entries(),
             (QStringList{QStringLiteral("J. Biol. Chem."), QStringLiteral("Nature")}));
    QVERIFY(f.registers.keywordSet().isEmpty());
}

void TstRegisters::bothRegistersInOneWalk()
{
    FakeRecords records;
    records.keywords = {QStringLiteral("Apoptosis; p53"), QStringLiteral("cell cycle; p53"), QString()};
    records.sources = {QStringLiteral(" Nature"), QStringLiteral("J. Biol. Chem."), QStringLiteral("Nature")};
    // Each register rebuilt on its own tab, then both at once: the same sets and lists.
    Fixture apart;
    // Each pass rebuilds the register of its own tab and must leave the other one alone, or the
    // keywords compared below would be lost in the second pass.
    for (const int tab : {int(Registers::KeysTab), int(Registers::SourceTab)}) {
        apart.registers.setActiveRegister(tab);
        QCOMPARE(apart.registers.refreshActiveRegister(records), Registers::RebuildEnd::Done);
    }
    Fixture together;
    int walks = 0;
    // Record 0 is handed over once per walk, so counting it counts the walks. The hook is set
    // after the separate rebuilds, which are therefore not counted.
    records.beforeRecord = [&walks](int index) { walks += index == 0; };
    // No tab was chosen for this object, so the keyword tab is active, and the sources must be
    // rebuilt all the same.
    QCOMPARE(together.registers.refreshBothRegisters(records), Registers::RebuildEnd::Done);
    QCOMPARE(walks, 1);
    QCOMPARE(together.registers.keywordSet().text(), apart.registers.keywordSet().text());
    QCOMPARE(together.registers.sourceSet().text(), apart.registers.sourceSet().text());
    QCOMPARE(together.registers.keyRegister().entries(), apart.registers.keyRegister().entries());
    QCOMPARE(together.registers.sourceRegister().entries(), apart.registers.sourceRegister().entries());
    // The repeated p53 and Nature are taken once each, which leaves three keywords and two
    // sources.
    QCOMPARE(together.registers.keyRegister().size(), 3);
    QCOMPARE(together.registers.sourceRegister().size(), 2);
}

void TstRegisters::rebuildOnOtherTabRebuildsNothing()
{
    Fixture f;
    f.registers.setActiveRegister(Registers::HitsTab);
    FakeRecords records;
    records.keywords = {QStringLiteral("Apoptosis")};
    records.sources = {QStringLiteral("Nature")};
    QSignalSpy formVisible(&f.registers, &Registers::recordFormVisibleRequested);
    f.registers.refreshActiveRegister(records);
    QVERIFY(f.registers.keywordSet().isEmpty());
    QVERIFY(f.registers.sourceSet().isEmpty());
    // The command still runs to its end with a beep, one move to the first record and a request to
    // show the form. There is no request to hide it, since no walk takes place.
    QCOMPARE(f.port.beeps(), 1);
    QCOMPARE(records.moveFirstCalls, 1);
    QCOMPARE(formVisible.count(), 1);
    QCOMPARE(formVisible.first().first().toBool(), true);
}

void TstRegisters::breakStopsRebuildAndNextRunsNormally()
{
    Fixture f;
    FakeRecords records;
    for (int i = 0; i < 10; ++i) {
        records.keywords.append(QStringLiteral("kw%1").arg(i));
        records.sources.append(QString());
    }
    // The user's Stop is seen before the third record.
    records.beforeRecord = [&](int i) {
        // The hook runs before record 2 reaches the visitor, and KW2 must be missing from the set.
        // The request therefore has to be checked before a record is added, not after.
        if (i == 2)
            f.status.setBreakRequested(true);
    };
    QCOMPARE(f.registers.refreshActiveRegister(records), Registers::RebuildEnd::Broken);
    QCOMPARE(f.registers.keywordSet().text(), setOf({"KW0", "KW1"}));
    QCOMPARE(f.registers.keyRegister().size(), 2);
    // The request is cleared and the panel hidden, so neither carries over into the rebuild below.
    // A broken run also ends without a beep.
    QVERIFY(!f.status.breakRequested());
    QVERIFY(!f.status.stopPanelVisible());
    QCOMPARE(f.port.beeps(), 0);
    QVERIFY(f.port.messages().isEmpty());
    QCOMPARE(records.moveFirstCalls, 1); // the record set stays where it was

    // A rebuild asked for while one runs (a click handled in its pending events) is ignored.
    records.beforeRecord = [&](int i) {
        // The inner call returns Broken and must leave the outer walk undisturbed, which still
        // collects all ten keywords and ends with Done.
        if (i == 5)
            QCOMPARE(f.registers.refreshActiveRegister(records), Registers::RebuildEnd::Broken);
    };
    QCOMPARE(f.registers.refreshActiveRegister(records), Registers::RebuildEnd::Done);
    QCOMPARE(f.registers.keyRegister().size(), 10);
    QCOMPARE(f.port.beeps(), 1);
}

void TstRegisters::rebuildTruncatesAtTenMillionCharacters()
{
    Fixture f;
    f.registers.setActiveRegister(Registers::SourceTab);
    FakeRecords records;
    // Four digits, a blank and 9999 filler characters make a source of 10 004 characters. The
    // leading number keeps the sources different, so none is skipped as a duplicate.
    const QString filler(9999, QLatin1Char('x'));
    for (int i = 0; i < 1200; ++i) {
        records.sources.append(QStringLiteral("%1 %2").arg(i, 4, 10, QLatin1Char('0')).arg(filler));
        // The empty keywords are needed because FakeRecords takes its record count from that list.
        records.keywords.append(QString());
    }
    QCOMPARE(f.registers.refreshActiveRegister(records), Registers::RebuildEnd::Truncated);
    QCOMPARE(f.port.messageTexts(), QStringList{RegisterMessages::truncated});
    QCOMPARE(f.port.messages().first().title, QStringLiteral("Zitavo"));
    QCOMPARE(f.port.messages().first().buttons, Buttons::Ok);
    // Each record adds 10 005 characters behind the seed: the 1000th passes the limit.
    QCOMPARE(f.registers.sourceSet().length(), 4 + 1000 * 10005);
    QCOMPARE(f.registers.sourceRegister().size(), 1000);
    QVERIFY(!f.status.stopPanelVisible());
    // Truncation goes back to the first record, unlike a break, but it also ends without the
    // closing beep.
    QCOMPARE(records.moveFirstCalls, 2);
    QCOMPARE(f.port.beeps(), 0);
}

void TstRegisters::rebuildFailureKeepsPartialRegister()
{
    Fixture f;
    FakeRecords records;
    records.keywords = {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")};
    records.sources = {QString(), QString(), QString()};
    // Records 0 and 1 are delivered before the scan returns false at the third one.
    records.failAt = 2;
    f.registers.refreshActiveRegister(records);
    // A failed scan is reported with the same text as a truncated one, and what was collected so
    // far stays in both set and list.
    QCOMPARE(f.port.messageTexts(), QStringList{RegisterMessages::truncated});
    QCOMPARE(f.registers.keywordSet().text(), setOf({"A1", "A2"}));
    QCOMPARE(f.registers.keyRegister().size(), 2);
}

void TstRegisters::rebuildOfEmptySetChangesNothing()
{
    Fixture f;
    f.registers.addKeywordsToSet(u"Apoptosis");
    // With no records both moves return false. The old register must survive this, so a rebuild
    // may not clear it before it knows that there is a record to read.
    FakeRecords records;
    QSignalSpy formVisible(&f.registers, &Registers::recordFormVisibleRequested);
    f.registers.refreshActiveRegister(records);
    QCOMPARE(f.port.messageTexts(), QStringList{RegisterMessages::truncated});
    QCOMPARE(f.registers.keywordSet().text(), setOf({"APOPTOSIS"}));
    QCOMPARE(f.registers.keyRegister().size(), 1);
    QVERIFY(!f.status.stopPanelVisible());
    // Even without a walk the form visibility is requested exactly once.
    QCOMPARE(formVisible.count(), 1);
}

void TstRegisters::tabContents_data()
{
    // Tab and list travel as plain int, which also allows rows with numbers that belong to no tab.
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("outText");
    QTest::addColumn<bool>("registerButtons");
    QTest::addColumn<bool>("printButton");
    QTest::newRow("Out") << int(Registers::OutTab) << int(DragList::None) << true << false << true;
    QTest::newRow("Hits") << int(Registers::HitsTab) << int(DragList::HitRegister) << false << false << false;
    QTest::newRow("Sources") << int(Registers::SourceTab) << int(DragList::SourceRegister) << false << true << false;
    QTest::newRow("Keys") << int(Registers::KeysTab) << int(DragList::KeyRegister) << false << true << false;
    QTest::newRow("Found") << int(Registers::FoundTab) << int(DragList::FoundRegister) << false << false << false;
    // A number outside the tabs gives no list and switches everything off. It differs from the Out
    // tab, which has no list either but shows its text and the print button.
    QTest::newRow("no such tab") << 5 << int(DragList::None) << false << false << false;
    QTest::newRow("below the first tab") << -1 << int(DragList::None) << false << false << false;
}

void TstRegisters::tabContents()
{
    QFETCH(int, tab);
    QFETCH(int, list);
    QFETCH(bool, outText);
    QFETCH(bool, registerButtons);
    QFETCH(bool, printButton);
    // The result depends on the tab number alone, so neither a Registers object nor a port is
    // needed here.
    const RegisterTabContents shown = RegisterTabContents::of(tab);
    QCOMPARE(int(shown.list), list);
    QCOMPARE(shown.outText, outText);
    QCOMPARE(shown.registerButtons, registerButtons);
    QCOMPARE(shown.printButton, printButton);
}

// The models and signals used here work under QCoreApplication, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TstRegisters)
#include "tst_registers.moc"
