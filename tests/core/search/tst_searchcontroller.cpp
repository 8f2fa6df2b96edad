/*
 * Drives SearchController over a library of six records and checks which records a search visits,
 * what the filter leaves bound and what the user is shown. A test opens its own SearchFixture,
 * sets fields and text with choose(), starts a search, a filter or a replace, and reads the result
 * from the store, the window state, the scripted port and the status model. Acts in the middle of
 * a walk are played by handlers on recordFound or on the port's event processing, which run inside
 * the call under test. Several tests first call moveLast(), so that a return to record 1 can be
 * seen.
 */
#include "SearchFixture.h"
#include "search/SearchMessages.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zitavo;
using namespace zitavo::test;

// The search, the filter and the window's modes through the core, on a small library, with
// the user's answers and acts scripted.
class TstSearchController : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls search_data() first and then search() once for each row, pairing the two by
    // the _data suffix.
    void search_data();
    void search();
    // The same table of search texts with the library's search index built: the same records.
    void searchWithIndex_data() { search_data(); }
    // Needs a _data slot of its own name, so the slot above forwards to the shared table; a row
    // added there is tried with and without the index.
    void searchWithIndex();
    void searchWhileTheIndexIsBuiltOrDropped();
    void foundListIsSortedAndAccumulates();
    void noMatchingRecord();
    void noFieldChosen();
    void failures_data();
    void failures();
    void breakKeepsWhatWasFound();
    void breakAtTheFirstCheck();
    void cancelAtSaveQuestionBeforeTheWalk();
    void nothingStartsWhileAWalkRuns();
    void filterOnAndOff();
    void filterShowsTheStopPanel();
    void breakStopsTheFilter();
    void filterWithoutFieldShowsPreviousCriteria();
    void rejectedFilterLeavesTheTableBound();
    void searchSeesOnlyFilteredRecords();
    void closingTheLibraryDropsTheFilter();
    void modesAndEnterKey();

private:
    // Kept out of the private slots, because Qt Test would run it as a test there.
    static QList<LiteratureRecord> library();
};

// Records are numbered from 1 in the order given here, and the expected lists in the tests hold
// these numbers. Adding, moving or rewording a record changes many results; "apoptosis" over title
// and keywords, for example, gives 1, 4 and 6.
QList<LiteratureRecord> TstSearchController::library()
{
    return {record("Apoptosis in liver", "apoptosis; p53"),    // 1
            record("Cell cycle control", "cell cycle"),        // 2
            record("A study of Müller cells", "glia; retina"), // 3
            record("p53 AND apoptosis", "apoptosis"),          // 4
            record("Rock and roll", "music; 1994"),            // 5
            record("Zebrafish apoptosis", "development")};     // 6
}

// With inclusive true a term may stand anywhere in the joined fields; with false it has to cover
// them from end to end.
void TstSearchController::search_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("found"); // in record-set order
    const QStringList tk{"Title", "Keywords"};
    // Records 1, 4 and 6 hold "apoptosis", but 1 has p53 in its keywords and 4 has it in its
    // title, so 6 is left.
    QTest::newRow("and not over two fields") << tk << true << "apoptosis and not p53" << QList<qint32>{6};
    QTest::newRow("or") << QStringList{"Title"} << true << "liver or zebrafish" << QList<qint32>{1, 6};
    // Record 4 is found although its title has p53, because only the keywords are searched; record
    // 1 drops out for the p53 in its keywords.
    QTest::newRow("not means and not") << QStringList{"Keywords"} << true << "apoptosis not p53" << QList<qint32>{4};
    // Operators are recognised in lower case only, so this is a single term that must appear in
    // the title as it stands.
    QTest::newRow("capital AND is text") << QStringList{"Title"} << true << "p53 AND apoptosis" << QList<qint32>{4};
    QTest::newRow("exact whole field") << QStringList{"Keywords"} << false << "cell cycle" << QList<qint32>{2};
    QTest::newRow("exact misses a part") << QStringList{"Keywords"} << false << "cell" << QList<qint32>{};
    // The upper-case Ü has to match the ü in record 3; folding ASCII letters alone would miss it.
    QTest::newRow("letters beyond ASCII") << QStringList{"Title"} << true << "MÜLLER" << QList<qint32>{3};
    QTest::newRow("rock and roll, both words") << QStringList{"Title"} << true << "rock and roll" << QList<qint32>{5};
    // With no blank after "and" there is no operator, and no title holds the single term "rock
    // androll".
    QTest::newRow("rock androll is one term") << QStringList{"Title"} << true << "rock androll" << QList<qint32>{};
    QTest::newRow("digit wildcard") << QStringList{"Keywords"} << true << "19##" << QList<qint32>{5};
    // The set means the two letters A and Z, not a range: "Cell" and "Rock" would match a range
    // but are not expected.
    QTest::newRow("bracketed set") << QStringList{"Title"} << false << "[AZ]*" << QList<qint32>{1, 3, 6};
    // The fields are joined without a separator: "liver" + "apoptosis" holds "rapo".
    QTest::newRow("joined fields") << tk << true << "rapo" << QList<qint32>{1};
    // The empty term before the operator matches everything, which leaves "retina" to decide.
    QTest::newRow("leading and") << QStringList{"Keywords"} << true << " and retina" << QList<qint32>{3};
}

// Runs each row as a walk without an index. recordFound is delivered directly during runSearch(),
// so visited records both the hits and their order.
void TstSearchController::search()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, inclusive);
    QFETCH(QString, text);
    QFETCH(QList<qint32>, found);
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose(fields, text, inclusive);
    QList<qint32> visited;
    connect(&f.search, &SearchController::recordFound, this, [&](qint32 pnum) { visited << pnum; });
    const SearchOutcome outcome = f.search.runSearch();
    QCOMPARE(visited, found);
    // A row that expects no record also expects another outcome and exactly one message; a search
    // with hits shows none.
    QCOMPARE(outcome, found.isEmpty() ? SearchOutcome::NothingFound : SearchOutcome::Found);
    QCOMPARE(f.port.messageTexts(),
             found.isEmpty() ? QStringList{SearchMessages::noMatchingRecordFound} : QStringList{});
    QCOMPARE(f.store.currentPNum(), 1); // the record set moves to its first record afterwards
    QCOMPARE(f.port.beeps(), 1);
    QVERIFY(!f.status.stopPanelVisible());
}

// Repeats the rows with the index built beforehand, then applies the same choice as a filter, so
// walk and filter have to agree on the records.
void TstSearchController::searchWithIndex()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, inclusive);
    QFETCH(QString, text);
    QFETCH(QList<qint32>, found);
    SearchFixture f;
    QVERIFY(f.open(library()));
    QCOMPARE(f.store.buildSearchIndex({}), SearchIndex::Result::Built);
    QVERIFY(f.store.searchIndexReady());
    f.choose(fields, text, inclusive);
    QList<qint32> visited;
    connect(&f.search, &SearchController::recordFound, this, [&](qint32 pnum) { visited << pnum; });
    QCOMPARE(f.search.runSearch(), found.isEmpty() ? SearchOutcome::NothingFound : SearchOutcome::Found);
    QCOMPARE(visited, found);
    // The filter comes on even when nothing matches: the exact keyword "cell" leaves an active
    // filter over no records.
    f.search.toggleFilter();
    QVERIFY(f.search.filterActive());
    QCOMPARE(QList<qint32>(f.store.recordNumbers().begin(), f.store.recordNumbers().end()), found);
}

// A walk under way must give the same records when the index appears or goes away beneath it. The
// first pass builds the index during the walk; the second starts with one and drops it.
void TstSearchController::searchWhileTheIndexIsBuiltOrDropped()
{
    for (const bool build : {true, false}) {
        SearchFixture f;
        QVERIFY(f.open(library()));
        if (!build)
            QCOMPARE(f.store.buildSearchIndex({}), SearchIndex::Result::Built);
        // "and" binds tighter than "or", so this reads (apoptosis and not p53) or cell: record 6
        // comes from the first part, 2 and 3 from the second.
        f.choose({"Title", "Keywords"}, "apoptosis and not p53 or cell");
        QList<qint32> visited;
        // At the first record found, the index is built (or dropped) from the walk's events.
        connect(&f.search, &SearchController::recordFound, this, [&](qint32 pnum) {
            // visited is still empty only at the first hit, record 2, so the switch happens once.
            // A QVERIFY that fails here leaves the lambda, not the test function.
            if (visited.isEmpty())
                QVERIFY(build ? f.store.buildSearchIndex({}) == SearchIndex::Result::Built : f.store.dropSearchIndex());
            visited << pnum;
        });
        QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
        QCOMPARE(visited, (QList<qint32>{2, 3, 6}));
        QCOMPARE(f.store.searchIndexReady(), build);
    }
}

// The found list is kept from one search to the next and sorted by title, while the history gains
// an entry for each run, repeated texts included.
void TstSearchController::foundListIsSortedAndAccumulates()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose({"Title", "Keywords"}, "apoptosis");
    QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
    FoundList &list = f.search.foundList();
    QCOMPARE(list.size(), 3);
    // The order ignores case: by character code the lower-case "p53" would come after "Zebrafish".
    QCOMPARE(list.text(0), QStringLiteral("Apoptosis in liver"));
    QCOMPARE(list.text(1), QStringLiteral("p53 AND apoptosis"));
    QCOMPARE(list.text(2), QStringLiteral("Zebrafish apoptosis"));
    QCOMPARE(list.data(list.index(1), FoundList::PNumRole).toInt(), 4);
    // The same search again adds each record a second time, beside its twin.
    QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
    QCOMPARE(list.pnums(), (QList<qint32>{1, 1, 4, 4, 6, 6}));
    // A search that finds nothing leaves the list as it was.
    f.choose({"Title"}, "nothing like this");
    QCOMPARE(f.search.runSearch(), SearchOutcome::NothingFound);
    QCOMPARE(list.size(), 6);
    QCOMPARE(f.search.window().searchHistory(), (QStringList{"apoptosis", "apoptosis", "nothing like this"}));
}

// A search without hits still does its closing steps: it beeps and turns askBeforeSaving on again.
// The flag is set to false first so that this change can be seen.
void TstSearchController::noMatchingRecord()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.editor.setAskBeforeSaving(false);
    f.choose({"Author"}, "nobody");
    QCOMPARE(f.search.runSearch(), SearchOutcome::NothingFound);
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("No matching record found."));
    QCOMPARE(messages[0].title, QStringLiteral("Sorry!"));
    QVERIFY(f.editor.askBeforeSaving());
    QCOMPARE(f.port.beeps(), 1);
}

// Without a field there is no criteria to search by, so runSearch() returns NoField instead of
// NothingFound and shows a message of its own.
void TstSearchController::noFieldChosen()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.editor.setAskBeforeSaving(false);
    f.choose({}, "apoptosis");
    QCOMPARE(f.search.runSearch(), SearchOutcome::NoField);
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("You did not choose the field to search!"));
    QCOMPARE(messages[0].title, QStringLiteral("Sorry!"));
    QVERIFY(!f.search.searchCriteriaValid());
    // The text goes into the history and the flag comes on all the same.
    QCOMPARE(f.search.window().searchHistory(), QStringList{"apoptosis"});
    QVERIFY(f.editor.askBeforeSaving());
    QCOMPARE(f.port.beeps(), 1);
    QCOMPARE(f.search.foundList().size(), 0);
}

// The first three texts have a bracket that is empty or left open, which makes them invalid
// patterns. The last text is valid but meets a record set without records.
void TstSearchController::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptySet");
    QTest::newRow("empty brackets") << "x[]" << false;
    QTest::newRow("open bracket") << "[abc" << false;
    QTest::newRow("sql in the text") << "[x') OR 1=1 --" << false;
    QTest::newRow("record set without records") << "apoptosis" << true;
}

// Whatever the reason for the failure, the search has to leave the stop panel hidden, the busy
// state off and the record set at its first record.
void TstSearchController::failures()
{
    QFETCH(QString, text);
    QFETCH(bool, emptySet);
    SearchFixture f;
    QVERIFY(f.open(library()));
    // A filter that matches nothing gives the empty record set. It shows no message, so the single
    // message counted below belongs to the search.
    if (emptySet) {
        f.choose({"Title"}, "no such title");
        f.search.toggleFilter();
        QCOMPARE(f.store.recordCount(), 0);
    }
    // Moves away from record 1, so that finding it current below proves the failed search went
    // back. An empty set reports 0 as its current number.
    f.store.moveLast();
    QSignalSpy stopPanel(&f.status, &StatusModel::stopPanelVisibleChanged);
    f.choose({"Title"}, text);
    QCOMPARE(f.search.runSearch(), SearchOutcome::Failed);
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, SearchMessages::searchFailed);
    QCOMPARE(messages[0].title, QStringLiteral("Zitavo"));
    QCOMPARE(f.store.currentPNum(), emptySet ? 0 : 1);
    QVERIFY(!f.status.stopPanelVisible());
    // The calls are read in order and each Busy call overwrites the value, so the last one
    // decides.
    bool busy = false;
    for (const ScriptedPort::Call &call : f.port.calls())
        if (call.kind == ScriptedPort::Call::Kind::Busy)
            busy = call.busy;
    QVERIFY(!busy);
    QVERIFY(f.editor.askBeforeSaving());
    QCOMPARE(f.store.recordCount(), emptySet ? 0 : 6); // nothing was deleted or changed
}

// A break ends the walk but keeps the hits so far: 1 and 4 are listed and 6 is not reached. The
// outcome is still Found, so no message appears.
void TstSearchController::breakKeepsWhatWasFound()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose({"Title", "Keywords"}, "apoptosis");
    // The user's Yes to "Do you want to break ?" right after the second record was found.
    int found = 0;
    connect(&f.search, &SearchController::recordFound, this, [&] {
        // The counter runs on to 5 in the second search and equals 2 only once, so that search is
        // not broken off.
        if (++found == 2)
            f.status.setBreakRequested(true);
    });
    QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
    QCOMPARE(f.search.foundList().pnums(), (QList<qint32>{1, 4}));
    QVERIFY(!f.status.breakRequested());
    QVERIFY(!f.status.stopPanelVisible());
    QCOMPARE(f.store.currentPNum(), 1);
    QVERIFY(f.port.messageTexts().isEmpty());
    QVERIFY(f.editor.askBeforeSaving());
    // The next search runs normally, because the break flag was cleared.
    QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
    QCOMPARE(f.search.foundList().size(), 2 + 3);
}

// Record 1 matches, yet the break takes effect before it enters the list, so everything ends as in
// a search without hits, message included.
void TstSearchController::breakAtTheFirstCheck()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose({"Title", "Keywords"}, "apoptosis");
    // The first step always processes events; the break comes in there.
    f.port.setOnProcessEvents([&] { f.status.setBreakRequested(true); });
    QCOMPARE(f.search.runSearch(), SearchOutcome::NothingFound);
    QCOMPARE(f.port.messageTexts(), QStringList{"No matching record found."});
    QCOMPARE(f.search.foundList().size(), 0);
    QVERIFY(!f.status.breakRequested());
    QCOMPARE(f.port.beeps(), 1);
}

// An unsaved edit brings up the save question before the walk, and Cancel there makes the search
// return Refused.
void TstSearchController::cancelAtSaveQuestionBeforeTheWalk()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.store.moveLast();
    f.store.form().setText(Field::Title, QStringLiteral("edited"));
    // The answer must be queued beforehand, because the question comes up inside runSearch().
    f.port.queueAnswer(Answer::Cancel);
    f.choose({"Title"}, "apoptosis");
    // Cancel keeps the edited record: the search does not start.
    QCOMPARE(f.search.runSearch(), SearchOutcome::Refused);
    QCOMPARE(f.port.messageTexts(), QStringList{"Save changes ?"});
    // Cancel neither saves nor discards: the store keeps the old title while the form keeps the
    // edited one.
    QCOMPARE(f.stored(6, Field::Title), QStringLiteral("Zebrafish apoptosis"));
    QCOMPARE(f.search.foundList().size(), 0);
    QCOMPARE(f.store.form().text(Field::Title), QStringLiteral("edited"));
    QVERIFY(f.store.form().isChanged());

    // The flag that Cancel left does not stop the next search.
    f.store.form().setText(Field::Title, QStringLiteral("Zebrafish apoptosis"));
    // Typing the stored title back counts as no change, so the next search has nothing to ask
    // about.
    QVERIFY(!f.store.form().isChanged());
    QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
    QVERIFY(f.search.foundList().size() > 0);
}

// While one walk runs, a second search, a replace and a replace of all are refused, and a click on
// the filter has no effect.
void TstSearchController::nothingStartsWhileAWalkRuns()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose({"Title", "Keywords"}, "apoptosis");
    QList<SearchOutcome> nested;
    // Clicks on the search window while the loop processes its events.
    connect(&f.search, &SearchController::recordFound, this, [&] {
        nested << f.search.runSearch() << f.search.replacer().runReplace() << f.search.replacer().replaceAll();
        f.search.toggleFilter();
    });
    QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
    // Three records are found and each brings three calls, hence nine refusals. toggleFilter()
    // adds nothing to this list, so its refusal is read from filterActive() below.
    QCOMPARE(nested, QList<SearchOutcome>(9, SearchOutcome::Refused));
    QCOMPARE(f.search.foundList().size(), 3);
    QVERIFY(!f.search.filterActive());
    QVERIFY(f.editor.askBeforeSaving());
    QVERIFY(!f.search.isRunning());
}

// One method switches the filter both ways, and the caption, filterActive() and the signal have to
// change together. The record set is bound anew each time and therefore starts at its first
// record.
void TstSearchController::filterOnAndOff()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    QSignalSpy label(&f.search, &SearchController::filterStateChanged);
    f.choose({"Keywords"}, "cell");
    f.store.moveLast();
    f.search.toggleFilter();
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("# [Keywords] like '*cell*'"));
    QVERIFY(f.search.filterActive());
    QCOMPARE(f.store.filterCriteria(), QStringLiteral("[Keywords] like '*cell*'"));
    // Record 3 has "cells" in its title, but this filter looks at the keywords.
    QCOMPARE(f.store.recordNumbers(), (std::vector<qint32>{2}));
    QCOMPARE(f.store.currentPNum(), 2);
    QCOMPARE(label.constLast().at(0).toBool(), true);
    QVERIFY(f.port.messages().isEmpty());

    f.store.moveLast(); // the whole table comes back at its first record
    f.search.toggleFilter();
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("Filter is OFF"));
    QVERIFY(!f.search.filterActive());
    QCOMPARE(f.store.recordCount(), 6);
    QCOMPARE(f.store.currentPNum(), 1);
    QCOMPARE(label.constLast().at(0).toBool(), false);
}

// Applying a filter is a walk too: it processes events, shows the stop panel and refuses other
// starts until it has finished.
void TstSearchController::filterShowsTheStopPanel()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    QSignalSpy panel(&f.status, &StatusModel::stopPanelVisibleChanged);
    QList<SearchOutcome> nested;
    f.port.setOnProcessEvents([&] {
        // Clicks while the filter reads the records: nothing else starts.
        nested << f.search.runSearch();
        f.search.toggleFilter();
    });
    f.choose({"Title", "Keywords"}, "apoptosis");
    f.search.toggleFilter();
    QVERIFY(f.port.processEventsCount() > 0);
    // Shown once and hidden once; a nested call that touched the panel would add signals.
    QCOMPARE(panel.size(), 2);
    QCOMPARE(panel.at(0).at(0).toBool(), true);
    QCOMPARE(panel.at(1).at(0).toBool(), false);
    // How often events are processed is left open, so the refusals are compared with a list of
    // equal length. Without this check two empty lists would pass.
    QVERIFY(!nested.isEmpty());
    QCOMPARE(nested, QList<SearchOutcome>(nested.size(), SearchOutcome::Refused));
    QVERIFY(f.search.filterActive());
    QCOMPARE(f.store.recordNumbers(), (std::vector<qint32>{1, 4, 6}));
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("# ") + f.store.filterCriteria());
    QVERIFY(!f.search.isRunning());
}

// A broken filter leaves nothing half done: a search keeps its hits, but here the whole table
// stays bound, at its first record.
void TstSearchController::breakStopsTheFilter()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    QSignalSpy label(&f.search, &SearchController::filterStateChanged);
    // The user's Yes to "Do you want to break ?" while the filter reads the records.
    f.port.setOnProcessEvents([&] { f.status.setBreakRequested(true); });
    f.choose({"Title", "Keywords"}, "apoptosis");
    f.search.toggleFilter();
    QVERIFY(!f.search.filterActive());
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("Filter is OFF"));
    QCOMPARE(label.constLast().at(0).toBool(), false);
    QCOMPARE(f.store.recordCount(), 6);
    QCOMPARE(f.store.currentPNum(), 1);
    QVERIFY(f.port.messages().isEmpty());
    QVERIFY(!f.status.breakRequested());
    QVERIFY(!f.status.stopPanelVisible());
    // The next filter runs to its end.
    f.port.setOnProcessEvents({});
    // The handler has to be removed by now, or it would ask for a break again. Fields and text are
    // still those chosen above.
    f.search.toggleFilter();
    QVERIFY(f.search.filterActive());
    QCOMPARE(f.store.recordNumbers(), (std::vector<qint32>{1, 4, 6}));
}

// With no field chosen the caption takes the criteria built last, although no filter is bound and
// record 6 stays current.
void TstSearchController::filterWithoutFieldShowsPreviousCriteria()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose({"Title"}, "cycle");
    // Builds the criteria for "cycle" without searching, which gives the toggle below an earlier
    // criteria to show.
    QVERIFY(f.search.buildCriteria());
    f.choose({}, "other");
    f.store.moveLast();
    f.search.toggleFilter();
    QCOMPARE(f.port.messageTexts(), QStringList{"You did not choose the field to search!"});
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("# [Title] like '*cycle*'"));
    QVERIFY(!f.search.filterActive());
    QCOMPARE(f.store.recordCount(), 6);
    QCOMPARE(f.store.currentPNum(), 6);
    // The next click takes the caption for a filter in force: it binds the whole table again.
    f.search.toggleFilter();
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("Filter is OFF"));
    QCOMPARE(f.store.currentPNum(), 1);
    QCOMPARE(f.port.messages().size(), 1);
}

// A text that is no valid pattern leaves the record set alone: record 6 stays current, whereas a
// filter stopped by a break goes back to 1.
void TstSearchController::rejectedFilterLeavesTheTableBound()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.store.moveLast();
    f.choose({"Title"}, "[it");
    f.search.toggleFilter();
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, SearchMessages::searchFailed);
    QCOMPARE(messages[0].title, QStringLiteral("Zitavo"));
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("Filter is OFF"));
    QVERIFY(!f.search.filterActive());
    QCOMPARE(f.store.recordCount(), 6);
    QCOMPARE(f.store.currentPNum(), 6);
}

// A search walks the bound record set, not the whole library. The letter "a" is in titles 1, 3, 4,
// 5 and 6, but the filter leaves 1 and 4.
void TstSearchController::searchSeesOnlyFilteredRecords()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose({"Keywords"}, "apoptosis");
    f.search.toggleFilter();
    QCOMPARE(f.store.recordNumbers(), (std::vector<qint32>{1, 4}));
    f.choose({"Title"}, "a");
    QCOMPARE(f.search.runSearch(), SearchOutcome::Found);
    QCOMPARE(f.search.foundList().pnums(), (QList<qint32>{1, 4}));
    QCOMPARE(f.store.currentPNum(), 1);
}

void TstSearchController::closingTheLibraryDropsTheFilter()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    f.choose({"Keywords"}, "apoptosis");
    f.search.toggleFilter();
    // Created after the filter came on, so the signal it holds can only come from unbind().
    QSignalSpy label(&f.search, &SearchController::filterStateChanged);
    f.store.unbind();
    QCOMPARE(f.search.window().filterCaption(), QStringLiteral("Filter is OFF"));
    QCOMPARE(label.constLast().at(0).toBool(), false);
}

// The steps build on each other: the histories and the number of show requests are running totals
// over the whole test.
void TstSearchController::modesAndEnterKey()
{
    SearchFixture f;
    QVERIFY(f.open(library()));
    SearchWindowState &w = f.search.window();
    QSignalSpy shown(&f.search, &SearchController::windowShowRequested);
    QCOMPARE(w.caption(), QStringLiteral("Search for..."));
    QVERIFY(w.inclusive());
    QVERIFY(!w.caseSensitive());
    QCOMPARE(w.filterCaption(), QStringLiteral("Filter is OFF"));

    f.editor.setAskBeforeSaving(false);
    f.search.showReplaceMode();
    QCOMPARE(w.mode(), SearchWindowState::Mode::Replace);
    QCOMPARE(w.caption(), QStringLiteral("Replace...by..."));
    QVERIFY(f.editor.askBeforeSaving());
    QCOMPARE(shown.size(), 1);

    // Enter in replace mode runs the replace: Combo2's history grows.
    f.choose({"Title"}, "liver");
    w.setReplaceText("kidney");
    f.search.enterPressed();
    QCOMPARE(w.replaceHistory(), QStringList{"kidney"});
    // Record 1 is the only one with "liver" in its title.
    QCOMPARE(w.caption(), QStringLiteral(" 1 found."));

    f.search.switchToSearchMode();
    QCOMPARE(w.mode(), SearchWindowState::Mode::Search);
    QCOMPARE(w.caption(), QStringLiteral("Search for..."));
    // switchToSearchMode() sends no show request. showReplaceMode() and showSearchWindow() send
    // one each time, which makes 3 at the end.
    QCOMPARE(shown.size(), 1);
    f.search.enterPressed();
    // Enter now searches, so the replace history stays at one entry. The search history has two,
    // because the replace entered "liver" as well.
    QCOMPARE(w.replaceHistory().size(), 1);
    QCOMPARE(w.searchHistory().size(), 2);

    f.search.showReplaceMode();
    f.search.showSearchWindow();
    QCOMPARE(w.mode(), SearchWindowState::Mode::Search);
    QCOMPARE(shown.size(), 3);
}

// Makes a main() with a core application only, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstSearchController)
#include "tst_searchcontroller.moc"
