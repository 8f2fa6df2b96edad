#pragma once

#include "library/LiteratureRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace zitavo {

class SqliteDatabase;

// The undo history of a library, kept in the library file beside Literature and written in
// the same transaction as the change it records, so it survives a crash and a restart.
// A step keeps, for each record it touched, the record as it is on the other side of the
// step (absent, or its ten fields) and a check of the record as the step left it; undo and
// redo swap the two sides in one transaction, so records come back with their own numbers.
// Records a step added are kept as a packed list of numbers until the step is undone.
class UndoHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultLimit = 200;

    struct Step {
        qint64 number = 0;
        QDateTime time;
        QString kind;         // "Edit", "Delete", "Add", "Replace now", "Replace all", "Import", ...
        qint64 records = 0;   // how many records the step touched
        qint32 firstPNum = 0; // the first record it touched
        bool undone = false;
        // "Replace all: 1 204 records" (the batch tool) and "Replace all (1 204 records)" (menus).
        QString description() const;
        QString menuText() const;
    };
    struct Outcome {
        bool ok = false;
        QString error;      // why nothing was done
        QList<Step> steps;  // the steps taken back or done again, in order
        qint32 touched = 0; // the record to show afterwards
    };

    explicit UndoHistory(SqliteDatabase &db, QObject *parent = nullptr);
    ~UndoHistory() override;

    // A library was bound (or unbound): forget everything known about the last one.
    void attach();
    void detach();

    // How many steps are kept (the oldest are dropped).
    int limit() const { return m_limit; }
    void setLimit(int steps) { m_limit = std::max(1, steps); }
    // False after the history table was found damaged or of an unknown layout: changes are
    // then made without history.
    bool isUsable() const { return !m_broken; }
    // Off: changes are made without history (batch work that wants none, measurements).
    void setEnabled(bool on) { m_enabled = on; }

    // Groups the changes until the matching endStep into one step of this kind. Nested calls
    // join the outer step. Writes outside a step become steps of their own.
    void beginStep(const QString &kind);
    void endStep();
    class StepScope {
    public:
        StepScope(UndoHistory &history, const QString &kind) : m_history(history) { m_history.beginStep(kind); }
        ~StepScope() { m_history.endStep(); }
        StepScope(const StepScope &) = delete;
        StepScope &operator=(const StepScope &) = delete;

    private:
        UndoHistory &m_history;
    };
    // The kind given to single saved edits while set (e.g. "Replace now"); empty for "Edit".
    void setEditKind(const QString &kind) { m_editKind = kind; }

    // One write of the record store: its change and its record in the history in one
    // transaction (a savepoint), as a step of its own unless a step is open.
    enum class Write { Update, Insert, Delete };
    class WriteScope {
    public:
        WriteScope(UndoHistory &history, Write write);
        ~WriteScope();
        WriteScope(const WriteScope &) = delete;
        WriteScope &operator=(const WriteScope &) = delete;
        // The write failed: its part of the history is taken back with it.
        void fail() { m_failed = true; }

    private:
        UndoHistory &m_history;
        bool m_savepoint = false;
        bool m_ownStep = false;
        bool m_failed = false;
    };
    // Called by the store inside a WriteScope, before an update or delete and after an insert.
    void recordUpdating(const LiteratureRecord &after);
    void recordDeleting(qint32 pnum);
    void recordInserted(qint32 pnum, const LiteratureRecord &record);

    // The steps, newest first.
    QList<Step> steps();
    // The step the next undo (redo) would take; number 0 when there is none.
    Step nextUndo();
    Step nextRedo();
    // Takes back (does again) the newest count steps, each in one transaction; stops at the
    // first step that can't be taken back (a record changed since), naming the record.
    Outcome undo(int count = 1);
    Outcome redo(int count = 1);

    // Whether the library file holds a history table (an older library has none until its first change).
    bool hasTable();

signals:
    // Reported once per library: the history table is damaged or of an unknown layout.
    void problemFound(const QString &message);

private:
    struct Pending;
    bool ready(bool create);
    bool checkLayout();
    void markBroken(const QString &why);
    bool openStep();
    void closeStep();
    bool swapStep(const Step &step, bool undo, QString &error, qint32 &touched);
    Outcome takeSteps(int count, bool undo);
    bool readLiterature(qint32 pnum, LiteratureRecord &record, bool &present);
    Step readStep(const QString &where);

    SqliteDatabase &m_db;
    int m_limit = kDefaultLimit;
    int m_depth = 0;
    bool m_checked = false;
    bool m_hasTable = false;
    bool m_broken = false;
    bool m_enabled = true;
    bool m_reported = false;
    QString m_editKind;
    std::unique_ptr<Pending> m_pending;
};

} // namespace zitavo
