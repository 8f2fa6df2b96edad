#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <vector>

namespace zitavo {

// A result list of the register panel (the hit list `hit_register`): one entry per record
// added, its text the record's citation and its item data (PNumRole) the record's PNum. Kept
// in alphabetical order of the texts, equal texts in the order they came; the same record
// may stand more than once. Inside a batch, entries are collected and merged once at its end,
// so copying a long list into it stays O(n log n); the merge reports its new rows in runs of
// inserted rows, so a view keeps its selection and place while a search adds to it.
class ResultList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int PNumRole = Qt::UserRole;

    struct Entry {
        QString text;
        qint32 pnum = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The entries in list order; inside a batch without the ones collected so far.
    const std::vector<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    QString text(qsizetype row) const;
    // 0 for a row that does not exist.
    qint32 pnum(qsizetype row) const;
    // The record numbers in list order, as the list is handed to lower floors.
    QList<qint32> pnums() const;

    // An entry goes behind the entries of equal text.
    void add(const QString &text, qint32 pnum);
    void removeAt(qsizetype row);
    void clear();

    void beginBatch();
    void endBatch();

private:
    const Entry *entryAt(qsizetype row) const;
    void mergeByInsertions(std::vector<Entry> pending, const std::vector<size_t> &places);
    void mergeByReset(std::vector<Entry> pending);

    std::vector<Entry> m_entries;
    // During a merge by insertions: the rows not yet passed, from m_tailAt on, behind m_entries.
    std::vector<Entry> m_tail;
    size_t m_tailAt = 0;
    std::vector<Entry> m_pending;
    int m_batchDepth = 0;
};

} // namespace zitavo
