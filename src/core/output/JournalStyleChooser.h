#pragma once

#include "styles/CslStyleCatalog.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QStringList>

#include <future>
#include <vector>

namespace zitavo {

// What the style chooser shows and remembers: the installed journal styles as a list model
// that a search text narrows at once, the styles used last on top, and the chosen style (none
// while the program's own citation formats are in use).
class JournalStyleChooser : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kMaxRecent = 8;
    // SectionRole: the heading of the section that starts at the row ("Recently used" over the
    // styles used last, "All styles" over the rest), empty inside a section and while no
    // recent style is shown.
    enum Role { IdRole = Qt::UserRole, PathRole, RecentRole, SectionRole };

    explicit JournalStyleChooser(QObject *parent = nullptr);
    ~JournalStyleChooser() override;

    // Reads the installed styles (once; again after reload, so a style dropped into the user's
    // folder appears). The list is empty until then.
    void ensureLoaded();
    void reload();
    // Reads the styles again when a file was added to or taken from the user's folder since.
    void refreshUserStyles();
    // Starts reading the installed styles on a thread of their own; ensureLoaded then takes
    // them (waiting for the rest if need be).
    void preload();
    // Puts these styles in place of the installed ones (tests, and callers that list them).
    void setStyles(std::vector<CslStyleCatalog::Entry> styles);
    bool isLoaded() const { return m_loaded; }
    qsizetype styleCount() const { return qsizetype(m_styles.size()); }

    // Keeps the styles whose title or ID holds every word of the text, in any case.
    void setSearch(const QString &text);
    QString search() const { return m_search; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QString idAt(int row) const;
    int recentRowCount() const { return m_recentRows; }
    // The row that shows this style, or -1.
    int rowOf(const QString &id) const;

    // The chosen style's ID, empty while the citation formats are in use.
    QString chosen() const { return m_chosen; }
    // Chooses a style: it becomes the chosen one and moves to the front of the recent styles.
    void choose(const QString &id);
    // Back to the program's own citation formats; the recent styles stay.
    void useCitationFormats();
    QStringList recent() const { return m_recent; }
    // The remembered state of an earlier run: the chosen style and the recent ones.
    void restore(const QString &chosen, const QStringList &recent);
    // The list with `id` in front, without an earlier copy of it, at most kMaxRecent long.
    static QStringList withRecent(QStringList list, const QString &id);

signals:
    // The chosen style changed; empty: the citation formats again.
    void chosenChanged(const QString &id);

private:
    void refilter();
    bool matches(size_t style, const QStringList &words) const;

    std::vector<CslStyleCatalog::Entry> m_styles;
    // the ID and title of each style folded once, so that typing does not fold 10 000 texts
    std::vector<QString> m_haystacks;
    std::vector<int> m_rows; // indexes into m_styles, recent ones first
    int m_recentRows = 0;
    QString m_search;
    QString m_chosen;
    QStringList m_recent;
    bool m_loaded = false;
    QDateTime m_userFolderStamp;
    std::future<std::vector<CslStyleCatalog::Entry>> m_preloaded;
};

} // namespace zitavo
