#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zitavo {

// Turns the keywords and source field texts of a record into register entries.
class RegisterEntries {
public:
    // Keywords are separated by ";" and one further character (normally the blank of "; "),
    // which is dropped. Each keyword is upper-cased and stripped of leading and trailing
    // blanks; it counts when it has at least two characters, the last one of the field at
    // least one. Calls visit(QStringView) for each in field order, duplicates included; the
    // view lives in buffer and is valid only during the call.
    template <typename Visit> static void forEachKeyword(QStringView field, QString &buffer, Visit &&visit);
    static QStringList keywords(QStringView field);

    // The source field stripped of leading and trailing blanks, its letter case kept.
    static QStringView source(QStringView field) { return trimBlanks(field); }
    // Strips leading and trailing blanks (only the blank character itself).
    static QStringView trimBlanks(QStringView text);
    // The upper case of text, written into buffer (reused from call to call).
    static QStringView upper(QStringView text, QString &buffer);
};

template <typename Visit> void RegisterEntries::forEachKeyword(QStringView field, QString &buffer, Visit &&visit)
{
    const qsizetype length = field.size();
    qsizetype start = 0;
    // The search for the next ";" starts two characters behind the last one, so a ";" right
    // behind another one is the dropped character, not a separator.
    const char16_t *text = field.utf16();
    for (qsizetype from = 0; from < length;) {
        // Keywords are short: a plain loop finds the ";" sooner than a call of the vector search.
        qsizetype pos = from;
        while (pos < length && text[pos] != u';')
            ++pos;
        if (pos == length)
            break;
        const QStringView keyword = upper(trimBlanks(field.mid(start, pos - start)), buffer);
        if (keyword.size() >= 2)
            visit(keyword);
        // The dropped character is a whole one: both halves of a surrogate pair, never one.
        const bool pair = pos + 2 < length && field[pos + 1].isHighSurrogate() && field[pos + 2].isLowSurrogate();
        start = pos + (pair ? 3 : 2);
        from = start;
    }
    if (start < length) {
        const QStringView last = upper(trimBlanks(field.mid(start)), buffer);
        if (!last.isEmpty())
            visit(last);
    }
}

} // namespace zitavo
