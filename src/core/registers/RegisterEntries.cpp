#include "registers/RegisterEntries.h"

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
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = text[i].unicode() < 0x80;
    if (!ascii) {
        buffer = text.toString().toUpper();
        return buffer;
    }
    // Plain ASCII, the common case: no allocation once the buffer is large enough.
    buffer.resize(n);
    QChar *out = buffer.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        out[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
    }
    return QStringView(buffer.constData(), n);
}

QStringList RegisterEntries::keywords(QStringView field)
{
    QStringList result;
    QString buffer;
    forEachKeyword(field, buffer, [&](QStringView keyword) { result.append(keyword.toString()); });
    return result;
}

} // namespace zitavo
