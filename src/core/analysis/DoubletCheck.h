#pragma once

#include "analysis/DoubletKey.h"

#include <QObject>

namespace zitavo {

class ResultList;
using FoundList = ResultList;
class RecordStore;
class StatusModel;
class UserPort;

// The doublet check: the panel's six field boxes and its visibility, and `checkDoublets`,
// which walks the bound record set once and lists in the found list every record whose
// DoubletKey repeats an earlier record's, together with the first record that had the key.
class DoubletCheck : public QObject {
    Q_OBJECT
public:
    // The register tab that shows the result.
    static constexpr int kFoundTab = 4;

    DoubletCheck(RecordStore &store, FoundList &found, StatusModel &status, UserPort &port, QObject *parent = nullptr);

    // The check boxes `Check3D5` (Authors, Title, Source, Issue, Year, Page); at start
    // Source, Issue and Year are on. They keep their states while the program runs.
    bool isBoxChecked(int index) const;
    void setBoxChecked(int index, bool checked);
    const DoubletKey::Boxes &boxes() const { return m_boxes; }

    // `doublet_frame`: shown in front by "Check doublets", hidden by "Cancel" and by the check.
    bool isPanelVisible() const { return m_panelVisible; }
    void showPanel();
    void hidePanel();

    struct Outcome {
        int groups = 0;      // the doublet count of the message
        bool broken = false; // the user broke the walk
    };
    // `Command16`: the check over the bound set (busy/break protocol), the result in the
    // found list, the first record current, a beep and the count in a message titled "Hey!".
    // A check started while one runs (from its pending events) is ignored.
    Outcome checkDoublets();
    // The doublet count of the last check.
    int doubletCount() const { return m_count; }

signals:
    void boxCheckedChanged(int index, bool checked);
    void panelVisibleChanged(bool visible);
    // The register panel shows tab `index`.
    void registerTabRequested(int index);

private:
    RecordStore &m_store;
    FoundList &m_found;
    StatusModel &m_status;
    UserPort &m_port;
    DoubletKey::Boxes m_boxes{false, false, true, true, true, false};
    bool m_panelVisible = false;
    bool m_running = false;
    int m_count = 0;
};

} // namespace zitavo
