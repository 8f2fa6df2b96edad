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
    // least one. In field order, duplicates included.
    static QStringList keywords(QStringView field);
    // The source field stripped of leading and trailing blanks, its letter case kept.
    static QString source(QStringView field);
    // Strips leading and trailing blanks (only the blank character itself).
    static QStringView trimBlanks(QStringView text);
};

} // namespace zitavo
