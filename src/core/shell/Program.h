#pragma once

#include "shell/CommandStates.h"
#include "shell/RecordFormVisibility.h"
#include "analysis/DoubletCheck.h"
#include "analysis/Statistics.h"
#include "analysis/StatisticsChart.h"
#include "base/StatusModel.h"
#include "exchange/ImportCommands.h"
#include "library/LibraryCommands.h"
#include "library/RecordEditor.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "output/JournalStyleChooser.h"
#include "output/PrintPanelState.h"
#include "registers/Registers.h"
#include "registers/ResultLists.h"
#include "search/SearchController.h"
#include "search/SearchIndexCommand.h"

#include <QObject>
#include <functional>

namespace zitavo {

class UserPort;

// The program as a whole, the state the main window owns for the whole run: the record
// store and form, the status bar, the command states and the subsystems, wired together.
// The GUI shows this state and forwards the user's acts to it.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(UserPort &port, QObject *parent = nullptr);
    ~Program() override;

    UserPort &port() { return m_port; }
    StatusModel &status() { return m_status; }
    RecordStore &store() { return m_store; }
    RecordForm &form() { return m_store.form(); }
    RecordEditor &editor() { return m_editor; }
    LibraryCommands &library() { return m_library; }
    CommandStates &commands() { return m_commands; }
    // Whether the record form shows; the window's form follows it.
    RecordFormVisibility &formVisibility() { return m_formVisibility; }
    FormatLibrary &formats() { return m_formats; }
    CitationOutput &citations() { return m_citations; }
    // The journal style chooser; choosing a style makes every citation come from it.
    JournalStyleChooser &styleChooser() { return m_styleChooser; }
    PrintPanelState &printPanel() { return m_printPanel; }
    SearchController &search() { return m_search; }
    SearchIndexCommand &searchIndex() { return m_searchIndex; }
    ImportCommands &imports() { return m_imports; }
    Registers &registers() { return m_registers; }
    ResultLists &resultLists() { return m_resultLists; }
    DoubletCheck &doublets() { return m_doublets; }
    Statistics &statistics() { return m_statistics; }
    StatisticsChart &statisticsChart() { return m_statisticsChart; }
    // The library whose registers the register files hold: empty while none is open.
    QString openLibraryPath() const;

    // Start-up: fixed lists, the format file, the no-library state.
    void startUp();
    // "Exit Program" and closing the main window: the current record through the save
    // rules, the register question, then the format file. Runs once. False when a Cancel at
    // "Save changes ?" keeps the program running with the edit in the form.
    bool end();
    bool hasEnded() const { return m_ended; }

    // The user clicked the Stop panel while a loop processed events.
    void askBreak();

    double splitRatio() const { return m_splitRatio; }
    void setSplitRatio(double ratio) { m_splitRatio = ratio; }
    int activeRegister() const { return m_registers.activeRegister(); }
    void setActiveRegister(int index) { m_registers.setActiveRegister(index); }

    // Steps that later subsystems hang into start-up and ending.
    void addEndingStep(std::function<void()> step) { m_endingSteps.push_back(std::move(step)); }

signals:
    void ended();

private:
    void useJournalStyle(const QString &id);

    UserPort &m_port;
    StatusModel m_status;
    RecordStore m_store;
    RecordEditor m_editor;
    LibraryCommands m_library;
    CommandStates m_commands;
    RecordFormVisibility m_formVisibility{m_commands};
    FormatLibrary m_formats;
    CitationOutput m_citations;
    JournalStyleChooser m_styleChooser;
    PrintPanelState m_printPanel;
    SearchController m_search;
    SearchIndexCommand m_searchIndex{m_store, m_status, m_port};
    ImportCommands m_imports{m_store, m_port};
    Registers m_registers;
    ResultLists m_resultLists;
    DoubletCheck m_doublets{m_store, m_search.foundList(), m_status, m_port};
    Statistics m_statistics{m_store, m_port};
    StatisticsChart m_statisticsChart{m_store, m_status, m_port};
    double m_splitRatio = 1.5;
    bool m_ended = false;
    std::vector<std::function<void()>> m_endingSteps;
};

} // namespace zitavo
