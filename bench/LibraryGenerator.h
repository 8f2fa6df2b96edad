#pragma once

#include "Vocabulary.h"
#include "library/LiteratureRecord.h"

#include <functional>

namespace zitavo::bench {

class RecordWriter;

// Makes realistic references for benchmarks: 1 to 8 authors, titles of 60 to 200 characters,
// abstracts of 800 to 2000, 3 to 15 keywords, a few thousand journals, year, issue, pages and
// storage. Record i is a pure function of (seed, i): the same on every run and platform, and
// any record can be made without the ones before it.
class LibraryGenerator {
public:
    static constexpr quint64 kDefaultSeed = 1995;
    // Raised whenever the records made for a seed change, so cached files of an older
    // generator are never taken for current ones.
    static constexpr int kVersion = 1;

    explicit LibraryGenerator(quint64 seed = kDefaultSeed);
    quint64 seed() const { return m_seed; }

    // The record with this index (from 0). Its pnum is index + 1, the number it gets when the
    // records from index 0 on are added to an empty library; stores assign their own.
    LiteratureRecord record(qint64 index) const;
    // The same into an existing record, reusing its strings' memory (for long loops).
    void fill(qint64 index, LiteratureRecord &record) const;

    // Writes the records [first, first + count) in order. progress (may be empty) is called
    // now and then with the number written so far. False with the writer's reason on failure.
    using Progress = std::function<void(qint64 done)>;
    bool generate(RecordWriter &writer, qint64 count, qint64 first = 0, QString *error = nullptr,
                  const Progress &progress = {}) const;

    // The keywords that a known share of the records carry ("apoptosis" about 4%, "p53" 2.5%,
    // "cell cycle" 2%, ...): searches for them find a predictable few percent.
    static const std::vector<Vocabulary::CommonKeyword> &commonKeywords();

private:
    quint64 m_seed;
    const Vocabulary &m_vocabulary;
};

} // namespace zitavo::bench
