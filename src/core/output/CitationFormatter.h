#pragma once

#include "library/LiteratureRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zitavo {

// Turns a citation template and the nine field texts of a reference into the citation text:
// literal text is copied, bracketed tokens are replaced by field values or by one of the nine
// author-list styles. Pure functions; runs in time linear in template and fields.
class CitationFormatter {
public:
    // The 18 token names in the order in which they are tested.
    static const QStringList &tokenNames();

    // The citation of a record (its record number is not used).
    static QString formatCitation(QStringView templ, const LiteratureRecord &record);
    // What formatCurrentRecord puts into the citation text for the record the form shows.
    static QString formatRecord(const QString &templ, const LiteratureRecord &record)
    {
        return formatCitation(templ, record);
    }

    // The author styles, for an author field "Surname, Initials, Surname, Initials, ...".
    // Surnames only: each comma toggles copying, so "Smith, J., Miller, A.B." gives "Smith, Miller".
    static QString surnameList(QStringView authors);
    // Replaces the last comma of a list and the character behind it by the joiner.
    static QString joinBeforeLast(const QString &list, QStringView joiner);
    // "Smith", "Smith & Miller" or "Smith et al." with joiner " & " (or " and ").
    static QString shortList(QStringView authors, QStringView joiner);
    // The whole field with " &" (or " and") in place of the comma before the last author.
    static QString fullListJoined(QStringView authors, QStringView joiner);
};

} // namespace zitavo
