#pragma once

#include "exchange/ExportWriter.h"

#include <unordered_map>
#include <unordered_set>

namespace zitavo {

// The BibTeX export: one "@article" entry per record with a key made from the first surname
// and the year (the first plain, then a, b, c where keys repeat), the values escaped.
class BibtexExport : public ExportWriter {
public:
    void recordLines(const LiteratureRecord &record, QStringList &lines) override;
    // The key of the next record with this first surname and year.
    QString nextKey(const QString &surname, const QString &year);

private:
    // Keys given so far, by hash: a clash of hashes only costs a letter, never a repeated key,
    // and a million keys need no million strings.
    std::unordered_set<size_t> m_used;
    std::unordered_map<size_t, int> m_nextSuffix;
};

} // namespace zitavo
