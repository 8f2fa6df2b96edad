#include "search/SearchController.h"

#include "search/SearchCriteriaBuilder.h"
#include "search/SearchMessages.h"
#include "base/BusyLoop.h"
#include "base/StatusModel.h"
#include "base/UserPort.h"
#include "library/RecordEditor.h"
#include "library/RecordStore.h"

#include <QElapsedTimer>

namespace zitavo {

SearchController::SearchController(RecordStore &store, RecordEditor &editor, StatusModel &status, UserPort &port,
                                   QObject *parent)
    : QObject(parent), m_store(store), m_editor(editor), m_status(status), m_port(port),
      m_replacer(*this, store, editor, status, port)
{
    connect(&m_store, &RecordStore::filterChanged, this, &SearchController::filterStateChanged);
    // A library opened or closed has no filter in force.
    connect(&m_store, &RecordStore::boundChanged, this, [this] {
        m_window.setFilterCaption(SearchMessages::filterOff);
        emit filterStateChanged(false);
    });
}

SearchController::~SearchController() = default;

bool SearchController::buildCriteria()
{
    m_criteriaValid = false;
    const QStringList fields = m_window.selectedFields();
    if (fields.isEmpty()) {
        m_port.message(SearchMessages::noFieldChosen, SearchMessages::sorryTitle, Buttons::Ok);
        return false;
    }
    m_criteria = buildSearchCriteria(fields, m_window.inclusive(), m_window.searchText());
    m_criteriaValid = !m_criteria.isEmpty();
    return m_criteriaValid;
}

SearchOutcome SearchController::runSearch()
{
    if (m_running)
        return SearchOutcome::Refused;
    const RunScope running(m_running);
    const bool valid = buildCriteria();
    m_window.addToSearchHistory(m_window.searchText());
    const SearchOutcome outcome = valid ? walkRecords() : SearchOutcome::NoField;
    // Also after a failure, so that later edits are asked for again.
    m_editor.setAskBeforeSaving(true);
    if (outcome != SearchOutcome::Failed)
        m_port.beep();
    return outcome;
}

SearchOutcome SearchController::walkRecords()
{
    // An empty record set has no first record to start from.
    if (!m_store.isBound() || m_store.isEmpty())
        return fail(nullptr);
    // A Cancel at "Save changes ?" keeps the edited record: the search does not start.
    if (!m_store.moveFirst() && m_store.stayed())
        return SearchOutcome::Refused;
    BusyLoop loop(m_status, m_port);
    bool found = false;
    bool failed = false;
    m_found.beginBatch();
    // The list shows what was found so far a few times a second, not only at the end.
    QElapsedTimer shown;
    shown.start();
    for (bool first = true; loop.step(m_store.walkProgress()); first = false) {
        QString error;
        const bool hit = first ? m_store.findFirst(m_criteria, &error) : m_store.findNext(m_criteria, &error);
        if (!hit) {
            failed = !error.isEmpty();
            break;
        }
        found = true;
        const qint32 pnum = m_store.currentPNum();
        const QString citation = m_citationSource ? m_citationSource() : QString();
        if (m_keepsFoundList)
            m_found.add(citation, pnum);
        emit recordFound(pnum, citation);
        if (shown.elapsed() >= 250) {
            m_found.endBatch();
            m_found.beginBatch();
            shown.restart();
        }
    }
    // What was found before a break or a failure stays in the list.
    m_found.endBatch();
    if (failed)
        return fail(&loop);
    loop.finish();
    m_store.moveFirst();
    if (!found) {
        m_port.message(SearchMessages::noMatchingRecordFound, SearchMessages::sorryTitle, Buttons::Ok);
        return SearchOutcome::NothingFound;
    }
    return SearchOutcome::Found;
}

SearchOutcome SearchController::fail(BusyLoop *loop)
{
    m_port.message(SearchMessages::searchFailed, programTitle, Buttons::Ok);
    m_store.moveFirst();
    if (loop)
        loop->finish();
    return SearchOutcome::Failed;
}

void SearchController::toggleFilter()
{
    if (m_running)
        return;
    if (m_window.filterCaption() != SearchMessages::filterOff) {
        m_window.setFilterCaption(SearchMessages::filterOff);
        m_store.refresh();
        emit filterStateChanged(false);
        return;
    }
    const bool valid = buildCriteria();
    // Without valid criteria the caption shows the previous ones, and the next click turns it off.
    m_window.setFilterCaption(SearchMessages::filterOnPrefix + m_criteria);
    if (!valid)
        return;
    QString error;
    bool stopped = false;
    bool applied = false;
    const std::optional<Criteria> criteria = Criteria::parse(m_criteria);
    if (criteria) {
        // Reading a large library's records for the filter takes a while: the Stop panel shows
        // how far it got and ends it, and nothing else starts meanwhile.
        const RunScope running(m_running);
        BusyLoop loop(m_status, m_port);
        applied = m_store.applyFilter(*criteria, &error, [&](int percent) {
            stopped = !loop.step(percent);
            return !stopped;
        });
    }
    if (!applied) {
        // The rejected or stopped query leaves the whole table bound: the button says so.
        if (!stopped)
            m_port.message(SearchMessages::searchFailed, programTitle, Buttons::Ok);
        m_window.setFilterCaption(SearchMessages::filterOff);
        emit filterStateChanged(m_store.isFiltered());
    }
}

bool SearchController::filterActive() const
{
    return m_store.isFiltered();
}

void SearchController::showSearchWindow()
{
    switchToSearchMode();
    emit windowShowRequested();
}

void SearchController::showReplaceMode()
{
    m_window.setMode(SearchWindowState::Mode::Replace);
    m_window.setCaption(SearchMessages::replaceCaption);
    m_editor.setAskBeforeSaving(true);
    emit windowShowRequested();
}

void SearchController::switchToSearchMode()
{
    m_window.setMode(SearchWindowState::Mode::Search);
    m_window.setCaption(SearchMessages::searchCaption);
}

void SearchController::enterPressed()
{
    if (m_window.mode() == SearchWindowState::Mode::Replace)
        m_replacer.runReplace();
    else
        runSearch();
}

} // namespace zitavo
