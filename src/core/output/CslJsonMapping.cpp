#include "output/CslJsonMapping.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

#include <QJsonArray>

namespace zitavo {

namespace {
// A CSL variable as text: numbers (volumes, issues, PMIDs are often written as numbers) too.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble()) {
        const double d = value.toDouble();
        const qint64 n = qint64(d);
        return double(n) == d ? QString::number(n) : QString::number(d);
    }
    return QString();
}

QString firstText(const QJsonObject &item, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString v = textOf(item.value(QLatin1String(key)));
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

// "issued": {"date-parts": [[2019, 4]]}, {"literal": "2019"}, {"raw": "2019-04"} or a plain text.
QString yearOf(const QJsonValue &issued)
{
    if (issued.isString() || issued.isDouble())
        return ReferenceParts::year(textOf(issued));
    const QJsonObject date = issued.toObject();
    const QJsonArray first = date.value(QLatin1String("date-parts")).toArray().at(0).toArray();
    if (!first.isEmpty()) {
        const QString y = textOf(first.at(0));
        if (!y.isEmpty())
            return y;
    }
    for (const char *key : {"literal", "raw"}) {
        const QString text = textOf(date.value(QLatin1String(key)));
        if (!text.isEmpty())
            return ReferenceParts::year(text);
    }
    return QString();
}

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
    while (surnameWords.size() > 1 && PersonName::isParticle(surnameWords.first()))
        leading.append(surnameWords.takeFirst());
    QStringList givenWords = initials.split(u' ', Qt::SkipEmptyParts);
    if (givenWords.size() > 1 && PersonName::isSuffix(givenWords.last()))
        name.suffix = givenWords.takeLast();
    const QString given = givenWords.join(u' ');
    name.droppingParticle = PersonName::trailingParticles(given);
    name.family = surnameWords.join(u' ');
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
    const QString literal = textOf(name.value(QLatin1String("literal")));
    const QString family = textOf(name.value(QLatin1String("family")));
    if (family.isEmpty())
        return literal.isEmpty() ? textOf(name.value(QLatin1String("given"))) : literal;
    QString surname = family;
    const QString particle = textOf(name.value(QLatin1String("non-dropping-particle")));
    if (!particle.isEmpty())
        surname = particle + u' ' + surname;
    QString person = PersonName::fromParts(surname, textOf(name.value(QLatin1String("given"))));
    const QString dropping = textOf(name.value(QLatin1String("dropping-particle")));
    if (!dropping.isEmpty())
        person += (person.contains(u',') ? QStringLiteral(" ") : QStringLiteral(", ")) + dropping;
    const QString suffix = textOf(name.value(QLatin1String("suffix")));
    if (!suffix.isEmpty())
        person += u' ' + suffix;
    return person;
}

namespace {

// The keywords apart by ";" as the library keeps them, each trimmed, empty ones dropped: what
// splitting and joining them gives, made in one pass since every record of a bibliography
// passes through here.
QString normalizedKeywords(const QString &keywords)
{
    QString out;
    out.reserve(keywords.size() + 8);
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
        CslItem::parseNameParts(authors.back());
    }
    if (!authors.empty())
        item.setNames(QStringLiteral("author"), std::move(authors));
    const QString year = record[Field::Year].trimmed();
    if (!year.isEmpty()) {
        CslDate issued;
        bool number = false;
        issued.from.year = year.toInt(&number);
        issued.from.hasYear = number;
        if (!number)
            issued.literal = year;
        item.setDate(QStringLiteral("issued"), issued);
    }
    eachVariable(record, [&](const QString &key, const QString &value) { item.setValue(key, value); });
    return item;
}

LiteratureRecord recordFromCslJson(const QJsonObject &item)
{
    LiteratureRecord record;
    QStringList authors;
    QJsonArray names = item.value(QLatin1String("author")).toArray();
    if (names.isEmpty())
        names = item.value(QLatin1String("editor")).toArray();
    for (const QJsonValue &n : names) {
        const QString person = personFromCslName(n.toObject());
        if (!person.isEmpty())
            authors.append(person);
    }
    record[Field::Author] = authors.join(QStringLiteral(", "));
    record[Field::Title] = firstText(item, {"title", "title-short"});
    record[Field::Source] = firstText(item, {"container-title", "container-title-short", "journalAbbreviation"});
    record[Field::Year] = yearOf(item.value(QLatin1String("issued")));
    record[Field::Issue] = ReferenceParts::joinIssue(firstText(item, {"volume"}), firstText(item, {"issue"}));
    record[Field::Page] = firstText(item, {"page"});
    // Keywords apart by ";" as the record keeps them; a list apart by commas only is split there.
    const QJsonValue keywordValue = item.value(QLatin1String("keyword"));
    QStringList keywords;
    if (keywordValue.isArray()) {
        for (const QJsonValue &k : keywordValue.toArray())
            keywords.append(textOf(k));
    } else {
        const QString text = textOf(keywordValue);
        keywords = text.split(text.contains(u';') ? u';' : u',');
    }
    record[Field::Keywords] = ReferenceParts::joinKeywords(keywords);
    record[Field::Abstract] = firstText(item, {"abstract"});
    StorageParts storage;
    storage.pmid = firstText(item, {"PMID"});
    storage.doi = firstText(item, {"DOI"});
    storage.url = firstText(item, {"URL"});
    storage.note = firstText(item, {"note"});
    record[Field::Storage] = storage.join();
    return record;
}

} // namespace zitavo
