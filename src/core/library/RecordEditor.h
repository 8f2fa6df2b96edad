#pragma once

#include "library/RecordStore.h"

#include <QObject>
#include <functional>

namespace zitavo {

class StatusModel;
class UserPort;

// The rules of record editing: the save rules that run whenever a changed record is left,
// the store error rule, adding, duplicating and deleting records, and the goto by number.
// Feeding the registers and clearing the drag flag are hooks that the shell connects.
class RecordEditor : public QObject {
    Q_OBJECT
public:
    RecordEditor(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent = nullptr);

    // The ask-before-saving flag ("Ask befor saving"); on at start.
    bool askBeforeSaving() const { return m_askBeforeSaving; }
    void setAskBeforeSaving(bool on);

    // Adds the keywords and the source shown in the form to the registers.
    void setFeedRegistersHook(std::function<void()> hook) { m_feedRegisters = std::move(hook); }
    // Clears the register drag flag.
    void setClearDragHook(std::function<void()> hook) { m_clearDrag = std::move(hook); }

    void addRecord();
    void duplicateRecord();
    void deleteRecord();
    // Makes the record with the typed number current; text that is no number finds nothing.
    void gotoRecord(const QString &text);

    // Undo and redo of the library's history: the current record passes the save rules
    // first (Cancel stops), a refusal is told in a message box, and the record the step
    // touched is shown.
    UndoHistory::Outcome undo();
    UndoHistory::Outcome redo();
    // The menu captions, naming the step: "Undo Replace all (1 204 records)"; plain "Undo"
    // and "Redo" when there is nothing to take back or do again.
    QString undoText();
    QString redoText();
    bool canUndo();
    bool canRedo();

signals:
    void askBeforeSavingChanged(bool on);
    // After adding or duplicating: the title box should get the focus.
    void focusTitleRequested();
    // Steps were taken back or done again: the registers may be out of date.
    void historyStepsTaken();

private:
    void onRecordLeave(RecordStore::LeaveReason reason, bool &save);
    void onStoreError(int code, int &response);
    void reportStoreError(int code, const QString &message);
    void feedRegisters();
    UndoHistory::Outcome takeSteps(bool undo);

    RecordStore &m_store;
    StatusModel &m_status;
    UserPort &m_port;
    bool m_askBeforeSaving = true;
    std::function<void()> m_feedRegisters;
    std::function<void()> m_clearDrag;
};

} // namespace zitavo
