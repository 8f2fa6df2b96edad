/*
 * Collects shortened lines until the preview is full, leaving the rest of a long file unread.
 */
#include "exchange/AsciiPreview.h"

#include "base/TextFile.h"

namespace zitavo {

QString AsciiPreview::text(const QString &path, const QString &encoding)
{
    QString preview;
    TextLineReader reader;
    if (!reader.open(path, encoding))
        return preview;
    QString line;
    for (int i = 0; i < kLines && reader.readLine(line); ++i) {
        // A line of exactly 40 characters stays whole; the dots come on top of the 40.
        if (line.size() > kWidth)
            preview += line.left(kWidth) + QStringLiteral("...");
        else
            preview += line;
        preview += QStringLiteral("\r\n");
    }
    return preview;
}

} // namespace zitavo
