#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace zitavo {

// A register list as the register panel shows it ("Key's" or "Source"): entries kept in
// alphabetical order (letter case ignored, ties by exact text). Inside a batch, insertions
// are collected and merged once at its end, so a rebuild of a million entries stays
// O(n log n) instead of one shift of the list per entry.
class RegisterList : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The entries in list order; inside a batch without the ones collected so far.
    const QStringList &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }

    void insert(const QString &entry);
    void removeAt(qsizetype row);
    void clear();
    // Replaces all entries (sorted here).
    void setEntries(QStringList entries);

    void beginBatch();
    void endBatch();

    // The list's order: the user's locale collation with letter case ignored, ties by exact text.
    static bool lessThan(const QString &a, const QString &b);

private:
    QStringList m_entries;
    QStringList m_pending;
    int m_batchDepth = 0;
};

} // namespace zitavo
