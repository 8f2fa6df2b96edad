#include "search/Replacer.h"

#include "search/SearchController.h"
#include "search/SearchMessages.h"
#include "search/TextReplacer.h"
#include "base/BusyLoop.h"
#include "base/StatusModel.h"
#include "base/UserPort.h"
#include "library/RecordEditor.h"
#include "library/RecordStore.h"
#include "registers/Registers.h"

namespace zitavo {

Replacer::Replacer(SearchController &search, RecordStore &store, RecordEditor &editor, StatusModel &status,
                   UserPort &port)
    : m_search(search), m_store(store), m_editor(editor), m_status(status), m_port(port)
{
}

SearchOutcome Replacer::replaceAll()
{
    if (m_search.isRunning())
        return SearchOutcome::Refused;
    m_editor.setAskBeforeSaving(false);
    RecordStore::Batch batch(m_store);
    // Every record it changes is one step of the undo history.
    UndoHistory::StepScope step(m_store.history(), QStringLiteral("Replace all"));
    return runReplace();
}

SearchOutcome Replacer::runReplace()
{
    if (m_search.isRunning())
        return SearchOutcome::Refused;
    const SearchController::RunScope running(m_search.m_running);
    SearchWindowState &window = m_search.window();
    const bool valid = m_search.buildCriteria();
    window.addToSearchHistory(window.searchText());
    window.addToReplaceHistory(window.replaceText());
    SearchOutcome outcome = SearchOutcome::NoField;
    if (valid && window.searchText().isEmpty()) {
        // The empty text is found at every position: there is nothing to replace.
        m_port.message(SearchMessages::emptyReplaceText, SearchMessages::sorryTitle, Buttons::Ok);
        outcome = SearchOutcome::Refused;
    } else if (valid) {
        // Each record saved at "Save changes ?" is a step of its own, named for the replace.
        m_store.history().setEditKind(QStringLiteral("Replace now"));
        outcome = walkRecords();
        m_store.history().setEditKind(QString());
    }
    // After every replace, also a failed or refused one, later edits are asked for again.
    m_editor.setAskBeforeSaving(true);
    if (outcome == SearchOutcome::Found || outcome == SearchOutcome::NothingFound || outcome == SearchOutcome::NoField)
        m_port.beep();
    return outcome;
}

SearchOutcome Replacer::walkRecords()
{
    if (!m_store.isBound() || m_store.isEmpty())
        return fail(nullptr);
    SearchWindowState &window = m_search.window();
    const QString criteria = m_search.searchCriteria();
    const QString searchText = window.searchText();
    const QString replacement = window.replaceText();
    const bool caseSensitive = window.caseSensitive();
    QList<Field> fields;
    for (const QString &item : window.selectedFields()) {
        Field field;
        if (fieldFromName(item, field))
            fields.append(field);
    }

    BusyLoop loop(m_status, m_port);
    m_foundCount = 0;
    bool found = false;
    bool failed = false;
    // A Cancel at "Save changes ?" keeps the edited record: nothing is replaced.
    if (!m_store.moveFirst() && m_store.stayed())
        return SearchOutcome::Refused;
    if (m_registers)
        m_registers->beginBatch();
    for (bool first = true; loop.step(m_store.walkProgress()); first = false) {
        QString error;
        const bool hit = first ? m_store.findFirst(criteria, &error) : m_store.findNext(criteria, &error);
        if (!hit && !error.isEmpty()) {
            failed = true;
            break;
        }
        if (!hit && m_store.stayed()) {
            // Cancel at "Save changes ?": the edited record stays in the form, unsaved.
            break;
        }
        if (!hit) {
            // The last find, which finds nothing, hands the edited record to the save rules as well.
            if (m_store.form().isChanged())
                m_store.leaveCurrent(RecordStore::LeaveReason::Find);
            // A Cancel there ends this replace; it must not stop the next loop the user starts.
            m_status.setBreakRequested(false);
        } else if (m_status.breakRequested()) {
            // Cancel at "Save changes ?" when the find left the record: stop before editing the next one.
            m_status.setBreakRequested(false);
            break;
        } else {
            ++m_foundCount;
            found = true;
            window.setCaption(numberText(m_foundCount) + SearchMessages::foundSuffix);
            RecordForm &form = m_store.form();
            for (Field field : std::as_const(fields)) {
                const TextReplacement result =
                    TextReplacer::replace(form.text(field), searchText, replacement, caseSensitive);
                if (result.count > 0)
                    form.setText(field, result.text);
            }
        }
        feedRegisters();
        if (!hit)
            break;
    }
    if (m_registers)
        m_registers->endBatch();
    if (failed)
        return fail(&loop);
    loop.finish();
    if (!found) {
        m_port.message(SearchMessages::noMatchingRecord, SearchMessages::sorryTitle, Buttons::Ok);
        return SearchOutcome::NothingFound;
    }
    return SearchOutcome::Found;
}

SearchOutcome Replacer::fail(BusyLoop *loop)
{
    m_port.message(SearchMessages::replaceFailed, programTitle, Buttons::Ok);
    m_store.moveFirst();
    if (loop)
        loop->finish();
    return SearchOutcome::Failed;
}

void Replacer::feedRegisters()
{
    if (!m_registers)
        return;
    const RecordForm &form = m_store.form();
    m_registers->addKeywordsToSet(form.text(Field::Keywords));
    m_registers->addSourceToSet(form.text(Field::Source));
}

} // namespace zitavo
