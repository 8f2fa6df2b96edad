#pragma once

#include <QString>
#include <QStringList>

namespace zitavo {

// How the program's fields hold the parts that other formats keep apart: the issue as
// "volume(number)", the pages as "first-last", the keywords joined by "; ", the year as four digits.
class ReferenceParts {
public:
    // "270" and "9" give "270(9)"; a volume alone stands alone, a number alone in parentheses.
    static QString joinIssue(const QString &volume, const QString &number);
    // "270(9)" gives "270" and "9"; an issue of another shape is all volume.
    static void splitIssue(const QString &issue, QString &volume, QString &number);
    static QString joinPages(const QString &first, const QString &last);
    // Pages with exactly one hyphen are split at it; others are all first page.
    static void splitPages(const QString &pages, QString &first, QString &last);
    // The last page written in full: "5795" and "813" give "5813"; other texts stay.
    static QString fullLastPage(const QString &first, const QString &last);
    // The first run of four digits; the trimmed text when it holds none.
    static QString year(const QString &text);
    // Keywords as the record keeps them; empty ones are dropped.
    static QString joinKeywords(const QStringList &keywords);
    static QStringList splitKeywords(const QString &keywords);
    // Line breaks become blanks, for formats whose values stand on one line.
    static QString oneLine(const QString &text);
};

} // namespace zitavo
