#pragma once

// Shared by the fuzz targets: a user port that answers every question without recording it,
// the ways a target cuts its input apart, scratch files, and a check that makes libFuzzer keep
// the input when a property fails.

#include "base/TextCodec.h"
#include "base/TextFile.h"
#include "base/QuietPort.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace zitavo::fuzz {

using zitavo::QuietPort;

inline QByteArrayView bytesOf(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The lines a reader would get from a file holding these bytes.
inline QStringList linesOf(QByteArrayView bytes)
{
    return TextFile::splitLines(TextCodec::decode(bytes));
}

// The input cut at the unit separator 0x1F into at most maxParts parts; the last part keeps
// any further separators.
inline QList<QByteArrayView> partsOf(QByteArrayView bytes, int maxParts)
{
    QList<QByteArrayView> parts;
    while (parts.size() + 1 < maxParts) {
        const qsizetype cut = bytes.indexOf('\x1f');
        if (cut < 0)
            break;
        parts.append(bytes.first(cut));
        bytes = bytes.sliced(cut + 1);
    }
    parts.append(bytes);
    return parts;
}

// A file in a folder of this fuzzing process, removed at its end.
inline QString scratchPath(const QString &name)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zitavo-fuzz-XXXXXX"));
    return dir.filePath(name);
}

inline void writeBytes(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

} // namespace zitavo::fuzz
