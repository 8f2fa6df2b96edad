/*
 * Drives the replace over a real library in two ways: runReplace(), which asks about each changed
 * record, and replaceAll(), which saves without asking. Both walk the records that match, edit
 * them in the store's form and save when a record is left, so the tests read the results back with
 * stored(), past the form. Answers are queued in the port before a run and used up in order, one
 * for each question. Many tests also check what a run leaves behind: the question flag, the break,
 * the stop panel and the record position.
 */
#include "SearchFixture.h"
#include "registers/Registers.h"
#include "search/SearchMessages.h"

#include <QSignalSpy>
#include <QtTest>
#include <sqlite3.h>

using namespace zitavo;
using namespace zitavo::test;

// The replace of the search window through the core: the worked examples, the save rules per
// record, the break by Cancel, the messages, the registers and the batch of "Replace all".
class TstReplacer : public QObject {
    Q_OBJECT
private slots:
    void replacesAll_data();
    void replacesAll();
    void foundCountCaption();
    void replaceNowAsksForEachRecord();
    void cancelAtSaveQuestionStopsTheReplace();
    void lastRecordIsSavedByTheLastFind();
    void noMatchingRecord();
    void emptySearchTextIsRefused();
    void rejectedTextFails();
    void replaceAllRunsInOneTransactionWithoutQuestions();
    void registersAreFedAfterEachStep();
    void onlyFilteredRecordsAreReplaced();
};

// Each row gives the text of one record before and after. The test puts a record titled "other" in
// front of it, so a search text in a new row must not occur in that word.
void TstReplacer::replacesAll_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("abstract");
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<QString>("newAbstract");
    const QStringList t{"Title"};
    QTest::newRow("rat by mouse") << t << false << "rat"
                                  << "mouse"
                                  << "rat and Rat"
                                  << ""
                                  << "mouse and mouse"
                                  << "";
    QTest::newRow("rat by mouse, case sensitive") << t << true << "rat"
                                                  << "mouse"
                                                  << "rat and Rat"
                                                  << ""
                                                  << "mouse and Rat"
                                                  << "";
    // Each of the three a's in banana becomes aa, giving b-aa-n-aa-n-aa. A scan that went back
    // over its own output would find new a's without end.
    QTest::newRow("inserted text is not searched again") << t << false << "a"
                                                         << "aa"
                                                         << "banana"
                                                         << ""
                                                         << "baanaanaa"
                                                         << "";
    // The matches in banana are b-an-an-a. Both go in one pass and "ba" is left.
    QTest::newRow("empty replacement deletes") << t << false << "an"
                                               << ""
                                               << "banana"
                                               << ""
                                               << "ba"
                                               << "";
    // Matches inside words count, and the replacement goes in as typed: "Cats" becomes "dogs"
    // without a capital.
    QTest::newRow("Title and Abstract") << QStringList{"Title", "Abstract"} << false << "cat"
                                        << "dog"
                                        << "cat food"
                                        << "Cats and cat"
                                        << "dog food"
                                        << "dogs and dog";
    QTest::newRow("field not chosen stays") << t << false << "cat"
                                            << "dog"
                                            << "cat"
                                            << "cat"
                                            << "dog"
                                            << "cat";
    // Selected by the joined fields, but the literal text is in neither: found, not changed.
    QTest::newRow("found but not changed") << QStringList{"Title", "Abstract"} << false << "ab"
                                           << "X"
                                           << "xa"
                                           << "bx"
                                           << "xa"
                                           << "bx";
}

// Runs one row through replaceAll(). The record under test is PNum 2; PNum 1 must come out
// unchanged.
void TstReplacer::replacesAll()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, title);
    QFETCH(QString, abstract);
    QFETCH(QString, newTitle);
    QFETCH(QString, newAbstract);
    SearchFixture f;
    QVERIFY(f.open({record("other"), record(title, QString(), abstract)}));
    f.choose(fields, search);
    f.search.window().setReplaceText(replacement);
    f.search.window().setCaseSensitive(caseSensitive);
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Found);
    // Counts records, not places: "rat and Rat" is one. In the row that is found but not changed,
    // "xa" and "bx" join to a text containing "ab", so the count is 1 there too.
    QCOMPARE(f.search.replacer().foundCount(), 1);
    QCOMPARE(f.stored(2, Field::Title), newTitle);
    QCOMPARE(f.stored(2, Field::Abstract), newAbstract);
    QCOMPARE(f.stored(1, Field::Title), QStringLiteral("other"));
    QVERIFY(f.port.messages().isEmpty());
    // replaceAll() turns the questions off for its run, so the flag has to be back on afterwards.
    QVERIFY(f.editor.askBeforeSaving());
    QCOMPARE(f.port.beeps(), 1);
    // No edit may stay pending, or the next move would save or ask about a change that belongs to
    // this run.
    QVERIFY(!f.store.form().isChanged());
}

void TstReplacer::foundCountCaption()
{
    SearchFixture f;
    QVERIFY(f.open({record("red fox"), record("grey wolf"), record("fox trot"), record("the fox")}));
    f.search.showReplaceMode();
    f.choose({"Title"}, "fox");
    f.search.window().setReplaceText("cat");
    // The spy starts after the mode and the texts are set, so it sees only the captions of the
    // replace itself.
    QSignalSpy captions(&f.search.window(), &SearchWindowState::captionChanged);
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Found);
    QCOMPARE(f.search.window().caption(), QStringLiteral(" 3 found."));
    // One caption for each record found, from " 1 found." to " 3 found."; the leading space
    // belongs to the text. The wolf record adds none.
    QCOMPARE(captions.size(), 3);
    QCOMPARE(captions.at(0).at(0).toString(), QStringLiteral(" 1 found."));
    QCOMPARE(f.stored(4, Field::Title), QStringLiteral("the cat"));
    // The caption stays until the mode is switched.
    f.search.switchToSearchMode();
    QCOMPARE(f.search.window().caption(), QStringLiteral("Search for..."));
}

// Yes, No and Yes go to records 1, 2 and 3. No drops the edit of that record, and the walk goes on
// to the next one.
void TstReplacer::replaceNowAsksForEachRecord()
{
    SearchFixture f;
    QVERIFY(f.open({record("one fox"), record("two fox"), record("three fox")}));
    f.choose({"Title"}, "fox");
    f.search.window().setReplaceText("hen");
    f.port.queueAnswer(Answer::Yes);
    f.port.queueAnswer(Answer::No);
    f.port.queueAnswer(Answer::Yes);
    QCOMPARE(f.search.replacer().runReplace(), SearchOutcome::Found);
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 3);
    for (const auto &m : messages) {
        QCOMPARE(m.text, QStringLiteral("Save changes ?"));
        QCOMPARE(m.title, QStringLiteral("Zitavo"));
        QCOMPARE(m.buttons, Buttons::YesNoCancel);
    }
    QCOMPARE(f.stored(1, Field::Title), QStringLiteral("one hen"));
    QCOMPARE(f.stored(2, Field::Title), QStringLiteral("two fox"));
    QCOMPARE(f.stored(3, Field::Title), QStringLiteral("three hen"));
    // The histories gain one entry for the run, not one for each record.
    QCOMPARE(f.search.window().searchHistory(), QStringList{"fox"});
    QCOMPARE(f.search.window().replaceHistory(), QStringList{"hen"});
}

// The second question gets Cancel, so record 1 is saved, record 2 stays open with its edit and
// record 3 is not reached. The tests of the store and of the form differ here on purpose: the
// table still has "two fox" while the form shows "two hen".
void TstReplacer::cancelAtSaveQuestionStopsTheReplace()
{
    SearchFixture f;
    QVERIFY(f.open({record("one fox"), record("two fox"), record("three fox")}));
    f.choose({"Title"}, "fox");
    f.search.window().setReplaceText("hen");
    f.port.queueAnswer(Answer::Yes);
    f.port.queueAnswer(Answer::Cancel);
    // The outcome is still Found, because matches were found before the break.
    QCOMPARE(f.search.replacer().runReplace(), SearchOutcome::Found);
    QCOMPARE(f.port.messageTexts(), (QStringList{"Save changes ?", "Save changes ?"}));
    QCOMPARE(f.stored(1, Field::Title), QStringLiteral("one hen"));
    QCOMPARE(f.stored(2, Field::Title), QStringLiteral("two fox"));
    QCOMPARE(f.stored(3, Field::Title), QStringLiteral("three fox"));
    // The replace stopped on the record whose question was cancelled, its edit kept in the form.
    QCOMPARE(f.store.currentPNum(), 2);
    QVERIFY(f.store.form().isChanged());
    QCOMPARE(f.store.form().text(Field::Title), QStringLiteral("two hen"));
    // Record 2 counts as found although its edit was not saved.
    QCOMPARE(f.search.replacer().foundCount(), 2);
    QVERIFY(!f.status.stopPanelVisible());
    QVERIFY(f.editor.askBeforeSaving());
    // The break that Cancel left never stops the next walk: it starts with the flag cleared.
    f.store.cancelEdits();
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Found);
    QCOMPARE(f.stored(3, Field::Title), QStringLiteral("three hen"));
}

// The only match is the last record, so no further match takes the walk away from it. The find
// that comes up empty must still bring the save question, or the edit would stay unsaved in the
// form.
void TstReplacer::lastRecordIsSavedByTheLastFind()
{
    SearchFixture f;
    QVERIFY(f.open({record("calm"), record("one fox")}));
    f.choose({"Title"}, "fox");
    f.search.window().setReplaceText("hen");
    f.port.queueAnswer(Answer::Yes);
    QCOMPARE(f.search.replacer().runReplace(), SearchOutcome::Found);
    QCOMPARE(f.port.messageTexts(), QStringList{"Save changes ?"});
    QCOMPARE(f.stored(2, Field::Title), QStringLiteral("one hen"));
    QCOMPARE(f.store.currentPNum(), 2);

    // Cancel at that last question discards the edit and leaves no break behind.
    f.choose({"Title"}, "hen");
    f.search.window().setReplaceText("owl");
    // Record 2 now reads "one hen", so the run finds it once and asks once. Unlike a Cancel in the
    // middle of the walk, this one has no further record to stop before.
    f.port.queueAnswer(Answer::Cancel);
    QCOMPARE(f.search.replacer().runReplace(), SearchOutcome::Found);
    QCOMPARE(f.stored(2, Field::Title), QStringLiteral("one hen"));
    QVERIFY(!f.status.breakRequested());
}

// A run without a match still tells the user, beeps once and turns the questions back on, as a
// successful one does.
void TstReplacer::noMatchingRecord()
{
    SearchFixture f;
    QVERIFY(f.open({record("calm")}));
    f.choose({"Title"}, "storm");
    f.search.window().setReplaceText("rain");
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::NothingFound);
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("No matching record."));
    QCOMPARE(messages[0].title, QStringLiteral("Sorry!"));
    QVERIFY(f.editor.askBeforeSaving());
    QCOMPARE(f.port.beeps(), 1);
}

// An empty search text is refused with its own message and nothing is changed. An empty
// replacement is allowed and deletes the matches.
void TstReplacer::emptySearchTextIsRefused()
{
    SearchFixture f;
    QVERIFY(f.open({record("calm")}));
    f.choose({"Title"}, "");
    f.search.window().setReplaceText("x");
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Refused);
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, SearchMessages::emptyReplaceText);
    QCOMPARE(messages[0].title, QStringLiteral("Sorry!"));
    QCOMPARE(f.stored(1, Field::Title), QStringLiteral("calm"));
    QVERIFY(f.editor.askBeforeSaving());
    // The empty text is entered in the history even though the run was refused.
    QCOMPARE(f.search.window().searchHistory(), QStringList{""});
}

void TstReplacer::rejectedTextFails()
{
    SearchFixture f;
    QVERIFY(f.open({record("it's"), record("calm")}));
    // Starts from record 2, so that the check for PNum 1 below can tell whether the failed run
    // went back to the first record.
    f.store.moveLast();
    // The bracket is never closed, which makes the criteria invalid. This is a failure, unlike the
    // refusal of an empty text.
    f.choose({"Title"}, "[it");
    f.search.window().setReplaceText("it is");
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Failed);
    const auto messages = f.port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(
        messages[0].text,
        QStringLiteral("An error occured during the 'replace'-procedure. Do not use the following characters: ' [ ]"));
    QCOMPARE(messages[0].title, QStringLiteral("Zitavo"));
    QCOMPARE(f.store.currentPNum(), 1);
    QVERIFY(!f.status.stopPanelVisible());
    // "Replace all" switched the flag off; the failure must not leave it so.
    QVERIFY(f.editor.askBeforeSaving());
    QCOMPARE(f.stored(1, Field::Title), QStringLiteral("it's"));
}

// Looks into the run from the port's event callback, which is called while the walk is under way.
// After the run it would be too late, as the transaction is closed and the flag restored by then.
void TstReplacer::replaceAllRunsInOneTransactionWithoutQuestions()
{
    SearchFixture f;
    QList<LiteratureRecord> records;
    for (int i = 0; i < 50; ++i)
        records << record(QStringLiteral("fox %1").arg(i));
    QVERIFY(f.open(records));
    f.choose({"Title"}, "fox");
    f.search.window().setReplaceText("hen");
    // Both flags start at the value that passes and can only turn to the failing one, so a single
    // bad moment during the run is remembered.
    bool outsideTransaction = false;
    bool askedOff = true;
    f.port.setOnProcessEvents([&] {
        // SQLite reports autocommit as non-zero when no transaction is open.
        outsideTransaction |= sqlite3_get_autocommit(f.store.database().handle()) != 0;
        askedOff &= !f.editor.askBeforeSaving();
    });
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Found);
    // Without this check the test would pass even if the callback had never run.
    QVERIFY(f.port.processEventsCount() > 0);
    QVERIFY(!outsideTransaction);
    QVERIFY(askedOff);
    QVERIFY(sqlite3_get_autocommit(f.store.database().handle()) != 0); // committed at the end
    QVERIFY(f.port.messages().isEmpty());
    QCOMPARE(f.search.replacer().foundCount(), 50);
    // The titles count from 0 and the PNums from 1, so record 25 was "fox 24" and is now "hen 24".
    for (qint32 pnum : {1, 25, 50})
        QCOMPARE(f.stored(pnum, Field::Title), QStringLiteral("hen %1").arg(pnum - 1));

    // A hand edit afterwards is asked for again.
    f.store.form().setText(Field::Title, QStringLiteral("by hand"));
    f.port.queueAnswer(Answer::No);
    // Leaving the edited record brings the question. The list below holds all messages of the
    // test, so it also shows that replaceAll() added none.
    f.store.moveFirst();
    QCOMPARE(f.port.messageTexts(), QStringList{"Save changes ?"});
}

// Keywords reach the register in upper case, sources as written. The source was neither searched
// nor changed, yet it must be there, so the register is fed from the whole record and not only
// from the replaced field.
void TstReplacer::registersAreFedAfterEachStep()
{
    SearchFixture f;
    Registers registers(f.port, f.status);
    // The replacer gets only the address of this local object, which must exist for as long as a
    // replace may use it.
    f.search.replacer().setRegisters(&registers);
    LiteratureRecord a = record("one", "p53; apoptosis");
    a[Field::Source] = QStringLiteral("J Cell Biol");
    QVERIFY(f.open({a, record("two", "p53")}));
    f.choose({"Keywords"}, "p53");
    f.search.window().setReplaceText("TP53");
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Found);
    QVERIFY(registers.keywordSet().contains(u"TP53"));
    QVERIFY(registers.keywordSet().contains(u"APOPTOSIS"));
    QVERIFY(registers.sourceSet().contains(u"J Cell Biol"));
    QVERIFY(registers.keywordSetChanged());
    QCOMPARE(f.stored(2, Field::Keywords), QStringLiteral("TP53"));
}

// The filter comes from one set of search settings and the replace from another. Setting the
// window to Title and fox must not loosen the filter on wild, so record 2 keeps its title although
// it matches the search text.
void TstReplacer::onlyFilteredRecordsAreReplaced()
{
    SearchFixture f;
    QVERIFY(f.open({record("fox", "wild"), record("fox", "farm"), record("fox", "wild")}));
    f.choose({"Keywords"}, "wild");
    f.search.toggleFilter();
    QVERIFY(f.search.filterActive());
    f.choose({"Title"}, "fox");
    f.search.window().setReplaceText("hen");
    QCOMPARE(f.search.replacer().replaceAll(), SearchOutcome::Found);
    // Three records have the title fox, but only the two that the filter binds are counted.
    QCOMPARE(f.search.replacer().foundCount(), 2);
    QCOMPARE(f.stored(1, Field::Title), QStringLiteral("hen"));
    QCOMPARE(f.stored(2, Field::Title), QStringLiteral("fox"));
    QCOMPARE(f.stored(3, Field::Title), QStringLiteral("hen"));
}

QTEST_GUILESS_MAIN(TstReplacer)
#include "tst_replacer.moc"
