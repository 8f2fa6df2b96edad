/*
 * Maps a format, count and seed to a path in the cache folder and, when nothing exists there,
 * generates the records into a temporary file that is then renamed into place. file() ties the
 * steps together: fileName() gives the key, cacheDir() the folder, generate() the content.
 * generate() also works on its own and then leaves a partial output for its caller to remove.
 */
#include "BenchLibraries.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace zitavo::bench {

QString BenchLibraries::cacheDir()
{
    QString dir = qEnvironmentVariable("ZITAVO_BENCH_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp/zitavo-bench");
    QDir().mkpath(dir);
    return dir;
}

QString BenchLibraries::fileName(RecordWriter::Format format, qint64 count, quint64 seed)
{
    // Version 1, seed 1995 and 100000 records as JSON lines give "genlib-v1-s1995-100000.jsonl".
    return QStringLiteral("genlib-v%1-s%2-%3.%4")
        .arg(LibraryGenerator::kVersion)
        .arg(seed)
        .arg(count)
        .arg(RecordWriter::extension(format));
}

QString BenchLibraries::file(RecordWriter::Format format, qint64 count, quint64 seed, QString *error)
{
    const QString path = QDir(cacheDir()).filePath(fileName(format, count, seed));
    if (QFileInfo::exists(path))
        return path;
    // The process id keeps two processes that make the same file at once from writing into each
    // other's output.
    const QString temp = path + QStringLiteral(".part%1").arg(::getpid());
    // A leftover of an earlier process with the same id would make the creation of a library fail.
    QFile::remove(temp);
    if (!generate(format, temp, count, 0, seed, error, true)) {
        QFile::remove(temp);
        return QString();
    }
    // Another process may have made the same file meanwhile: its content is the same.
    if (!QFile::rename(temp, path) && !QFileInfo::exists(path)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("%1 could not be renamed to %2").arg(temp, path);
        return QString();
    }
    // Nothing is left here after a successful rename; if another process was first, this removes
    // the surplus copy.
    QFile::remove(temp);
    return path;
}

bool BenchLibraries::generate(RecordWriter::Format format, const QString &path, qint64 count, qint64 first,
                              quint64 seed, QString *error, bool progress)
{
    std::unique_ptr<RecordWriter> writer = RecordWriter::create(format);
    if (!writer->open(path)) {
        if (error)
            *error = writer->errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Large files take a while: a running count on a terminal, a closing line in any case.
    const bool show = progress && count >= 100000;
    const QByteArray name = QFileInfo(path).fileName().toLocal8Bit();
    LibraryGenerator::Progress report;
    if (show && ::isatty(2))
        report = [&](qint64 done) {
            std::fprintf(stderr, "\rgenerating %s: %lld of %lld records", name.constData(),
                         static_cast<long long>(done), static_cast<long long>(count));
            std::fflush(stderr);
        };
    const LibraryGenerator generator(seed);
    if (!generator.generate(*writer, count, first, error, report))
        return false;
    // Buffered text and the library's batch are completed only here, so a late write error shows
    // up at this point.
    if (!writer->finish()) {
        if (error)
            *error = writer->errorString();
        return false;
    }
    // If report is set, the terminal line still holds the running count and is erased first.
    if (show)
        std::fprintf(stderr, "%sgenerated %lld records into %s in %.1f s\n", report ? "\r\033[K" : "",
                     static_cast<long long>(count), name.constData(), double(timer.elapsed()) / 1000.0);
    return true;
}

} // namespace zitavo::bench
