#pragma once

#include <QList>
#include <QString>

namespace zitavo {

// Names of people in the program's own convention, "Surname, I.N.", made from the ways other
// formats write them, and taken apart again for writing those formats.
class PersonName {
public:
    struct Parts {
        QString surname;
        QString initials; // "J.A.", empty for a name that stands alone
        bool operator==(const Parts &o) const { return surname == o.surname && initials == o.initials; }
    };

    // "Jean-Pierre Albert" gives "J.-P.A."; "J.A.", "J A" and "JA" stay initials. Particles in
    // lower case ("van", "de") are not initials: they are handed back for the surname.
    static QString initialsOf(const QString &givenNames, QString *particles = nullptr);
    // Surname, given names and a suffix such as "Jr" in the program's convention.
    static QString fromParts(const QString &surname, const QString &givenNames, const QString &suffix = QString());
    // "Smith JA" (surname, initials without points) gives "Smith, J.A.".
    static QString fromSurnameInitials(const QString &name);
    // "Smith, John A." or "Smith, John A., Jr." gives "Smith, J.A."; a name without a comma stays.
    static QString fromLastFirst(const QString &name);
    // A name as people type it: "Last, First", "First Last", "Last FM" or a body's name, which
    // stays whole. "Ludwig van Beethoven" gives "van Beethoven, L.".
    static QString fromAnyOrder(const QString &name);
    // An author text in the program's convention, authors apart by ", " or "; ".
    static QList<Parts> split(const QString &authors);
    // Whether a text is initials in the program's convention ("J.", "J.-P.A.", "J.A. Jr").
    static bool isInitials(const QString &text);
    static bool isSuffix(const QString &word);
    // A word in lower case such as "van", "de", "der", "d'" (no point): part of a surname.
    static bool isParticle(const QString &word);
    // The particles that end an initials text ("L. van" gives "van"), empty when none.
    static QString trailingParticles(const QString &initials);
    // A name of more than three words, or with a word such as Group, Consortium or University,
    // names a body, not a person, and is kept whole.
    static bool isCorporate(const QString &name);
};

} // namespace zitavo
