/*
 * Offers the installed styles as rows of a list model and tracks the chosen and recently used
 * ones. Styles arrive through setStyles, from a background read started by preload or a direct one
 * in reload. Every change of styles, search text or recent list ends in refilter, which rebuilds
 * m_rows, the indexes into m_styles that the model functions read. Choosing works before loading
 * as well, since only IDs are stored.
 */
#include "output/JournalStyleChooser.h"

#include "output/OutputMessages.h"

#include <QFileInfo>
#include <QHash>

namespace zitavo {

JournalStyleChooser::JournalStyleChooser(QObject *parent) : QAbstractListModel(parent) {}

// Destroying a future from std::async waits for its thread, so closing during a preload lasts
// until the read ends.
JournalStyleChooser::~JournalStyleChooser() = default;

namespace {
// The folder's time changes when a file is added or removed. A missing folder gives an invalid
// time.
QDateTime userFolderStamp()
{
    return QFileInfo(CslStyleCatalog::userFolder()).lastModified();
}
} // namespace

void JournalStyleChooser::refreshUserStyles()
{
    // Before the first load there is nothing to renew; ensureLoaded will read the folder anyway.
    if (m_loaded && userFolderStamp() != m_userFolderStamp)
        reload();
}

void JournalStyleChooser::preload()
{
    if (m_loaded || m_preloaded.valid())
        return;
    // Taken before the read starts: a file added meanwhile makes the stamps differ later and leads
    // to a reload, where a stamp taken afterwards would hide it.
    m_userFolderStamp = userFolderStamp();
    // The catalog only reads files and shares nothing with this thread.
    m_preloaded = std::async(std::launch::async, [] { return CslStyleCatalog::list(); });
}

void JournalStyleChooser::ensureLoaded()
{
    if (m_loaded)
        return;
    // get() blocks until the read is done and leaves the future invalid, so the result is taken
    // once.
    if (m_preloaded.valid())
        setStyles(m_preloaded.get());
    else
        reload();
}

void JournalStyleChooser::reload()
{
    if (m_preloaded.valid())
        m_preloaded.wait(); // a later read must not be overtaken by an earlier one
    // Drops the older result.
    m_preloaded = {};
    m_userFolderStamp = userFolderStamp();
    setStyles(CslStyleCatalog::list());
}

void JournalStyleChooser::setStyles(std::vector<CslStyleCatalog::Entry> styles)
{
    m_styles = std::move(styles);
    m_haystacks.clear();
    m_haystacks.reserve(m_styles.size());
    // Same index as m_styles. The line break keeps a word from matching across title and ID: "rea"
    // is not found in "nature", "apa".
    for (const CslStyleCatalog::Entry &e : m_styles)
        m_haystacks.push_back((e.title + u'\n' + e.id).toCaseFolded());
    m_loaded = true;
    refilter();
}

void JournalStyleChooser::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    refilter();
}

bool JournalStyleChooser::matches(size_t style, const QStringList &words) const
{
    // Words must be case-folded like the haystack; parts of words match too.
    const QString &hay = m_haystacks[style];
    for (const QString &w : words)
        if (!hay.contains(w))
            return false;
    return true;
}

void JournalStyleChooser::refilter()
{
    beginResetModel();
    m_rows.clear();
    m_recentRows = 0;
    const QStringList words = m_search.toCaseFolded().split(u' ', Qt::SkipEmptyParts);
    QHash<QString, int> recentRank;
    for (int i = 0; i < m_recent.size(); ++i)
        recentRank.insert(m_recent.at(i), i);
    // One place per recent ID, -1 while not found. With recent b, a and styles a, b, c this
    // becomes 1, 0, and the rows end as 1, 0, 2.
    std::vector<int> recentFound(size_t(m_recent.size()), -1);
    for (size_t i = 0; i < m_styles.size(); ++i) {
        if (!words.isEmpty() && !matches(i, words))
            continue;
        const auto rank = recentRank.constFind(m_styles[i].id);
        if (rank != recentRank.constEnd())
            recentFound[size_t(*rank)] = int(i);
        else
            m_rows.push_back(int(i));
    }
    std::vector<int> rows;
    rows.reserve(m_rows.size() + recentFound.size());
    for (const int i : recentFound)
        if (i >= 0)
            rows.push_back(i);
    m_recentRows = int(rows.size());
    rows.insert(rows.end(), m_rows.begin(), m_rows.end());
    m_rows = std::move(rows);
    endResetModel();
}

int JournalStyleChooser::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant JournalStyleChooser::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_rows.size())
        return QVariant();
    const CslStyleCatalog::Entry &e = m_styles[size_t(m_rows[size_t(index.row())])];
    switch (role) {
    case Qt::DisplayRole:
        return e.title.isEmpty() ? e.id : e.title;
    case Qt::ToolTipRole:
    case PathRole:
        return e.path;
    case IdRole:
        return e.id;
    case RecentRole:
        return index.row() < m_recentRows;
    case SectionRole:
        if (m_recentRows > 0 && index.row() == 0)
            return OutputMessages::journalStyleRecentHeading;
        // With two recent rows, rows 0 and 2 carry headings. If all rows are recent, this row does
        // not exist and no second heading appears.
        if (m_recentRows > 0 && index.row() == m_recentRows)
            return OutputMessages::journalStyleAllHeading;
        return QString();
    default:
        return QVariant();
    }
}

QString JournalStyleChooser::idAt(int row) const
{
    // A row out of range gives an invalid index and so an empty ID.
    return data(index(row), IdRole).toString();
}

// Also -1 for an installed style that the search hides.
int JournalStyleChooser::rowOf(const QString &id) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_styles[size_t(m_rows[r])].id == id)
            return int(r);
    return -1;
}

QStringList JournalStyleChooser::withRecent(QStringList list, const QString &id)
{
    // Removing first means that choosing a listed style again pushes none out; a new ID on a full
    // list drops the last one.
    list.removeAll(id);
    list.prepend(id);
    return list.mid(0, kMaxRecent);
}

void JournalStyleChooser::choose(const QString &id)
{
    if (id.isEmpty()) {
        useCitationFormats();
        return;
    }
    // Done even when the style is already the chosen one, so it still moves to the front; only the
    // signal depends on a change.
    m_recent = withRecent(m_recent, id);
    if (m_loaded)
        refilter();
    if (m_chosen == id)
        return;
    m_chosen = id;
    emit chosenChanged(m_chosen);
}

void JournalStyleChooser::useCitationFormats()
{
    if (m_chosen.isEmpty())
        return;
    m_chosen.clear();
    emit chosenChanged(m_chosen);
}

void JournalStyleChooser::restore(const QString &chosen, const QStringList &recent)
{
    m_recent.clear();
    // Skips empty and repeated IDs, keeping the first. choose() below then moves the chosen style
    // to the front, which can push out the last of eight.
    for (const QString &id : recent)
        if (!id.isEmpty() && !m_recent.contains(id) && m_recent.size() < kMaxRecent)
            m_recent << id;
    if (m_loaded)
        refilter();
    if (chosen.isEmpty())
        useCitationFormats();
    else
        choose(chosen);
}

} // namespace zitavo
