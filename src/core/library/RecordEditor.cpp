/*
 * Stands between the user and the record store while records are edited. When the store leaves a
 * record it calls back into the leave handler, whose answer decides whether the form is written,
 * dropped or kept open; store errors come back by a second handler and a signal and end in message
 * boxes. Adding, duplicating, undo, redo and goto rely on those callbacks instead of asking about
 * unsaved edits themselves. With no library bound these commands do nothing.
 */
#include "library/RecordEditor.h"

#include "library/LibraryMessages.h"
#include "base/StatusModel.h"
#include "base/UserPort.h"

#include <QRegularExpression>
#include <climits>

namespace zitavo {

RecordEditor::RecordEditor(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent)
    : QObject(parent), m_store(store), m_status(status), m_port(port)
{
    // Both handlers hold a bare this and are not withdrawn here, so the store must not leave a
    // record or raise an error once the editor is gone.
    m_store.setRecordLeaveHandler([this](RecordStore::LeaveReason reason, bool &save) { onRecordLeave(reason, save); });
    m_store.setStoreErrorHandler([this](int code, int &response) { onStoreError(code, response); });
    connect(&m_store, &RecordStore::storeError, this, &RecordEditor::reportStoreError);
    connect(&m_store.history(), &UndoHistory::problemFound, this,
            [this](const QString &message) { m_port.message(message, programTitle, Buttons::Ok); });
}

void RecordEditor::setAskBeforeSaving(bool on)
{
    if (m_askBeforeSaving == on)
        return;
    m_askBeforeSaving = on;
    emit askBeforeSavingChanged(on);
}

void RecordEditor::feedRegisters()
{
    if (m_feedRegisters)
        m_feedRegisters();
}

void RecordEditor::onRecordLeave(RecordStore::LeaveReason reason, bool &save)
{
    // The store passes the form's changed flag in save, so an unchanged record raises no question.
    // Before an addition a changed record is stored without asking.
    if (!save || reason == RecordStore::LeaveReason::AddNew)
        return;
    if (m_clearDrag)
        m_clearDrag();
    if (!m_askBeforeSaving)
        return;
    const Answer answer = m_port.message(LibraryMessages::saveChanges, programTitle, Buttons::YesNoCancel);
    if (answer == Answer::Yes) {
        feedRegisters();
        return;
    }
    if (answer == Answer::Cancel) {
        // Cancel means stay: the edits stay in the form, unsaved, and whatever asked to leave
        // stops (a loop ends at its next check).
        m_store.stayOnRecord();
        m_status.setBreakRequested(true);
        return;
    }
    // On No the store drops the edits: it loads the stored record again, or gives up the addition.
    save = false;
}

void RecordEditor::onStoreError(int code, int &response)
{
    // Response 0 stops the store from emitting storeError, which would bring up a second box
    // through reportStoreError.
    if (code == RecordStore::kNoCurrentRecord) {
        m_port.message(LibraryMessages::noRecord, LibraryMessages::errorTitle, Buttons::Ok);
        response = 0;
    }
}

void RecordEditor::reportStoreError(int code, const QString &message)
{
    Q_UNUSED(code);
    m_port.message(LibraryMessages::saveFailed + QStringLiteral("\r\n") + message, programTitle, Buttons::Ok);
}

void RecordEditor::addRecord()
{
    if (!m_store.isBound())
        return;
    feedRegisters();
    m_store.addNew();
    // Stores the empty record at once. saveEdits then returns to the record that was current
    // before, hence the moveLast.
    m_store.saveEdits();
    m_store.moveLast();
    emit focusTitleRequested();
}

void RecordEditor::duplicateRecord()
{
    if (!m_store.isBound())
        return;
    feedRegisters();
    // Copied by value, because addNew clears the form.
    const LiteratureRecord copy = m_store.form().record();
    // The copy is a new record not yet stored: the save rules store it when it is left (and
    // give it its number), and a No there leaves no empty record behind.
    m_store.addNew();
    if (!m_store.isAdding())
        return;
    emit focusTitleRequested();
    static constexpr Field order[] = {Field::Title, Field::Author,  Field::Source,   Field::Year,    Field::Issue,
                                      Field::Page,  Field::Storage, Field::Keywords, Field::Abstract};
    // Each differing text marks the form changed against the empty record, and that makes the
    // store save the copy on leaving.
    for (Field f : order)
        m_store.form().setText(f, copy[f]);
}

void RecordEditor::deleteRecord()
{
    if (!m_store.isBound())
        return;
    if (m_port.message(LibraryMessages::reallyDelete, programTitle, Buttons::YesNoDefaultNo) != Answer::Yes)
        return;
    // Failures are ignored from here on: the successor, or the new last record, becomes current.
    m_store.deleteCurrent();
    // The position already points at the successor: deleting 5 from 3, 5, 8 leaves 8 at index 1,
    // and moveNext stays there. Deleting 8 ends on 5.
    m_store.moveNext();
    if (m_store.isEof())
        m_store.moveLast();
}

UndoHistory::Outcome RecordEditor::takeSteps(bool undo)
{
    UndoHistory::Outcome outcome;
    if (!m_store.isBound())
        return outcome;
    // Tested before leaving, so a refused step asks nothing about saving. The leave precedes the
    // step because the store reloads the form afterwards.
    if (m_store.isReadOnly()) {
        outcome.error = LibraryMessages::readOnlyLibrary;
    } else if (!m_store.leaveCurrent(RecordStore::LeaveReason::Requery)) {
        return outcome; // Cancel at "Save changes ?": the edit stays, nothing is taken back
    } else {
        outcome = undo ? m_store.undo() : m_store.redo();
    }
    if (!outcome.error.isEmpty())
        m_port.message(outcome.error, programTitle, Buttons::Ok);
    if (!outcome.steps.isEmpty())
        emit historyStepsTaken();
    return outcome;
}

UndoHistory::Outcome RecordEditor::undo()
{
    return takeSteps(true);
}

UndoHistory::Outcome RecordEditor::redo()
{
    return takeSteps(false);
}

bool RecordEditor::canUndo()
{
    // Step number 0 means that the history has nothing to offer.
    return m_store.isBound() && !m_store.isReadOnly() && m_store.history().nextUndo().number != 0;
}

bool RecordEditor::canRedo()
{
    return m_store.isBound() && !m_store.isReadOnly() && m_store.history().nextRedo().number != 0;
}

QString RecordEditor::undoText()
{
    const UndoHistory::Step step = m_store.isBound() ? m_store.history().nextUndo() : UndoHistory::Step();
    return step.number == 0 ? LibraryMessages::undo : LibraryMessages::undo + u' ' + step.menuText();
}

QString RecordEditor::redoText()
{
    const UndoHistory::Step step = m_store.isBound() ? m_store.history().nextRedo() : UndoHistory::Step();
    return step.number == 0 ? LibraryMessages::redo : LibraryMessages::redo + u' ' + step.menuText();
}

void RecordEditor::gotoRecord(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*-?\\d{1,10}\\s*$"));
    if (!m_store.isBound() || !number.match(text).hasMatch())
        return;
    // Ten digits may still lie outside the record numbers: those find nothing.
    const qint64 pnum = text.trimmed().toLongLong();
    // 2147483648 passes the pattern but exceeds INT_MAX by one; the cast would turn it into a
    // different number.
    if (pnum > INT_MIN && pnum <= INT_MAX)
        m_store.findNumber(qint32(pnum));
}

} // namespace zitavo
