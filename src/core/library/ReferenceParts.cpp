/*
 * Converts parts of a literature reference between separate values and one joined text: volume
 * with number, first with last page, and keyword lists. The issue and page splits put a text of
 * any other shape whole into the first part and clear the second, so no text is lost. The
 * functions work on their arguments alone and share no state.
 */
#include "library/ReferenceParts.h"

namespace zitavo {

QString ReferenceParts::joinIssue(const QString &volume, const QString &number)
{
    if (number.isEmpty())
        return volume;
    return volume + u'(' + number + u')';
}

void ReferenceParts::splitIssue(const QString &issue, QString &volume, QString &number)
{
    const qsizetype open = issue.indexOf(u'(');
    // Splits only when the sole pair of brackets ends the text: "12(3)" gives "12" and "3", while
    // "12(3)4" stays whole as the volume.
    if (issue.endsWith(u')') && open >= 0 && issue.indexOf(u'(', open + 1) < 0 &&
        issue.indexOf(u')') == issue.size() - 1) {
        volume = issue.left(open);
        number = issue.mid(open + 1, issue.size() - open - 2);
    } else {
        volume = issue;
        number.clear();
    }
}

QString ReferenceParts::joinPages(const QString &first, const QString &last)
{
    if (first.isEmpty() || last.isEmpty())
        return first.isEmpty() ? last : first;
    return first + u'-' + last;
}

void ReferenceParts::splitPages(const QString &pages, QString &first, QString &last)
{
    // With two or more hyphens the dividing one is unclear, so "S1-3-S1-9" stays whole in first.
    if (pages.count(u'-') == 1) {
        const qsizetype dash = pages.indexOf(u'-');
        first = pages.left(dash);
        last = pages.mid(dash + 1);
    } else {
        first = pages;
        last.clear();
    }
}

QString ReferenceParts::fullLastPage(const QString &first, const QString &last)
{
    // Only plain numbers are shortened that way; "e12-e19" or "S3-4a" stay as written.
    auto digits = [](const QString &text) {
        for (const QChar c : text)
            if (c < u'0' || c > u'9')
                return false;
        return !text.isEmpty();
    };
    if (!digits(first) || !digits(last) || last.size() >= first.size())
        return last;
    // The missing leading digits come from the first page: "5795" and "813" give "5" + "813" =
    // "5813".
    const QString full = first.left(first.size() - last.size()) + last;
    // "5795-13" would give a last page before the first: such a range is not shortened, it is wrong.
    return full.toLongLong() >= first.toLongLong() ? full : last;
}

QString ReferenceParts::year(const QString &text)
{
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Any other character restarts the count, so "12/2019" gives "2019"; a longer run yields
        // its first four digits.
        run = (text.at(i) >= u'0' && text.at(i) <= u'9') ? run + 1 : 0;
        if (run == 4)
            return text.mid(i - 3, 4);
    }
    return text.trimmed();
}

QString ReferenceParts::joinKeywords(const QStringList &keywords)
{
    QStringList kept;
    for (const QString &k : keywords)
        if (!k.trimmed().isEmpty())
            kept.append(k.trimmed());
    return kept.join(QStringLiteral("; "));
}

QStringList ReferenceParts::splitKeywords(const QString &keywords)
{
    QStringList list;
    // Blank pieces, as from "a;;b" or a trailing semicolon, are dropped.
    for (const QString &k : keywords.split(u';'))
        if (!k.trimmed().isEmpty())
            list.append(k.trimmed());
    return list;
}

QString ReferenceParts::oneLine(const QString &text)
{
    // Most fields hold no break: they are handed back shared, not copied.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString line = text;
    // The pair must go first, or each CRLF would become two spaces.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

} // namespace zitavo
