/*
 * Checks which window elements are enabled and visible as a library opens, closes or fails to
 * open, and how the user stops a long loop. CommandStates keeps the two flags of an element apart
 * and lets an active filter hold back the Add button. For a break, Program asks the question, the
 * answer reaches the loop through the shared status, and the loop gives up at its next check.
 * ScriptedPort plays the user: it hands out queued answers and records the messages.
 */
#include "base/BusyLoop.h"
#include "base/ScriptedPort.h"
#include "shell/Program.h"

#include <QtTest>

using namespace zitavo;

// The program-wide rules: the command-state table and the busy/break protocol.
class TstProgram : public QObject {
    Q_OBJECT
private slots:
    void commandStateTable_data();
    void commandStateTable();
    void failedOpeningState_data();
    void failedOpeningState();
    void filterKeepsAddDisabled();
    void breakProtocol_data();
    void breakProtocol();
    void endRunsOnce();
};

void TstProgram::commandStateTable_data()
{
    QTest::addColumn<WindowElement>("element");
    // Enabled and visible are separate answers. Without a library some elements stay in sight but
    // disabled, as ReplaceButton does, and others are hidden while their enabled flag stays true,
    // as with AddButton. SearchButton loses both.
    QTest::addColumn<bool>("enabledClosed");
    QTest::addColumn<bool>("visibleClosed");
    QTest::addColumn<bool>("enabledOpen");
    QTest::addColumn<bool>("visibleOpen");
    QTest::newRow("SearchButton") << WindowElement::SearchButton << false << false << true << true;
    QTest::newRow("ReplaceButton") << WindowElement::ReplaceButton << false << true << true << true;
    QTest::newRow("ImportMenu") << WindowElement::ImportMenu << false << true << true << true;
    QTest::newRow("CompactMenu") << WindowElement::CompactMenu << false << true << true << true;
    QTest::newRow("AddButton") << WindowElement::AddButton << true << false << true << true;
    QTest::newRow("SplitHandle") << WindowElement::SplitHandle << true << false << true << true;
    QTest::newRow("RecordForm") << WindowElement::RecordForm << true << false << true << true;
    QTest::newRow("StatisticsMenu") << WindowElement::StatisticsMenu << false << true << true << true;
    QTest::newRow("ChartMenu") << WindowElement::ChartMenu << false << true << true << true;
    QTest::newRow("RegisterPanel") << WindowElement::RegisterPanel << true << false << true << true;
    // The "always" rows guard the other side: opening and closing must leave these elements alone.
    QTest::newRow("always: OpenMenu") << WindowElement::OpenMenu << true << true << true << true;
    QTest::newRow("always: FormatChooser") << WindowElement::FormatChooser << true << true << true << true;
}

void TstProgram::commandStateTable()
{
    QFETCH(WindowElement, element);
    QFETCH(bool, enabledClosed);
    QFETCH(bool, visibleClosed);
    QFETCH(bool, enabledOpen);
    QFETCH(bool, visibleOpen);
    CommandStates states;
    // One object goes from closed to open, so the second half also shows that enabling takes back
    // what disabling did.
    states.disableDatabaseCommands();
    QCOMPARE(states.isEnabled(element), enabledClosed);
    QCOMPARE(states.isVisible(element), visibleClosed);
    states.enableDatabaseCommands();
    QCOMPARE(states.isEnabled(element), enabledOpen);
    QCOMPARE(states.isVisible(element), visibleOpen);
}

void TstProgram::failedOpeningState_data()
{
    QTest::addColumn<WindowElement>("element");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    // Taken back as if no library were open.
    QTest::newRow("RecordForm") << WindowElement::RecordForm << true << false;
    QTest::newRow("SearchButton") << WindowElement::SearchButton << false << false;
    QTest::newRow("ImportMenu") << WindowElement::ImportMenu << false << true;
    QTest::newRow("AddButton") << WindowElement::AddButton << true << false;
    QTest::newRow("PrintButton") << WindowElement::PrintButton << true << false;
    // Left as the open library had them.
    QTest::newRow("ReplaceButton") << WindowElement::ReplaceButton << true << true;
    // Plain closing hides this panel, as commandStateTable_data() shows; a failed opening leaves
    // it in sight.
    QTest::newRow("RegisterPanel") << WindowElement::RegisterPanel << true << true;
    QTest::newRow("CloseMenu") << WindowElement::CloseMenu << true << true;
    QTest::newRow("ClipboardButton") << WindowElement::ClipboardButton << true << true;
}

void TstProgram::failedOpeningState()
{
    QFETCH(WindowElement, element);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    CommandStates states;
    // The start must be the open state, because the second group of rows is about what remains of
    // it.
    states.enableDatabaseCommands();
    states.applyFailedOpening();
    // No library counts as open although CloseMenu, for one, is still enabled. The state of a
    // command therefore does not tell whether a library is open.
    QVERIFY(!states.libraryOpen());
    QCOMPARE(states.isEnabled(element), enabled);
    QCOMPARE(states.isVisible(element), visible);
}

void TstProgram::filterKeepsAddDisabled()
{
    CommandStates states;
    QSignalSpy changes(&states, &CommandStates::stateChanged);
    // The filter is set before the library opens, so that the opening has a chance to enable the
    // Add button by mistake.
    states.setFilterActive(true);
    QVERIFY(!states.isEnabled(WindowElement::AddButton));
    states.enableDatabaseCommands();
    QVERIFY(states.isVisible(WindowElement::AddButton));
    QVERIFY(!states.isEnabled(WindowElement::AddButton));
    // Lifting the filter gives the button back at once, without another enableDatabaseCommands().
    states.setFilterActive(false);
    QVERIFY(states.isEnabled(WindowElement::AddButton));
    // Setting a state it already has tells no one.
    changes.clear();
    states.enableDatabaseCommands();
    QCOMPARE(changes.count(), 0);
}

void TstProgram::breakProtocol_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("steps");
    QTest::newRow("No: the loop runs to its end") << int(Answer::No) << 100;
    // The 10 counts the steps begun, 0 to 9, the last of which is refused.
    QTest::newRow("Yes: the loop ends at its next check") << int(Answer::Yes) << 10;
}

void TstProgram::breakProtocol()
{
    QFETCH(int, answer);
    QFETCH(int, steps);
    ScriptedPort port;
    Program program(port);
    int step = 0;
    bool clicked = false;
    // The user clicks the Stop panel once, while the tenth step processes events.
    port.setOnProcessEvents([&] {
        // The counter starts at 0, so 9 is the tenth step. The clicked flag is set before the
        // question is asked, so a further pass of events during the same step cannot ask again.
        if (step == 9 && !clicked) {
            clicked = true;
            port.queueAnswer(Answer(answer));
            program.askBreak();
        }
    });
    {
        // The loop has a block of its own because its end is under test: leaving the block must
        // hide the Stop panel and clear the break request.
        BusyLoop loop(program.status(), port);
        QVERIFY(program.status().stopPanelVisible());
        for (step = 0; step < 100; ++step) {
            // Force a pass of events at every step so that the click lands on step 9.
            QTest::qWait(0);
            if (!loop.step(step))
                break;
            // The factor is 1 for steps 0 to 9 and 0 afterwards, so a full run sleeps 10 times 21
            // ms, about 0.2 s, and not 2.1 s.
            QThread::usleep(21000 * (step < 10));
        }
    }
    // After Yes the break statement skips the increment and step stays at 9. After No the loop
    // condition ends the run at 100.
    QCOMPARE(step, steps == 100 ? 100 : 9);
    QVERIFY(!program.status().stopPanelVisible());
    QVERIFY(!program.status().breakRequested());
    // The question came up exactly once, whichever answer was given.
    QCOMPARE(port.messageTexts(), QStringList{"Do you want to break ?"});
    // The next loop runs normally: the flag was cleared.
    BusyLoop next(program.status(), port);
    QVERIFY(next.step(0));
}

void TstProgram::endRunsOnce()
{
    ScriptedPort port;
    Program program(port);
    int runs = 0;
    program.addEndingStep([&] { ++runs; });
    program.end();
    // The second call must not run the ending steps again.
    program.end();
    QCOMPARE(runs, 1);
}

QTEST_GUILESS_MAIN(TstProgram)
#include "tst_program.moc"
