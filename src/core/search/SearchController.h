#pragma once

#include "search/FoundList.h"
#include "search/Replacer.h"
#include "search/SearchOutcome.h"
#include "search/SearchWindowState.h"

#include <QObject>
#include <functional>

namespace zitavo {

class BusyLoop;
class RecordEditor;
class RecordStore;
class StatusModel;
class UserPort;

// The commands of the search window: the criteria from its search text and fields
// (`buildCriteria`), the search into the found list (`runSearch`), the filter
// (`toggleFilter`), the mode switches, and the replace through its Replacer.
class SearchController : public QObject {
    Q_OBJECT
public:
    SearchController(RecordStore &store, RecordEditor &editor, StatusModel &status, UserPort &port,
                     QObject *parent = nullptr);
    ~SearchController() override;

    SearchWindowState &window() { return m_window; }
    FoundList &foundList() { return m_found; }
    Replacer &replacer() { return m_replacer; }

    // The citation of the record the form shows, formatted with the active template.
    void setCitationSource(std::function<QString()> citationOfCurrent)
    {
        m_citationSource = std::move(citationOfCurrent);
    }

    // Whether a search adds what it finds to the found list (on unless told otherwise). The
    // batch tool takes every hit from recordFound and keeps no list it would only sort.
    void setKeepsFoundList(bool keeps) { m_keepsFoundList = keeps; }

    // The criteria text last built from the search window, and whether it was built.
    QString searchCriteria() const { return m_criteria; }
    bool searchCriteriaValid() const { return m_criteriaValid; }

    // Builds the criteria text from the search text, the chosen fields and "inclusive search";
    // with no field chosen it says so, keeps the previous criteria and returns false.
    bool buildCriteria();
    // Walks the record set (busy/break protocol) and adds each matching record's citation to
    // the found list; the record set then moves to its first record.
    SearchOutcome runSearch();
    // Switches the filter: off when one is in force (judged by the button's caption), else on
    // with the criteria built now.
    void toggleFilter();
    bool filterActive() const;
    // True while a search or a replace walks the records; a search, replace or filter started
    // from its pending events is ignored.
    bool isRunning() const { return m_running; }

    // `search_button` and "Search/Filter...": the window in search mode, above the others.
    void showSearchWindow();
    // `Command1` and "Replace...": the window in replace mode; "Ask befor saving" on.
    void showReplaceMode();
    // `Command2`: back to search mode without showing the window again.
    void switchToSearchMode();
    // The Enter key in `Combo1` or `Combo2`: the search in search mode, the replace in replace mode.
    void enterPressed();

signals:
    // The window is to be shown (if hidden) and placed above all other windows.
    void windowShowRequested();
    // Each record a search finds, in record-set order.
    void recordFound(qint32 pnum, const QString &citation);
    // Filter_Label: "ON" while a filter is in force.
    void filterStateChanged(bool on);

private:
    friend class Replacer;
    // Marks a walk over the records for its lifetime.
    class RunScope {
    public:
        explicit RunScope(bool &running) : m_running(running) { m_running = true; }
        ~RunScope() { m_running = false; }
        RunScope(const RunScope &) = delete;
        RunScope &operator=(const RunScope &) = delete;

    private:
        bool &m_running;
    };

    SearchOutcome walkRecords();
    // The failure message, the first record, and the end of the loop if one runs.
    SearchOutcome fail(BusyLoop *loop);

    RecordStore &m_store;
    RecordEditor &m_editor;
    StatusModel &m_status;
    UserPort &m_port;
    SearchWindowState m_window;
    FoundList m_found;
    Replacer m_replacer;
    std::function<QString()> m_citationSource;
    QString m_criteria;
    bool m_criteriaValid = false;
    bool m_running = false;
    bool m_keepsFoundList = true;
};

} // namespace zitavo
