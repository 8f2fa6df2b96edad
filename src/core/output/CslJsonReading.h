#pragma once

#include "library/LiteratureRecord.h"
#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace zitavo::CslJsonReading {

// The reading of a CSL-JSON item into a record, written once for any kind of parsed JSON value.
// A value type V offers what QJsonValue offers: isString(), isDouble(), isArray(), toString(),
// toDouble(), value(key) (undefined when missing or not an object), at(0), isEmptyArray() and
// forEach(f) over the elements of an array. Both Qt's parsed values and the import's own scanner
// go through it, so both give the same record for the same item.

// A CSL variable as text: numbers (volumes, issues, PMIDs are often written as numbers) too.
template <class V> QString textOf(const V &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers within the range of qint64 are written without a fraction; the bounds are
        // checked first, since converting a larger value is undefined.
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        if (d >= -kLimit && d < kLimit) {
            const qint64 n = qint64(d);
            if (double(n) == d)
                return QString::number(n);
        }
        return QString::number(d);
    }
    return QString();
}

template <class V> QString firstText(const V &item, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        QString v = textOf(item.value(QLatin1StringView(key)));
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

// "issued": {"date-parts": [[2019, 4]]}, {"literal": "2019"}, {"raw": "2019-04"} or a plain text.
template <class V> QString yearOf(const V &issued)
{
    if (issued.isString() || issued.isDouble())
        return ReferenceParts::year(textOf(issued));
    const V first = issued.value(QLatin1StringView("date-parts")).at(0);
    if (first.isArray() && !first.isEmptyArray()) {
        QString y = textOf(first.at(0));
        if (!y.isEmpty())
            return y;
    }
    for (const char *key : {"literal", "raw"}) {
        const QString text = textOf(issued.value(QLatin1StringView(key)));
        if (!text.isEmpty())
            return ReferenceParts::year(text);
    }
    return QString();
}

// A CSL name object as "Last, F.M."; a value that is no object gives an empty text.
template <class V> QString personOf(const V &name)
{
    const QString literal = textOf(name.value(QLatin1StringView("literal")));
    const QString family = textOf(name.value(QLatin1StringView("family")));
    if (family.isEmpty())
        return literal.isEmpty() ? textOf(name.value(QLatin1StringView("given"))) : literal;
    QString surname = family;
    const QString particle = textOf(name.value(QLatin1StringView("non-dropping-particle")));
    if (!particle.isEmpty())
        surname = particle + u' ' + surname;
    QString person = PersonName::fromParts(surname, textOf(name.value(QLatin1StringView("given"))));
    const QString dropping = textOf(name.value(QLatin1StringView("dropping-particle")));
    if (!dropping.isEmpty())
        person += (person.contains(u',') ? QStringLiteral(" ") : QStringLiteral(", ")) + dropping;
    const QString suffix = textOf(name.value(QLatin1StringView("suffix")));
    if (!suffix.isEmpty())
        person += u' ' + suffix;
    return person;
}

// The record of an item; the record number is left unassigned. Unknown variables are ignored.
template <class V> LiteratureRecord recordOf(const V &item)
{
    LiteratureRecord record;
    QStringList authors;
    V names = item.value(QLatin1StringView("author"));
    if (!names.isArray() || names.isEmptyArray())
        names = item.value(QLatin1StringView("editor"));
    names.forEach([&](const V &n) {
        const QString person = personOf(n);
        if (!person.isEmpty())
            authors.append(person);
    });
    record[Field::Author] = authors.join(QStringLiteral(", "));
    record[Field::Title] = firstText(item, {"title", "title-short"});
    record[Field::Source] = firstText(item, {"container-title", "container-title-short", "journalAbbreviation"});
    record[Field::Year] = yearOf(item.value(QLatin1StringView("issued")));
    record[Field::Issue] = ReferenceParts::joinIssue(firstText(item, {"volume"}), firstText(item, {"issue"}));
    record[Field::Page] = firstText(item, {"page"});
    // Keywords apart by ";" as the record keeps them; a list apart by commas only is split there.
    const V keywordValue = item.value(QLatin1StringView("keyword"));
    QStringList keywords;
    if (keywordValue.isArray()) {
        keywordValue.forEach([&](const V &k) { keywords.append(textOf(k)); });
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

} // namespace zitavo::CslJsonReading
