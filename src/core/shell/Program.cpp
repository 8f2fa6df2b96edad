#include "Program.h"

#include "base/UserPort.h"
#include "library/LibraryMessages.h"

namespace zitavo {

Program::Program(UserPort &port, QObject *parent)
    : QObject(parent), m_port(port), m_editor(m_store, m_status, port), m_library(m_store, m_status, port),
      m_citations(m_formats, m_store, m_status, port), m_printPanel(m_formats, m_citations),
      m_search(m_store, m_editor, m_status, port)
{
    LibraryCommands::Hooks hooks;
    hooks.enterLibraryState = [this] { m_commands.enableDatabaseCommands(); };
    hooks.enterNoLibraryState = [this] { m_commands.disableDatabaseCommands(); };
    hooks.enterFailedOpeningState = [this] { m_commands.applyFailedOpening(); };
    m_library.setHooks(hooks);
    connect(&m_store, &RecordStore::filterChanged, &m_commands, &CommandStates::setFilterActive);
    m_search.setCitationSource([this] {
        m_citations.FormatCurrentRecord();
        return m_citations.citationText();
    });
}

Program::~Program() = default;

void Program::startUp()
{
    m_splitRatio = 1.5;
    m_port.setBusy(true);
    // LoadFormatFile needs the printer font list, which the window filled before start-up.
    m_formats.loadFromDefaultLocation(m_port);
    m_formats.resolveFontIndex(int(m_printPanel.fonts().size()));
    m_printPanel.resetFont();
    m_activeRegister = 3;
    m_port.setBusy(false);
    m_commands.disableDatabaseCommands();
    m_library.setCaption(QString());
}

void Program::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Unsaved edits of the current record are never dropped silently.
    if (m_store.isBound())
        m_store.leaveCurrent(RecordStore::LeaveReason::Unbind);
    for (const auto &step : m_endingSteps)
        step();
    // SaveFormatFile always comes last, after the registers' step and every other one.
    m_formats.saveToDefaultLocation(m_port);
    emit ended();
}

void Program::askBreak()
{
    if (m_port.message(LibraryMessages::askBreak, LibraryMessages::programName, Buttons::YesNo) != Answer::Yes)
        return;
    m_status.setBreakRequested(true);
    m_status.setStopPanelVisible(false);
    m_port.setBusy(false);
    emit showRecordFormRequested();
}

} // namespace zitavo
