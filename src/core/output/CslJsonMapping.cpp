#include "output/CslJsonMapping.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

#include <QJsonArray>

namespace zitavo {

namespace {
void putText(QJsonObject &item, const char *key, const QString &value)
{
    const QString v = value.trimmed();
    if (!v.isEmpty())
        item.insert(QLatin1String(key), v);
}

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

QJsonObject cslNameFromPerson(const QString &surname, const QString &initials)
{
    QJsonObject name;
    if (initials.isEmpty()) {
        // A name without initials is a body ("World Health Organization") or a lone surname.
        if (surname.contains(u' ') || PersonName::isCorporate(surname))
            name.insert(QStringLiteral("literal"), surname);
        else
            name.insert(QStringLiteral("family"), surname);
        return name;
    }
    QStringList surnameWords = surname.split(u' ', Qt::SkipEmptyParts);
    QStringList leading;
    while (surnameWords.size() > 1 && PersonName::isParticle(surnameWords.first()))
        leading.append(surnameWords.takeFirst());
    QStringList givenWords = initials.split(u' ', Qt::SkipEmptyParts);
    QString suffix;
    if (givenWords.size() > 1 && PersonName::isSuffix(givenWords.last()))
        suffix = givenWords.takeLast();
    const QString given = givenWords.join(u' ');
    const QString dropping = PersonName::trailingParticles(given);
    name.insert(QStringLiteral("family"), surnameWords.join(u' '));
    name.insert(QStringLiteral("given"), given.left(given.size() - dropping.size()).trimmed());
    if (!leading.isEmpty())
        name.insert(QStringLiteral("non-dropping-particle"), leading.join(u' '));
    if (!dropping.isEmpty())
        name.insert(QStringLiteral("dropping-particle"), dropping);
    if (!suffix.isEmpty())
        name.insert(QStringLiteral("suffix"), suffix);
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

QJsonObject recordToCslJson(const LiteratureRecord &record)
{
    QJsonObject item;
    item.insert(QStringLiteral("id"), QString::number(record.pnum));
    item.insert(QStringLiteral("type"), QStringLiteral("article-journal"));
    QJsonArray authors;
    for (const PersonName::Parts &p : PersonName::split(ReferenceParts::oneLine(record[Field::Author])))
        authors.append(cslNameFromPerson(p.surname, p.initials));
    if (!authors.isEmpty())
        item.insert(QStringLiteral("author"), authors);
    putText(item, "title", record[Field::Title]);
    putText(item, "container-title", record[Field::Source]);
    if (!record[Field::Year].trimmed().isEmpty())
        item.insert(QStringLiteral("issued"), issuedOf(record[Field::Year]));
    QString volume, number;
    ReferenceParts::splitIssue(record[Field::Issue].trimmed(), volume, number);
    putText(item, "volume", volume);
    putText(item, "issue", number);
    putText(item, "page", record[Field::Page]);
    // Keywords come back split at commas when there is no semicolon: a single keyword with a
    // comma gets one.
    QString keywords = ReferenceParts::joinKeywords(ReferenceParts::splitKeywords(record[Field::Keywords]));
    if (!keywords.contains(u';') && keywords.contains(u','))
        keywords += u';';
    putText(item, "keyword", keywords);
    putText(item, "abstract", record[Field::Abstract]);
    const StorageParts storage = StorageParts::parse(record[Field::Storage]);
    putText(item, "PMID", storage.pmid);
    putText(item, "DOI", storage.doi);
    putText(item, "URL", storage.url);
    putText(item, "note", storage.note);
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
