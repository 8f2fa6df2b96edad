#include "registers/RegisterEntries.h"

#include <algorithm>

namespace zitavo {

QStringView RegisterEntries::trimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

QStringView RegisterEntries::upper(QStringView text, QString &buffer)
{
    const qsizetype n = text.size();
    // The buffer grows and never shrinks: a keyword costs no resize once it is large enough.
    if (buffer.size() < n)
        buffer.resize(std::max<qsizetype>(n, 64));
    // Plain ASCII, the common case, in one pass without a branch per character; what the pass
    // wrote is thrown away when a character beyond ASCII shows.
    const char16_t *in = text.utf16();
    auto *out = reinterpret_cast<char16_t *>(buffer.data());
    char16_t seen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        seen |= c;
        out[i] = char16_t(c - (char16_t(c - u'a') < 26 ? 0x20 : 0));
    }
    if (seen < 0x80)
        return QStringView(buffer.constData(), n);
    // Beyond ASCII the upper case may change the length (ß becomes SS).
    buffer = text.toString().toUpper();
    return buffer;
}

QStringList RegisterEntries::keywords(QStringView field)
{
    QStringList result;
    QString buffer;
    forEachKeyword(field, buffer, [&](QStringView keyword) { result.append(keyword.toString()); });
    return result;
}

} // namespace zitavo
