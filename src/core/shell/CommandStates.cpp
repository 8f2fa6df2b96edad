#include "CommandStates.h"

namespace zitavo {

CommandStates::CommandStates(QObject *parent) : QObject(parent)
{
    // Always available, whatever the state.
    for (const char *name : {"MnuCreate", "MnuOpen", "Picture1", "MnuRenameDatabase", "MnuDeleteDatabase",
                             "MnuPrinterSetup", "MnuExit", "Combo2", "formats_button"})
        m_states.insert(QString::fromLatin1(name), State{});
    disableDatabaseCommands();
}

void CommandStates::set(const QString &element, bool enabled, bool visible)
{
    const State old = m_states.value(element, State{!enabled, !visible});
    m_states.insert(element, State{enabled, visible});
    if (old.enabled != enabled || old.visible != visible)
        emit stateChanged(element, enabled, visible);
}

void CommandStates::setEnabled(const QString &element, bool enabled)
{
    set(element, enabled, m_states.value(element).visible);
}

void CommandStates::setVisible(const QString &element, bool visible)
{
    set(element, m_states.value(element).enabled, visible);
}

void CommandStates::disableDatabaseCommands()
{
    m_libraryOpen = false;
    set(QStringLiteral("search_button"), false, false);
    setEnabled(QStringLiteral("SSCommand1"), false);
    setEnabled(QStringLiteral("MnuImporting"), false);
    setEnabled(QStringLiteral("MnuExporting"), false);
    setEnabled(QStringLiteral("MnuCompact"), false);
    setVisible(QStringLiteral("cmdAdd"), false);
    setVisible(QStringLiteral("cmdDelete"), false);
    setVisible(QStringLiteral("cmdPrint"), false);
    setVisible(QStringLiteral("Picture3"), false);
    setVisible(QStringLiteral("clipboard_button0"), false);
    setVisible(QStringLiteral("clipboard_button1"), false);
    setVisible(QStringLiteral("fields_panel"), false);
    setEnabled(QStringLiteral("MnuStatistic"), false);
    setEnabled(QStringLiteral("MnuChart"), false);
    setEnabled(QStringLiteral("MnuAnalyse"), false);
    setEnabled(QStringLiteral("MnuCloseDatabase"), false);
    setVisible(QStringLiteral("register_panel"), false);
}

void CommandStates::enableDatabaseCommands()
{
    m_libraryOpen = true;
    set(QStringLiteral("search_button"), true, true);
    setEnabled(QStringLiteral("SSCommand1"), true);
    setEnabled(QStringLiteral("MnuImporting"), true);
    setEnabled(QStringLiteral("MnuExporting"), true);
    setEnabled(QStringLiteral("MnuCompact"), true);
    setVisible(QStringLiteral("cmdAdd"), true);
    setEnabled(QStringLiteral("cmdAdd"), !m_filterActive);
    setVisible(QStringLiteral("cmdDelete"), true);
    setVisible(QStringLiteral("cmdPrint"), true);
    setVisible(QStringLiteral("Picture3"), true);
    setVisible(QStringLiteral("clipboard_button0"), true);
    setVisible(QStringLiteral("clipboard_button1"), true);
    setVisible(QStringLiteral("fields_panel"), true);
    setEnabled(QStringLiteral("MnuStatistic"), true);
    setEnabled(QStringLiteral("MnuChart"), true);
    setEnabled(QStringLiteral("MnuAnalyse"), true);
    setEnabled(QStringLiteral("MnuCloseDatabase"), true);
    setVisible(QStringLiteral("register_panel"), true);
}

void CommandStates::applyFailedOpening()
{
    m_libraryOpen = false;
    setVisible(QStringLiteral("fields_panel"), false);
    set(QStringLiteral("search_button"), false, false);
    setEnabled(QStringLiteral("MnuImporting"), false);
    setEnabled(QStringLiteral("MnuExporting"), false);
    setEnabled(QStringLiteral("MnuCompact"), false);
    setVisible(QStringLiteral("cmdAdd"), false);
    setVisible(QStringLiteral("cmdDelete"), false);
    setVisible(QStringLiteral("cmdPrint"), false);
}

void CommandStates::setFilterActive(bool active)
{
    m_filterActive = active;
    setEnabled(QStringLiteral("cmdAdd"), !active);
}

} // namespace zitavo
