#include "shell/Program.h"

#include "base/BusyScope.h"
#include "base/UserPort.h"
#include "exchange/ExchangeMessages.h"
#include "library/LibraryMessages.h"
#include "output/OutputMessages.h"

namespace zitavo {

Program::Program(UserPort &port, QObject *parent)
    : QObject(parent), m_port(port), m_editor(m_store, m_status, port), m_library(m_store, m_status, port),
      m_citations(m_formats, m_store, m_status, port), m_printPanel(m_formats, m_citations),
      m_search(m_store, m_editor, m_status, port), m_registers(port, m_status),
      m_resultLists(m_registers, m_store, m_citations, m_status, port)
{
    LibraryCommands::Hooks hooks;
    hooks.saveRegisterSetsIfChanged = [this] { m_registers.saveRegisterSetsIfChanged(openLibraryPath()); };
    hooks.loadRegisterFiles = [this](const QString &path) { m_registers.loadRegisterFiles(path); };
    hooks.createEmptyRegisterFiles = [this](const QString &path) { m_registers.createEmptyRegisterFiles(path); };
    hooks.enterLibraryState = [this] { m_commands.enableDatabaseCommands(); };
    hooks.enterNoLibraryState = [this] { m_commands.disableDatabaseCommands(); };
    hooks.enterFailedOpeningState = [this] { m_commands.applyFailedOpening(); };
    m_library.setHooks(hooks);
    connect(&m_store, &RecordStore::filterChanged, &m_commands, &CommandStates::setFilterActive);
    connect(&m_registers, &Registers::recordFormVisibleRequested, &m_formVisibility, &RecordFormVisibility::request);
    connect(&m_imports, &ImportCommands::recordFormVisibleRequested, &m_formVisibility, &RecordFormVisibility::request);
    connect(&m_imports, &ImportCommands::infoTextRequested, &m_status, &StatusModel::setInfoText);
    // The info line says why the boxes take no typing.
    connect(&m_store, &RecordStore::currentChanged, this, [this] {
        if (!m_store.isBound() || m_store.canEdit())
            return;
        m_status.setInfoText(m_store.isReadOnly() ? LibraryMessages::readOnlyLibrary : LibraryMessages::noRecordToEdit);
    });
    connect(&m_styleChooser, &JournalStyleChooser::chosenChanged, this, &Program::useJournalStyle);
    m_search.setCitationSource([this] {
        m_citations.formatCurrentListEntry();
        return m_citations.citationText();
    });

    // Saving a confirmed record, adding and duplicating feed the registers with what the form shows.
    m_editor.setFeedRegistersHook([this] {
        m_registers.addKeywordsToSet(form().text(Field::Keywords));
        m_registers.addSourceToSet(form().text(Field::Source));
    });
    m_editor.setClearDragHook([this] { m_resultLists.drag().clearDragValid(); });
    // After an undo or redo the registers are offered for refresh, as after an import.
    connect(&m_editor, &RecordEditor::historyStepsTaken, this,
            [this] { m_port.message(ExchangeMessages::refreshRegisters, programTitle, Buttons::Ok); });
    m_search.replacer().setRegisters(&m_registers);
    m_resultLists.setFoundListAccess(ResultLists::accessTo(m_search.foundList()));
    // The register question runs before the format file, which end() writes last.
    addEndingStep([this] { m_registers.saveRegisterSetsIfChanged(openLibraryPath()); });

    // The doublet check shows its result on the "Found" tab; the statistics count the lists.
    connect(&m_doublets, &DoubletCheck::registerTabRequested, &m_registers, &Registers::setActiveRegister);
    m_statistics.setListCounts([this] {
        return Statistics::ListCounts{m_registers.keyRegister().size(), m_registers.sourceRegister().size(),
                                      m_search.foundList().size(), m_resultLists.hitRegister().size()};
    });
}

Program::~Program() = default;

void Program::useJournalStyle(const QString &id)
{
    if (id.isEmpty()) {
        m_citations.setJournalStyle(nullptr);
        return;
    }
    QString error;
    std::shared_ptr<const JournalStyle> style = JournalStyle::load(id, QString(), &error);
    if (!style) {
        m_port.message(OutputMessages::journalStyleUnreadable.arg(error), programTitle, Buttons::Ok);
        // re-enters with the empty ID and takes the style away
        m_styleChooser.useCitationFormats();
        return;
    }
    m_citations.setJournalStyle(std::move(style));
}

QString Program::openLibraryPath() const
{
    // Closing a library unbinds the store: from then on no register question is asked.
    return m_store.isBound() ? m_library.databasePath() : QString();
}

void Program::startUp()
{
    m_splitRatio = 1.5;
    {
        BusyScope busy(m_port);
        // Reading the format file needs the printer font list, which the window filled before start-up.
        m_formats.loadFromDefaultLocation(m_port);
        m_formats.resolveFontIndex(int(m_printPanel.fonts().size()));
        m_printPanel.resetFont();
        m_registers.setActiveRegister(Registers::KeysTab);
    }
    m_commands.disableDatabaseCommands();
    m_library.setCaption(QString());
}

bool Program::end()
{
    if (m_ended)
        return true;
    // Unsaved edits of the current record are never dropped silently.
    if (m_store.isBound() && !m_store.leaveCurrent(RecordStore::LeaveReason::Unbind))
        return false;
    m_ended = true;
    for (const auto &step : m_endingSteps)
        step();
    // The format file is always written last, after the registers' step and every other one.
    m_formats.saveToDefaultLocation(m_port);
    emit ended();
    return true;
}

void Program::askBreak()
{
    if (m_port.message(LibraryMessages::askBreak, programTitle, Buttons::YesNo) != Answer::Yes)
        return;
    m_status.setBreakRequested(true);
    m_status.setStopPanelVisible(false);
    m_port.setBusy(false);
    // The loop's work may have covered the record form: it shows again.
    m_formVisibility.request(true);
}

} // namespace zitavo
