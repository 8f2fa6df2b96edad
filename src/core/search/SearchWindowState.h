#pragma once

#include "library/LiteratureRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace zitavo {

// What the search window `Search_Form` holds while the program runs: its mode and caption, the
// search text (`Combo1`) and the replacement text (`Combo2`) with their histories, the chosen
// fields (`List3`), "inclusive search" (`SSCheck1`), "case sensitive" (`Check3D3`) and the caption
// of `Filter_Button`. The window's widgets show this state and write the user's changes back.
class SearchWindowState : public QObject {
    Q_OBJECT
public:
    enum class Mode { Search, Replace };

    explicit SearchWindowState(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // Every text used is appended, also one that is there already.
    const QStringList &searchHistory() const { return m_searchHistory; }
    void addToSearchHistory(const QString &text);

    QString replaceText() const { return m_replaceText; }
    void setReplaceText(const QString &text);
    const QStringList &replaceHistory() const { return m_replaceHistory; }
    void addToReplaceHistory(const QString &text);

    // The items of the field list that are selected, in list order.
    QStringList selectedFields() const;
    bool isFieldSelected(const QString &item) const;
    // Items that are not in the field list are ignored.
    void setFieldSelected(const QString &item, bool selected);
    void setSelectedFields(const QStringList &items);

    bool inclusive() const { return m_inclusive; }
    void setInclusive(bool on);
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool on);

    QString filterCaption() const { return m_filterCaption; }
    void setFilterCaption(const QString &caption);

signals:
    void modeChanged(zitavo::SearchWindowState::Mode mode);
    void captionChanged(const QString &caption);
    void searchTextChanged(const QString &text);
    void replaceTextChanged(const QString &text);
    void searchHistoryAppended(const QString &text);
    void replaceHistoryAppended(const QString &text);
    void selectedFieldsChanged();
    void inclusiveChanged(bool on);
    void caseSensitiveChanged(bool on);
    void filterCaptionChanged(const QString &caption);

private:
    Mode m_mode = Mode::Search;
    QString m_caption;
    QString m_searchText;
    QStringList m_searchHistory;
    QString m_replaceText;
    QStringList m_replaceHistory;
    std::array<bool, kFieldCount> m_selected{}; // by item of the field list
    bool m_inclusive = true;
    bool m_caseSensitive = false;
    QString m_filterCaption;
};

} // namespace zitavo
