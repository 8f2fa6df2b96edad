#pragma once

#include "registers/RegisterDrag.h"
#include "registers/ResultList.h"
#include "library/LiteratureRecord.h"
#include "output/StyledText.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace zitavo {

class CitationOutput;
class RecordStore;
class Registers;
class StatusModel;
class UserPort;

// The result lists of the register panel: the hit list, the output text `out_text` and the
// drag state, with the commands that fill them from the current record, copy a dragged list's
// records onto a drop target (copyListRecords()), write a list to a text file, and the panel's
// buttons that act on the active tab's list. The found list belongs to the search; it is
// reached through FoundListAccess and walked as record numbers.
class ResultLists : public QObject {
    Q_OBJECT
public:
    // Where a hit or found list can be dropped inside the register panel.
    enum class DropTarget { HitsTab, HitButton, FoundTab, OutTab, OutButton, OutText, KeysTab, SourceTab };
    enum class CopyAction { None, AddToHits, AddToFound, AddToOutput };
    // What a drop target does with a dragged list: which lists it takes, the action run on each
    // entry's record, whether the Stop panel is shown and whether each step tests for a break.
    struct CopyRule {
        bool takesHits = false;
        bool takesFound = false;
        CopyAction action = CopyAction::None;
        bool stopPanel = false;
        bool breakTest = false;
    };
    static CopyRule copyRule(DropTarget target);
    static bool takes(DropTarget target, DragList source);

    struct FoundListAccess {
        std::function<void(const QString &text, qint32 pnum)> add;
        std::function<void()> beginBatch;
        std::function<void()> endBatch;
        std::function<QList<qint32>()> pnums;
        std::function<void(qsizetype row)> removeAt;
        std::function<void()> clear;
    };
    // The access that forwards every call to list (which must outlive the access).
    static FoundListAccess accessTo(ResultList &list);

    ResultLists(Registers &registers, RecordStore &store, CitationOutput &citations, StatusModel &status,
                UserPort &port, QObject *parent = nullptr);

    // `hit_register`.
    ResultList &hitRegister() { return m_hits; }
    const ResultList &hitRegister() const { return m_hits; }
    RegisterDrag &drag() { return m_drag; }
    void setFoundListAccess(FoundListAccess access) { m_found = std::move(access); }

    // `out_text`: citations appended one behind the other, editable by the user. Line ends
    // are CR LF.
    const QString &outText() const { return m_outText; }
    // The output text with the looks of the journal style's entries that are still as they
    // were added (what its print button prints).
    StyledText styledOutText() const;
    // The user's edits of the output text.
    void setOutText(const QString &text);
    void clearOutText() { setOutText(QString()); }

    // `hit_button`: the citation of the record the form shows, with its PNum.
    void addCurrentRecordToHits();
    // `out_button`: the citation appended behind the output text, with nothing in between.
    void addCurrentRecordToOutput();
    // A click on an entry: makes the entry's record current. False (the form stays where it
    // was) when the record is not in the record set.
    bool makeRecordCurrent(qint32 pnum);
    // Ctrl+Insert in the hit or found list: the current record's citation to the clipboard.
    void copyCurrentCitation();

    // A list dropped on a target. Takes only the lists the target's rule
    // names; entries whose record is not in the record set are skipped. Returns the number of
    // records copied. A copy started from the pending events of a running one is ignored.
    int copyListRecords(DropTarget target, DragList source, const QList<qint32> &pnums);

    // The record numbers of a hit or found list in list order; none for the other lists.
    QList<qint32> listPnums(DragList list) const;
    // A list dropped on a target of the panel: copyListRecords() with the list's records.
    int dropList(DropTarget target, DragList source);
    // A list dropped on a `clipboard_button`: the clipboard is emptied, then gets the citations
    // of a hit or found list's records.
    int dropListOnClipboard(DragList source);

    // The Delete key in a list: the entry leaves it (a register counts as changed).
    void removeEntry(DragList list, qsizetype row);
    // `clear_register_button`: the active tab's list, or the output text.
    void clearActiveList();
    // `save_register_button`: the register list on "Key's" and "Source",
    // else the active result list.
    void saveActiveList();

    // The result-list branches of the save button: the citation of each listed record, one per
    // line (with a journal style, the bibliography of the listed records), or the output text
    // followed by a line end, into a file the user chooses.
    void saveRecordListToFile(const QList<qint32> &pnums);
    void saveOutputToFile();

signals:
    // The whole output text changed (set or cleared).
    void outTextChanged(const QString &text);
    // Text was appended to the output text; views append it too instead of redrawing all.
    void outTextAppended(const QString &text);

private:
    QString chooseListFile();
    void appendOutText(const QString &text);
    void appendOutEntry(const QString &text);
    // Records added to the output text under a journal style: they join the bibliography at
    // the text's end, while it is still as it was written, so that one numbering runs through.
    void appendOutBibliography(const std::vector<LiteratureRecord> &records);
    void runAction(CopyAction action);
    // Walks the listed records (busy/break protocol; entries not in the record set skipped),
    // calling visit with each one current. Returns the number visited.
    int walkRecords(const QList<qint32> &pnums, bool stopPanel, bool breakTest, const std::function<void()> &visit);

    Registers &m_registers;
    RecordStore &m_store;
    CitationOutput &m_citations;
    StatusModel &m_status;
    UserPort &m_port;
    ResultList m_hits;
    RegisterDrag m_drag;
    FoundListAccess m_found;
    QString m_outText;
    // The journal style's bibliography last written at the end of the output text.
    struct OutBibliography {
        std::vector<LiteratureRecord> records;
        qsizetype start = -1;
        QString text;
    };
    OutBibliography m_outBibliography;
    // The looks of the journal style's entries written into the output text, by their text.
    QHash<QString, QList<CslWriter::Run>> m_outLooks;
    bool m_copying = false;
};

} // namespace zitavo
