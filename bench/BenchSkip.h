#pragma once

#include "BenchLibraries.h"
#include "library/RecordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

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

// A temporary folder in the cache folder (removed at exit) for the files a benchmark changes.
inline QTemporaryDir &workDir()
{
    static QTemporaryDir dir(BenchLibraries::cacheDir() + QStringLiteral("/work-XXXXXX"));
    return dir;
}

// A private copy of the cached library of count references, made once per size, for
// benchmarks that change the library (the cache is never changed).
inline QString libraryCopyOrSkip(benchmark::State &state, qint64 count)
{
    static std::map<qint64, QString> copies;
    if (const auto it = copies.find(count); it != copies.end())
        return it->second;
    const QString source = libraryOrSkip(state, count);
    if (source.isEmpty())
        return QString();
    const QString copy = workDir().filePath(QStringLiteral("library-%1.mdb").arg(count));
    if (!QFile::copy(source, copy)) {
        state.SkipWithError("the library could not be copied");
        return QString();
    }
    copies[count] = copy;
    return copy;
}

} // namespace zitavo::bench
