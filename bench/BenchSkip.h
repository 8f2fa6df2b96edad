#pragma once

#include "BenchLibraries.h"
#include "library/RecordStore.h"

#include <benchmark/benchmark.h>

namespace zitavo::bench {

// The cached library of count references; empty, with the benchmark skipped for the reason,
// when it can't be made.
inline QString libraryOrSkip(benchmark::State &state, qint64 count)
{
    QString error;
    const QString path = BenchLibraries::library(count, LibraryGenerator::kDefaultSeed, &error);
    if (path.isEmpty())
        state.SkipWithError(qPrintable(error));
    return path;
}

// Binds the library at path to the store; false, with the benchmark skipped, when it can't.
inline bool bindOrSkip(benchmark::State &state, RecordStore &store, const QString &path)
{
    QString error;
    if (store.bind(path, &error))
        return true;
    state.SkipWithError(qPrintable(error));
    return false;
}

// The cached library of state.range(0) references bound to the store.
inline bool bindCachedLibrary(benchmark::State &state, RecordStore &store)
{
    const QString path = libraryOrSkip(state, state.range(0));
    return !path.isEmpty() && bindOrSkip(state, store, path);
}

} // namespace zitavo::bench
