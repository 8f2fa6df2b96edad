#pragma once

#include "library/LiteratureRecord.h"
#include "library/TableReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace zitavo {

// The key by which the doublet check compares records: the texts of the chosen fields in box
// order (Author, Title, Source, Issue, Year, Page), joined without separator, case and blanks
// kept. Only records whose Source, Issue, Year and Page are all filled take part.
class DoubletKey {
public:
    static constexpr int kBoxCount = 6;
    using Boxes = std::array<bool, kBoxCount>;

    // The field of check box `index` (0 to 5).
    static Field boxField(int index);

    explicit DoubletKey(const Boxes &boxes);

    // The fields a walk reads for this key, in box order: the chosen ones and the four of
    // the participation rule.
    const QList<Field> &fields() const { return m_fields; }
    // From the values of fields(), in that order: false when the record takes no part,
    // otherwise the key in `key` (whose buffer is reused).
    bool build(const QStringList &values, QString &key) const;
    // The same for a whole record.
    bool build(const LiteratureRecord &record, QString &key) const;
    // The same from a row of a scan (the fields() in columns 1 to n), as UTF-8 bytes: two
    // records have equal keys exactly when their byte keys are equal.
    bool build(const ScanRow &row, QByteArray &key) const;

private:
    QList<Field> m_fields;
    QList<int> m_keyColumns;         // positions in m_fields of the chosen fields
    std::array<int, 4> m_required{}; // positions in m_fields of Source, Issue, Year, Page
};

} // namespace zitavo
