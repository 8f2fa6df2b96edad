/*
 * Supplies the encoding names a user may pick for an import and the caption shown for each, with
 * the empty name standing for automatic detection.
 */
#include "exchange/ImportEncodings.h"

#include "base/TextFile.h"

namespace zitavo {

const QString ImportEncodings::automaticCaption = QStringLiteral("Automatic (UTF-8 if valid, else Windows-1252)");

const QStringList &ImportEncodings::names()
{
    // Built on the first call and then kept, so the decoder is asked about each candidate once.
    static const QStringList offered = [] {
        static const char *const candidates[] = {
            "UTF-8",        "UTF-16",       "UTF-16LE",     "UTF-16BE", "Windows-1252", "ISO-8859-1",   "ISO-8859-15",
            "ISO-8859-2",   "Windows-1250", "Windows-1251", "KOI8-R",   "ISO-8859-7",   "Windows-1253", "ISO-8859-9",
            "Windows-1254", "GBK",          "GB18030",      "Big5",     "Shift_JIS",    "EUC-JP",       "EUC-KR",
        };
        // The empty name goes in without a decoder check, so the list is never empty.
        QStringList list{QString()};
        for (const char *name : candidates) {
            const QString n = QString::fromLatin1(name);
            if (TextLineReader::knowsEncoding(n))
                list.append(n);
        }
        return list;
    }();
    return offered;
}

QString ImportEncodings::caption(const QString &name)
{
    return name.isEmpty() ? automaticCaption : name;
}

} // namespace zitavo
