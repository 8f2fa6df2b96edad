#pragma once

#include "library/LiteratureRecord.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zitavo {

// What each line of a block of the plain ASCII import holds: entry i names the field of line
// i, or "Empty Line" for a line that is skipped. The number of entries is the block length.
// A field occurs at most once, "Empty Line" at most six times.
class LineMapping {
public:
    static constexpr int kMaxEmptyLines = 6;

    // The entries of the choice list when the import panel opens, in their order.
    static QStringList initialChoices();

    // Appends an entry; false (and no change) when it is unknown or no more of it may be chosen.
    bool append(const QString &entry);
    // Builds a mapping from entry names; false with the reason on an unknown or repeated entry.
    static bool fromNames(const QStringList &names, LineMapping &mapping, QString *error = nullptr);

    const QStringList &entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The field of line i of a block; none for an empty line.
    std::optional<Field> fieldAt(int i) const { return m_fields.at(i); }
    // The text of the mapping box: every entry followed by CR LF, then the marker "---???--->".
    QString mappingBoxText() const;
    void clear();

private:
    QStringList m_entries;
    QList<std::optional<Field>> m_fields;
};

} // namespace zitavo
