#include "library/PersonName.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace zitavo {

namespace {
QString initialOf(QStringView word)
{
    for (const QChar c : word)
        if (c.isLetterOrNumber())
            return QString(c.toUpper()) + u'.';
    return QString();
}

// "J.A." and the like: one capital letter and a full stop, once or more.
bool isKeptInitials(QStringView given)
{
    if (given.isEmpty() || given.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i < given.size(); i += 2)
        if (!given[i].isLetter() || !given[i].isUpper() || given[i + 1] != u'.')
            return false;
    return true;
}

bool allUpper(QStringView word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word)
        if (!c.isLetter() || !c.isUpper())
            return false;
    return true;
}
} // namespace

bool PersonName::isSuffix(const QString &word)
{
    static const QStringList suffixes{"Jr", "Jr.", "Sr", "Sr.", "II", "III", "IV", "2nd", "3rd", "4th"};
    return suffixes.contains(word);
}

QString PersonName::initialsOf(const QString &givenNames, QString *particles)
{
    QString initials;
    QStringList lowerWords;
    for (const QString &word : givenNames.split(u' ', Qt::SkipEmptyParts)) {
        // A word in lower case that is not an initial ("van", "de") belongs to the surname.
        if (word.size() > 1 && word.at(0).isLower() && !word.contains(u'.')) {
            lowerWords.append(word);
            continue;
        }
        for (const QString &piece : word.split(u'.', Qt::SkipEmptyParts)) {
            if (piece.startsWith(u'-')) {
                initials += u'-' + initialOf(QStringView(piece).mid(1));
            } else if (piece.contains(u'-')) {
                QStringList parts;
                for (const QString &part : piece.split(u'-', Qt::SkipEmptyParts))
                    parts.append(initialOf(part));
                initials += parts.join(u'-');
            } else if (piece.size() <= 3 && allUpper(piece) && !word.contains(u'.')) {
                // "JA" written together: each letter is an initial.
                for (const QChar c : piece)
                    initials += QString(c) + u'.';
            } else {
                initials += initialOf(piece);
            }
        }
    }
    if (particles)
        *particles = lowerWords.join(u' ');
    return initials;
}

QString PersonName::fromParts(const QString &surname, const QString &givenNames, const QString &suffix)
{
    // Initials written as they are kept ("J.A.": capitals, each with its full stop) are kept
    // without taking them apart.
    if (isKeptInitials(givenNames) && suffix.trimmed().isEmpty())
        return surname.trimmed() + QStringLiteral(", ") + givenNames;
    // "John A. Jr" holds its suffix at the end.
    QString given = givenNames;
    QString ending = suffix;
    QStringList givenWords = given.split(u' ', Qt::SkipEmptyParts);
    if (ending.trimmed().isEmpty() && givenWords.size() >= 2 && isSuffix(givenWords.last())) {
        ending = givenWords.takeLast();
        given = givenWords.join(u' ');
    }
    QString particles;
    const QString initials = initialsOf(given, &particles);
    QString name = surname.trimmed();
    if (!particles.isEmpty())
        name = particles + u' ' + name;
    if (!initials.isEmpty())
        name += QStringLiteral(", ") + initials;
    if (!ending.trimmed().isEmpty())
        name += u' ' + ending.trimmed();
    return name;
}

QString PersonName::fromSurnameInitials(const QString &name)
{
    QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    QString suffix;
    if (words.size() >= 3 && isSuffix(words.last()))
        suffix = words.takeLast();
    if (words.size() < 2 || !allUpper(words.last()))
        return name.simplified();
    const QString letters = words.takeLast();
    QString initials;
    for (const QChar c : letters)
        initials += QString(c) + u'.';
    QString result = words.join(u' ') + QStringLiteral(", ") + initials;
    if (!suffix.isEmpty())
        result += u' ' + suffix;
    return result;
}

QString PersonName::fromLastFirst(const QString &name)
{
    const QStringList parts = name.split(u',');
    if (parts.size() < 2)
        return name.simplified();
    // "Last, First, Suffix" or "Last, Suffix, First" (the BibTeX order) are both met.
    QString given = parts.at(1).simplified();
    QString suffix = parts.size() > 2 ? parts.mid(2).join(u',').simplified() : QString();
    if (parts.size() > 2 && isSuffix(given))
        std::swap(given, suffix);
    return fromParts(parts.at(0).simplified(), given, suffix);
}

QString PersonName::trailingParticles(const QString &initials)
{
    QStringList words = initials.split(u' ', Qt::SkipEmptyParts);
    QStringList particles;
    while (words.size() > 1 && isParticle(words.last()))
        particles.prepend(words.takeLast());
    return particles.join(u' ');
}

bool PersonName::isParticle(const QString &word)
{
    if (word.isEmpty() || word.contains(u'.'))
        return false;
    for (const QChar c : word)
        if (!(c.isLetter() && c.isLower()) && c != u'\'')
            return false;
    return true;
}

bool PersonName::isCorporate(const QString &name)
{
    static const QStringList words{"Group",        "Consortium",  "Committee",     "Society",    "Organization",
                                   "Organisation", "Association", "Institute",     "University", "Collaboration",
                                   "Team",         "Project",     "Collaborative", "Network",    "Council"};
    const QStringList nameWords = name.simplified().split(u' ', Qt::SkipEmptyParts);
    if (nameWords.size() > 3)
        return true;
    for (const QString &w : nameWords)
        if (words.contains(w, Qt::CaseInsensitive))
            return true;
    return false;
}

QString PersonName::fromAnyOrder(const QString &name)
{
    // The commonest form, "Smith, JA" (a one-word surname that is no body's name, a comma and a
    // blank, up to three capitals that are each an initial), is read without taking it apart.
    const qsizetype comma = name.indexOf(u',');
    const qsizetype letters = name.size() - comma - 2;
    if (comma > 0 && letters >= 1 && letters <= 3 && name.at(comma + 1) == u' ') {
        const QStringView surname = QStringView(name).first(comma);
        const QStringView initials = QStringView(name).sliced(comma + 2);
        const bool plain =
            std::none_of(surname.begin(), surname.end(), [](QChar c) { return c.isSpace(); }) && allUpper(initials);
        if (plain && !isCorporate(surname.toString())) {
            QString result;
            result.reserve(comma + 2 + 2 * letters);
            result += surname;
            result += QStringLiteral(", ");
            for (const QChar c : initials) {
                result += c;
                result += u'.';
            }
            return result;
        }
    }
    QString simple = name.simplified();
    if (simple.isEmpty() || isCorporate(simple.section(u',', 0, 0)))
        return simple;
    if (simple.contains(u','))
        return fromLastFirst(simple);
    QStringList words = simple.split(u' ');
    if (words.size() < 2)
        return simple;
    if (allUpper(words.last()) && words.last().size() <= 3)
        return fromSurnameInitials(simple);
    QString suffix;
    if (words.size() > 2 && isSuffix(words.last()))
        suffix = words.takeLast();
    // The surname begins at the first particle after the first given name, else it is the last word.
    qsizetype start = words.size() - 1;
    for (qsizetype i = 1; i + 1 < words.size(); ++i)
        if (isParticle(words.at(i))) {
            start = i;
            break;
        }
    return fromParts(words.mid(start).join(u' '), words.mid(0, start).join(u' '), suffix);
}

bool PersonName::isInitials(const QString &text)
{
    QString t = text;
    const qsizetype blank = t.lastIndexOf(u' ');
    if (blank > 0 && isSuffix(t.mid(blank + 1)))
        t = t.left(blank);
    // "L. van": a particle written after the initials drops with them.
    t = t.left(t.size() - trailingParticles(t).size()).trimmed();
    if (t.isEmpty() || !t.endsWith(u'.'))
        return false;
    // Each initial is one letter and a point, a hyphen before it joining a double name.
    qsizetype i = 0;
    while (i < t.size()) {
        if (t.at(i) == u'-')
            ++i;
        if (i + 1 >= t.size() || !t.at(i).isLetter() || t.at(i + 1) != u'.')
            return false;
        i += 2;
    }
    return true;
}

QList<PersonName::Parts> PersonName::split(const QString &authors)
{
    // Read as views of the text: only the names kept become strings of their own (every
    // record of an export or a bibliography passes through here).
    QList<Parts> people;
    const bool semicolons = authors.contains(u';');
    std::vector<QString> tokens;
    for (const QStringView group : QStringView(authors).tokenize(u';', Qt::SkipEmptyParts)) {
        tokens.clear();
        for (const QStringView token : group.tokenize(u','))
            if (const QStringView t = token.trimmed(); !t.isEmpty())
                tokens.push_back(t.toString());
        // "Smith, John" between semicolons is one person whatever its given names look like.
        if (tokens.size() == 2 && semicolons && !isCorporate(tokens[0])) {
            people.append(Parts{std::move(tokens[0]), std::move(tokens[1])});
            continue;
        }
        for (size_t i = 0; i < tokens.size(); ++i) {
            Parts p;
            p.surname = std::move(tokens[i]);
            if (i + 1 < tokens.size() && isInitials(tokens[i + 1]))
                p.initials = std::move(tokens[++i]);
            people.append(std::move(p));
        }
    }
    return people;
}

} // namespace zitavo
