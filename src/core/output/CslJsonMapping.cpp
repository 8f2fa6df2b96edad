/*
 * Turns library records into CSL items, as JSON or directly as a CslItem, and CSL JSON back into
 * records. Both outward paths take their people from authorsOf(), build each name with
 * cslNamePartsFromPerson() and pass the plain text variables through eachVariable(), so a change
 * in these helpers reaches both. The id, the type and the year are written separately in each path
 * and have to be changed in both to keep them equal. The way back wraps Qt's value in QtValue and
 * leaves the reading to the templates of CslJsonReading.
 */
#include "output/CslJsonMapping.h"

#include "output/CslJsonReading.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

#include <QJsonArray>

namespace zitavo {

namespace {
// Qt's parsed values as the shared reading wants them.
class QtValue {
public:
    QtValue() = default;
    explicit QtValue(const QJsonValue &value) : m_value(value) {}
    bool isString() const { return m_value.isString(); }
    bool isDouble() const { return m_value.isDouble(); }
    bool isArray() const { return m_value.isArray(); }
    bool isEmptyArray() const { return m_value.toArray().isEmpty(); }
    QString toString() const { return m_value.toString(); }
    double toDouble() const { return m_value.toDouble(); }
    QtValue value(QLatin1StringView key) const
    {
        // A lookup in anything but an object gives Undefined, so that calls can be chained without
        // a type test between them: yearOf() asks for "date-parts" and at(0) in one go, and
        // textOf() turns a miss into an empty text.
        return m_value.isObject() ? QtValue(m_value.toObject().value(key)) : QtValue();
    }
    QtValue at(qsizetype i) const { return m_value.isArray() ? QtValue(m_value.toArray().at(i)) : QtValue(); }
    template <class F> void forEach(F f) const
    {
        if (m_value.isArray())
            for (const auto &v : m_value.toArray())
                f(QtValue(v));
    }

private:
    // A default QJsonValue would be Null, which is a value JSON can contain; Undefined stands for
    // a missing one.
    QJsonValue m_value = QJsonValue(QJsonValue::Undefined);
};

// The whole text must be a number to become a date: "2019" gives {"date-parts": [[2019]]}, while
// "2019a" or "in press" is kept as a literal. The array is nested because date-parts is a list of
// dates, each a list of parts.
QJsonObject issuedOf(const QString &yearText)
{
    const QString year = yearText.trimmed();
    bool number = false;
    const int y = year.toInt(&number);
    if (number)
        return QJsonObject{{QStringLiteral("date-parts"), QJsonArray{QJsonArray{y}}}};
    return QJsonObject{{QStringLiteral("literal"), year}};
}
} // namespace

// Sets either the literal alone or the family with its companions, never both; cslNameFromPerson()
// relies on this when it returns early for a literal.
CslName cslNamePartsFromPerson(const QString &surname, const QString &initials)
{
    CslName name;
    if (initials.isEmpty()) {
        // A name without initials is a body ("World Health Organization") or a lone surname.
        if (surname.contains(u' ') || PersonName::isCorporate(surname))
            name.literal = surname;
        else
            name.family = surname;
        return name;
    }
    if (!surname.contains(u' ') && !initials.contains(u' ')) {
        // "Smith" and "J.A.": one word each, so no particles or suffixes to split off
        name.family = surname;
        name.given = initials.trimmed();
        return name;
    }
    QStringList surnameWords = surname.split(u' ', Qt::SkipEmptyParts);
    QStringList leading;
    // Leading particles are taken off word by word, but the last word always stays, so a surname
    // made up only of particles still has a family name. With "van" as a particle, "van Berg"
    // gives "van" and "Berg".
    while (surnameWords.size() > 1 && PersonName::isParticle(surnameWords.first()))
        leading.append(surnameWords.takeFirst());
    QStringList givenWords = initials.split(u' ', Qt::SkipEmptyParts);
    // A suffix is looked for only behind another word; a single word that looks like one remains
    // the given name.
    if (givenWords.size() > 1 && PersonName::isSuffix(givenWords.last()))
        name.suffix = givenWords.takeLast();
    const QString given = givenWords.join(u' ');
    name.droppingParticle = PersonName::trailingParticles(given);
    name.family = surnameWords.join(u' ');
    // The cut goes by length, so trailingParticles() has to return exactly the end of the given
    // text. With "J. de" and "de", 5 - 2 = 3 characters remain, "J. ", which trim to "J.".
    name.given = given.left(given.size() - name.droppingParticle.size()).trimmed();
    name.nonDroppingParticle = leading.join(u' ');
    return name;
}

QJsonObject cslNameFromPerson(const QString &surname, const QString &initials)
{
    const CslName parts = cslNamePartsFromPerson(surname, initials);
    QJsonObject name;
    if (!parts.literal.isEmpty()) {
        name.insert(QStringLiteral("literal"), parts.literal);
        return name;
    }
    name.insert(QStringLiteral("family"), parts.family);
    // Without initials the parts hold nothing beyond the literal or the family, so there is
    // nothing more to write.
    if (initials.isEmpty())
        return name;
    name.insert(QStringLiteral("given"), parts.given);
    if (!parts.nonDroppingParticle.isEmpty())
        name.insert(QStringLiteral("non-dropping-particle"), parts.nonDroppingParticle);
    if (!parts.droppingParticle.isEmpty())
        name.insert(QStringLiteral("dropping-particle"), parts.droppingParticle);
    if (!parts.suffix.isEmpty())
        name.insert(QStringLiteral("suffix"), parts.suffix);
    return name;
}

QString personFromCslName(const QJsonObject &name)
{
    return CslJsonReading::personOf(QtValue(name));
}

namespace {

// The keywords apart by ";" as the library keeps them, each trimmed, empty ones dropped: what
// splitting and joining them gives, made in one pass since every record of a bibliography
// passes through here.
QString normalizedKeywords(const QString &keywords)
{
    QString out;
    // Each separator can grow by the blank put after it, as "a;b" becomes "a; b". The spare room
    // covers eight of these; more only cost another allocation.
    out.reserve(keywords.size() + 8);
    // The tokens are views into the caller's text, so no keyword is copied before it is appended.
    // "a;; b " comes out as "a; b".
    for (const QStringView k : QStringView(keywords).tokenize(u';')) {
        const QStringView t = k.trimmed();
        if (t.isEmpty())
            continue;
        if (!out.isEmpty())
            out += QLatin1String("; ");
        out += t;
    }
    return out;
}

// The variables of a record, each handed to put(name, text) once, trimmed and only when not
// empty; the year and the authors are left to the caller.
template <class Put> void eachVariable(const LiteratureRecord &record, Put put)
{
    auto text = [&](const QString &key, const QString &value) {
        const QString v = value.trimmed();
        if (!v.isEmpty())
            put(key, v);
    };
    text(QStringLiteral("title"), record[Field::Title]);
    text(QStringLiteral("container-title"), record[Field::Source]);
    QString volume, number;
    ReferenceParts::splitIssue(record[Field::Issue].trimmed(), volume, number);
    text(QStringLiteral("volume"), volume);
    text(QStringLiteral("issue"), number);
    text(QStringLiteral("page"), record[Field::Page]);
    // Keywords come back split at commas when there is no semicolon: a single keyword with a
    // comma gets one.
    if (!record[Field::Keywords].isEmpty()) {
        QString keywords = normalizedKeywords(record[Field::Keywords]);
        // This has to follow the normalizing, which drops a ";" at the end. "heart, left" becomes
        // "heart, left;", and recordOf() then splits at the ";" and keeps the comma inside the
        // keyword.
        if (!keywords.contains(u';') && keywords.contains(u','))
            keywords += u';';
        text(QStringLiteral("keyword"), keywords);
    }
    text(QStringLiteral("abstract"), record[Field::Abstract]);
    if (!record[Field::Storage].isEmpty()) {
        const StorageParts storage = StorageParts::parse(record[Field::Storage]);
        text(QStringLiteral("PMID"), storage.pmid);
        text(QStringLiteral("DOI"), storage.doi);
        text(QStringLiteral("URL"), storage.url);
        text(QStringLiteral("note"), storage.note);
    }
}

// Both builders get their people here, so they see the same names in the same order.
QList<PersonName::Parts> authorsOf(const LiteratureRecord &record)
{
    return PersonName::split(ReferenceParts::oneLine(record[Field::Author]));
}

} // namespace

QJsonObject recordToCslJson(const LiteratureRecord &record)
{
    QJsonObject item;
    item.insert(QStringLiteral("id"), QString::number(record.pnum));
    item.insert(QStringLiteral("type"), QStringLiteral("article-journal"));
    QJsonArray authors;
    for (const PersonName::Parts &p : authorsOf(record))
        authors.append(cslNameFromPerson(p.surname, p.initials));
    // Missing authors and a blank year leave their variable out altogether instead of writing an
    // empty one.
    if (!authors.isEmpty())
        item.insert(QStringLiteral("author"), authors);
    if (!record[Field::Year].trimmed().isEmpty())
        item.insert(QStringLiteral("issued"), issuedOf(record[Field::Year]));
    eachVariable(record, [&](const QString &key, const QString &value) { item.insert(key, value); });
    return item;
}

CslItem recordToCslItem(const LiteratureRecord &record)
{
    CslItem item;
    item.setId(QString::number(record.pnum));
    item.setType(QStringLiteral("article-journal"));
    std::vector<CslName> authors;
    const QList<PersonName::Parts> people = authorsOf(record);
    authors.reserve(size_t(people.size()));
    for (const PersonName::Parts &p : people) {
        authors.push_back(cslNamePartsFromPerson(p.surname, p.initials));
        // cslNamePartsFromPerson() stops before the processor's own reading of name parts, so it
        // is applied here to each name; without it this item could differ from the one made by way
        // of JSON.
        CslItem::parseNameParts(authors.back());
    }
    if (!authors.empty())
        item.setNames(QStringLiteral("author"), std::move(authors));
    const QString year = record[Field::Year].trimmed();
    if (!year.isEmpty()) {
        CslDate issued;
        bool number = false;
        // toInt() gives 0 when it fails, so hasYear is what tells a real year from a text: "in
        // press" leaves it false and goes into the literal instead.
        issued.from.year = year.toInt(&number);
        issued.from.hasYear = number;
        if (!number)
            issued.literal = year;
        item.setDate(QStringLiteral("issued"), issued);
    }
    eachVariable(record, [&](const QString &key, const QString &value) { item.setValue(key, value); });
    return item;
}

// When the item has no authors, recordOf() takes the editors in their place, and a name that reads
// as empty is dropped.
LiteratureRecord recordFromCslJson(const QJsonObject &item)
{
    return CslJsonReading::recordOf(QtValue(item));
}

} // namespace zitavo
