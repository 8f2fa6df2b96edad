#pragma once

#include "LibraryGenerator.h"
#include "RecordWriter.h"

namespace zitavo::bench {

// The cache of generated files that benchmarks share: made once, reused by every later run
// (and by every benchmark), kept in $ZITAVO_BENCH_DIR or else /tmp/zitavo-bench. A file's
// name carries the generator version, seed, count and format, so it is never stale.
class BenchLibraries {
public:
    static QString cacheDir();
    // The path of a cached file of the records [0, count) of the seed in the format, made on
    // first use: written under a temporary name and renamed when complete, so an interrupted
    // run leaves nothing half-made. Empty (with the reason) when it can't be made.
    static QString file(RecordWriter::Format format, qint64 count, quint64 seed = LibraryGenerator::kDefaultSeed,
                        QString *error = nullptr);
    static QString library(qint64 count, quint64 seed = LibraryGenerator::kDefaultSeed, QString *error = nullptr)
    {
        return file(RecordWriter::Format::Library, count, seed, error);
    }
    // The name of the cached file (without the folder).
    static QString fileName(RecordWriter::Format format, qint64 count, quint64 seed);
    // Writes the records [first, first + count) to path, which a library must not exist at.
    // With progress, a line on standard error tells how far it got.
    static bool generate(RecordWriter::Format format, const QString &path, qint64 count, qint64 first, quint64 seed,
                         QString *error, bool progress);
};

} // namespace zitavo::bench
