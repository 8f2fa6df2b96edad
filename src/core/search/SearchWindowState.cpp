/*
 * Holds the search window's state as plain values and announces changes by signals. The setters
 * return early on an equal value, so a widget that writes back what it was just given starts no
 * new round of signals. A new value is stored before its signal goes out, so a slot that reads the
 * state sees the new one. The field choice is an array of flags whose positions are those of
 * SearchMessages::fieldListItems.
 */
#include "search/SearchWindowState.h"

#include "search/SearchMessages.h"

namespace zitavo {

SearchWindowState::SearchWindowState(QObject *parent)
    : QObject(parent), m_caption(SearchMessages::searchCaption), m_filterCaption(SearchMessages::filterOff)
{
}

// Changes the mode alone; the caption does not follow it and needs its own setCaption call.
void SearchWindowState::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

void SearchWindowState::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

void SearchWindowState::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged(text);
}

void SearchWindowState::addToSearchHistory(const QString &text)
{
    m_searchHistory.append(text);
    emit searchHistoryAppended(text);
}

void SearchWindowState::setReplaceText(const QString &text)
{
    if (m_replaceText == text)
        return;
    m_replaceText = text;
    emit replaceTextChanged(text);
}

void SearchWindowState::addToReplaceHistory(const QString &text)
{
    m_replaceHistory.append(text);
    emit replaceHistoryAppended(text);
}

QStringList SearchWindowState::selectedFields() const
{
    QStringList fields;
    // Walking the flags gives list order whatever the order of choosing: Year, then Author, comes
    // back as Author, Year. The list must have at least kFieldCount items.
    for (size_t i = 0; i < m_selected.size(); ++i)
        if (m_selected[i])
            fields.append(SearchMessages::fieldListItems.at(qsizetype(i)));
    return fields;
}

bool SearchWindowState::isFieldSelected(const QString &item) const
{
    const qsizetype i = SearchMessages::fieldListItems.indexOf(item);
    // indexOf compares with case and gives -1 for an unknown name, so the range test has to come
    // before the array access.
    return i >= 0 && m_selected[size_t(i)];
}

void SearchWindowState::setFieldSelected(const QString &item, bool selected)
{
    const qsizetype i = SearchMessages::fieldListItems.indexOf(item);
    if (i < 0 || m_selected[size_t(i)] == selected)
        return;
    m_selected[size_t(i)] = selected;
    emit selectedFieldsChanged();
}

void SearchWindowState::setSelectedFields(const QStringList &items)
{
    // Starts with every flag off, so fields missing from items become unselected. Comparing the
    // finished set with the old one gives at most one signal per call.
    std::array<bool, kFieldCount> selected{};
    for (const QString &item : items) {
        const qsizetype i = SearchMessages::fieldListItems.indexOf(item);
        if (i >= 0)
            selected[size_t(i)] = true;
    }
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectedFieldsChanged();
}

void SearchWindowState::setInclusive(bool on)
{
    if (m_inclusive == on)
        return;
    m_inclusive = on;
    emit inclusiveChanged(on);
}

void SearchWindowState::setCaseSensitive(bool on)
{
    if (m_caseSensitive == on)
        return;
    m_caseSensitive = on;
    emit caseSensitiveChanged(on);
}

void SearchWindowState::setFilterCaption(const QString &caption)
{
    if (m_filterCaption == caption)
        return;
    m_filterCaption = caption;
    emit filterCaptionChanged(caption);
}

} // namespace zitavo
