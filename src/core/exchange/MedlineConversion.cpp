#include "exchange/MedlineConversion.h"

#include "exchange/LineText.h"

#include <algorithm>

namespace zitavo {

namespace {
// 1-based position of the first occurrence, 0 when there is none.
qsizetype positionOf(const QString &text, QStringView what)
{
    return text.indexOf(what) + 1;
}
} // namespace

QString convertMedlineAuthors(const QString &authors)
{
    // Walked from the end: the flag is set while the walk is in an author's initials. The
    // result is built backwards and turned round once, which keeps the walk linear.
    QString reversed;
    reversed.reserve(authors.size() + authors.size() / 2);
    bool inInitials = true;
    for (qsizetype i = authors.size() - 1; i >= 0; --i) {
        const QChar c = authors.at(i);
        if (c == u'-') {
            if (inInitials)
                reversed += QStringLiteral(" ,");
            else
                reversed += c;
            inInitials = false;
        } else if (c == u';') {
            reversed += u',';
            inInitials = true;
        } else if (c.unicode() >= u'A' && c.unicode() <= u'Z' && inInitials) {
            reversed += u'.';
            reversed += c;
        } else {
            reversed += c;
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

SourceParts splitMedlineSource(const QString &source)
{
    SourceParts parts;
    QString t = source;
    const qsizetype point = positionOf(t, u".");
    if (point - 1 < 0)
        ++parts.failures;
    else
        parts.source = t.left(point - 1);
    // A missing separator cuts at position 2: only the first character goes.
    t = textFrom(t, point + 2);
    parts.year = t.left(4);
    t = textFrom(t, positionOf(t, u";") + 2);
    const qsizetype blank = positionOf(t, u" ");
    if (blank - 2 < 0)
        ++parts.failures;
    else
        parts.issue = t.left(blank - 2);
    t = textFrom(t, positionOf(t, u": ") + 2);
    parts.page = t;
    return parts;
}

QString exportMedlineAuthors(const QString &authors)
{
    QString result;
    result.reserve(authors.size());
    // The flag alternates between the comma after a surname and the comma between authors.
    bool afterSurname = true;
    for (qsizetype i = 0; i < authors.size(); ++i) {
        const QChar c = authors.at(i);
        if (c == u',' || c == u';') {
            result += afterSurname ? QStringLiteral("-") : QStringLiteral("; ");
            afterSurname = !afterSurname;
            ++i; // the character after the separator, normally a blank
        } else if (c != u'.') {
            result += c;
        }
    }
    return result;
}

QString exportMedlineSource(const QString &source)
{
    QString result;
    result.reserve(source.size());
    const qsizetype last = source.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const QChar c = source.at(i);
        if (c != u'.') {
            result += c;
            continue;
        }
        if (i != last)
            result += u'-';
        if (i + 1 <= last && source.at(i + 1) == u' ')
            ++i;
    }
    return result;
}

} // namespace zitavo
