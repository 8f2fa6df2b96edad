/*
 * Turns a CSL-JSON object, or values handed over one at a time, into a bibliography item held as
 * an id, a type and three lists: strings, names and dates. The JSON constructor sorts each key by
 * its name and the kind of its value, sends name objects through parseName and dates through
 * parsePoint or parseRaw, and keeps other scalars as strings. Empty strings and dates with neither
 * year nor literal are not stored, so the readers can take presence as having a value. Names and
 * dates are read back as pointers into the item's own lists, so a later set call can leave such a
 * pointer stale.
 */
#include "styles/CslItem.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

namespace zitavo {

namespace {

// Null, arrays, objects and false all give an empty string. The flags in parseName and the circa
// check rely on that: a non-empty text there counts as set.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers go through qint64 because printing the double keeps six significant
        // digits: 1234567 would come out as 1.23457e+06.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QString();
    return QString();
}

// A number loses its fraction and text may be padded, so " 05 " gives 5. Text that is no whole
// number gives 0, which the date code takes as not given.
int jsonInt(const QJsonValue &v)
{
    if (v.isDouble())
        return int(v.toDouble());
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Lower-case words before the family name ("van der", "de") that the data left inside it.
void splitParticles(CslName &n)
{
    // A particle the data already set apart wins; the family name then stays as it is.
    if (!n.nonDroppingParticle.isEmpty() || n.family.isEmpty())
        return;
    // Quotes round the family name keep it whole: they are stripped and no particle is looked for.
    if (n.family.startsWith(u'"') && n.family.endsWith(u'"') && n.family.size() > 1) {
        n.family = n.family.mid(1, n.family.size() - 2);
        return;
    }
    // cut is the space after the last particle found, i the start of the next word. "van der Berg"
    // sets cut to 3, then 7, and ends as "van der" and "Berg". A word counts only when a space
    // follows it, so "de la" gives "de" and leaves "la" as the family name.
    qsizetype i = 0;
    qsizetype cut = -1;
    while (i < n.family.size()) {
        const qsizetype sp = n.family.indexOf(u' ', i);
        if (sp < 0)
            break;
        const QString word = n.family.mid(i, sp - i);
        // Lets the "'t" of "'t Hooft" pass as a particle, though its first character is no
        // lower-case letter.
        const bool apostrophed =
            word.size() > 1 && (word.at(0) == u'\'' || word.at(0) == u'\u2019') && word.at(1).isLower();
        // A leading or doubled space makes an empty word; testing for it first keeps at(0) within
        // the string.
        if (word.isEmpty() || !(word.at(0).isLower() || apostrophed))
            break;
        cut = sp;
        i = sp + 1;
    }
    if (cut < 0) {
        // d'Alembert, l'Hospital: a short lower-case particle glued with an apostrophe
        qsizetype k = 0;
        // The scan stops after four letters, so that k of 4 means too long for a particle.
        while (k < n.family.size() && k < 4 && n.family.at(k).isLower() && n.family.at(k).unicode() < 0x80)
            ++k;
        // The apostrophe stays with the particle: "d'Alembert" becomes "d'" and "Alembert".
        // "O'Brien" starts with a capital, so k is 0 and it stays whole. Something must follow the
        // apostrophe, or the family name would end up empty.
        if (k >= 1 && k <= 3 && k + 1 < n.family.size() && (n.family.at(k) == u'\'' || n.family.at(k) == u'\u2019')) {
            n.nonDroppingParticle = n.family.left(k + 1);
            n.family = n.family.mid(k + 1);
        }
        return;
    }
    n.nonDroppingParticle = n.family.left(cut);
    n.family = n.family.mid(cut + 1);
}

// The suffix has to go first: in "Ludwig van, Jr." the capital of "Jr." would otherwise stop the
// search for trailing particles before it reached "van".
void splitGiven(CslName &n)
{
    if (n.given.isEmpty())
        return;
    // "John, Jr." keeps the suffix in its own part
    const qsizetype comma = n.given.indexOf(u',');
    // A comma at the very start is not a suffix mark, and a suffix given by the data is kept, in
    // which case the comma stays in the given name.
    if (comma > 0 && n.suffix.isEmpty()) {
        QString suffix = n.given.mid(comma + 1).trimmed();
        // An exclamation mark after the comma sets commaSuffix and is dropped: "John, !Jr." gives
        // the suffix "Jr." with the flag on.
        if (suffix.startsWith(u'!')) {
            suffix = suffix.mid(1).trimmed();
            n.commaSuffix = true;
        }
        n.suffix = suffix;
        n.given = n.given.left(comma).trimmed();
    }
    if (n.droppingParticle.isEmpty()) {
        // trailing lower-case words of the given name are dropping particles ("Ludwig van")
        const QStringList words = n.given.split(u' ', Qt::SkipEmptyParts);
        int k = int(words.size());
        // Walks back from the end but never past the first word, so a given name written wholly in
        // lower case keeps that word. Splitting with SkipEmptyParts makes at(0) valid for every
        // word.
        while (k > 1 && words.at(k - 1).at(0).isLower())
            --k;
        if (k < words.size() && k > 0) {
            n.droppingParticle = words.mid(k).join(u' ');
            n.given = words.mid(0, k).join(u' ');
        }
    }
}

CslName parseName(const QJsonObject &o)
{
    CslName n;
    n.family = o.value(QLatin1String("family")).toString();
    n.given = o.value(QLatin1String("given")).toString();
    n.literal = o.value(QLatin1String("literal")).toString();
    n.droppingParticle = o.value(QLatin1String("dropping-particle")).toString();
    n.nonDroppingParticle = o.value(QLatin1String("non-dropping-particle")).toString();
    n.suffix = o.value(QLatin1String("suffix")).toString();
    n.commaSuffix = !jsonText(o.value(QLatin1String("comma-suffix"))).isEmpty();
    n.staticOrdering = !jsonText(o.value(QLatin1String("static-ordering"))).isEmpty();
    // An institution with just a family name becomes a literal, which also makes parseNameParts
    // leave it alone.
    if (n.literal.isEmpty() && n.given.isEmpty() && !o.contains(QLatin1String("given")) && !n.family.isEmpty() &&
        n.nonDroppingParticle.isEmpty() && o.value(QLatin1String("isInstitution")).toBool())
        n.literal = n.family, n.family.clear();
    // Parts are split unless the data says "parse-names": false; a missing key means yes.
    const bool parse = !o.contains(QLatin1String("parse-names")) ||
                       !jsonText(o.value(QLatin1String("parse-names"))).isEmpty() ||
                       o.value(QLatin1String("parse-names")).toString() == u"true";
    if (parse)
        CslItem::parseNameParts(n);
    return n;
}

// Reads year, month and day in that order; parts that are absent stay 0. hasYear is set only when
// the year reads as a whole number, so an empty year is told apart from year 0.
CslDate::Point parsePoint(const QJsonArray &parts)
{
    CslDate::Point p;
    if (parts.size() > 0) {
        const QString y = jsonText(parts.at(0)).trimmed();
        bool ok = false;
        p.year = y.toInt(&ok);
        p.hasYear = ok;
    }
    if (parts.size() > 1)
        p.month = jsonInt(parts.at(1));
    if (parts.size() > 2)
        p.day = jsonInt(parts.at(2));
    // Seasons can sit in the month's place: 13 to 16 and 21 to 24 both map to 1 to 4, so 14 and 22
    // each give season 2. Month and season are never both set here, and other values outside 1 to
    // 12 give no month.
    if (p.month > 12 && p.month <= 16) {
        p.season = p.month - 12;
        p.month = 0;
    } else if (p.month >= 21 && p.month <= 24) {
        p.season = p.month - 20;
        p.month = 0;
    } else if (p.month < 0 || p.month > 16) {
        p.month = 0;
    }
    // Only the range is checked, not the length of the month.
    if (p.day < 0 || p.day > 31)
        p.day = 0;
    return p;
}

// Dates written as text: "2000", "2000-05-03", "2000-05/2001-06", "May 2000".
bool parseRaw(const QString &rawIn, CslDate &d)
{
    static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    static const QStringList seasons = {"spr", "sum", "fal", "win"};
    const QString raw = rawIn.trimmed();
    // Reads one date into p. It writes to p only once all words are understood, so a failure
    // leaves the point untouched.
    auto point = [&](const QString &s, CslDate::Point &p) {
        static const QRegularExpression separators(QStringLiteral("[-/ .,]+"));
        const QStringList nums = s.split(separators, Qt::SkipEmptyParts);
        int month = 0, season = 0;
        std::vector<int> values;
        for (const QString &w : nums) {
            bool ok = false;
            const int v = w.toInt(&ok);
            if (ok) {
                values.push_back(v);
                continue;
            }
            // Three letters decide, whatever the case: "September" is looked up as "sep", "Spring"
            // as "spr". An unknown word fails the whole date, and the constructor then keeps the
            // text as a literal.
            const QString l = w.left(3).toLower();
            if (months.contains(l))
                month = int(months.indexOf(l)) + 1;
            else if (seasons.contains(l))
                season = int(seasons.indexOf(l)) + 1;
            else
                return false;
        }
        if (values.empty())
            return false;
        if (month || season) {
            // "May 3 2000" or "3 May 2000"
            p.year = values.back();
            if (values.size() > 1)
                p.day = values.front();
            p.month = month;
            p.season = season;
        } else {
            // Without a month name the first number decides the order. Above 31 it can only be a
            // year, so "2000-05-03" reads year, month, day; otherwise "5/3/2000" reads month, day,
            // year. A lone number is the year however small.
            if (values.front() > 31 || values.size() == 1) {
                p.year = values[0];
                if (values.size() > 1)
                    p.month = values[1];
                if (values.size() > 2)
                    p.day = values[2];
            } else {
                p.year = values.back();
                if (values.size() > 1)
                    p.month = values[0];
                if (values.size() > 2)
                    p.day = values[1];
            }
        }
        p.hasYear = true;
        if (p.month > 12)
            p.month = 0;
        return true;
    };
    // A slash normally parts the two ends of a range, so a date such as 5/3/2000 has to be
    // recognised first and kept in one piece.
    static const QRegularExpression usDate(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    const QStringList halves = raw.contains(u'/') && !raw.contains(usDate) ? raw.split(u'/') : QStringList{raw};
    if (!point(halves.at(0), d.from))
        return false;
    // An unreadable second half does not fail the date: the first half stands alone and range
    // stays false.
    if (halves.size() > 1 && point(halves.at(1), d.to))
        d.range = true;
    return true;
}

// Names that make the constructor treat an array as a list of people. The set is built once, on
// first use.
const QSet<QString> &nameVariables()
{
    static const QSet<QString> s = {"author",
                                    "chair",
                                    "collection-editor",
                                    "compiler",
                                    "composer",
                                    "container-author",
                                    "contributor",
                                    "curator",
                                    "director",
                                    "editor",
                                    "editorial-director",
                                    "editortranslator",
                                    "executive-producer",
                                    "guest",
                                    "host",
                                    "illustrator",
                                    "interviewer",
                                    "narrator",
                                    "organizer",
                                    "original-author",
                                    "performer",
                                    "producer",
                                    "recipient",
                                    "reviewed-author",
                                    "script-writer",
                                    "series-creator",
                                    "translator"};
    return s;
}

const QSet<QString> &dateVariables()
{
    static const QSet<QString> s = {"accessed",      "available-date", "event-date",  "issued",
                                    "original-date", "submitted",      "locator-date"};
    return s;
}

} // namespace

bool CslItem::isNameVariable(const QString &variable)
{
    return nameVariables().contains(variable);
}
bool CslItem::isDateVariable(const QString &variable)
{
    return dateVariables().contains(variable);
}

CslItem::CslItem(const QJsonObject &json)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        // A name variable that is not an array falls through to the last branch and is kept as a
        // string if it has a text form.
        if (v.isArray() && isNameVariable(key)) {
            std::vector<CslName> list;
            for (const auto &n : v.toArray())
                if (n.isObject())
                    list.push_back(parseName(n.toObject()));
            m_names.insert(key, std::move(list));
        } else if (isDateVariable(key)) {
            CslDate d;
            if (v.isObject()) {
                const QJsonObject o = v.toObject();
                const QJsonArray parts = o.value(QLatin1String("date-parts")).toArray();
                // date-parts win over raw text. A second entry makes a range only when it has a
                // year, and entries after the second are not read.
                if (!parts.isEmpty() && parts.at(0).isArray() && !parts.at(0).toArray().isEmpty()) {
                    d.from = parsePoint(parts.at(0).toArray());
                    if (parts.size() > 1 && parts.at(1).isArray() && !parts.at(1).toArray().isEmpty()) {
                        d.to = parsePoint(parts.at(1).toArray());
                        d.range = d.to.hasYear;
                    }
                } else if (o.contains(QLatin1String("raw"))) {
                    if (!parseRaw(o.value(QLatin1String("raw")).toString(), d))
                        d.literal = o.value(QLatin1String("raw")).toString();
                }
                // An explicit literal replaces one taken over from unreadable raw text, and it may
                // stand beside a parsed date.
                if (o.contains(QLatin1String("literal")))
                    d.literal = o.value(QLatin1String("literal")).toString();
                const QJsonValue season = o.value(QLatin1String("season"));
                // A season from the date parts is kept; the separate key only fills a gap. Here 1
                // to 4 and 13 to 16 are accepted, so 15 gives season 3. Other text, such as
                // "Michaelmas", becomes the literal only if the date has neither a year nor a
                // literal yet.
                if (!season.isUndefined() && !d.from.season) {
                    const int s = jsonInt(season);
                    if (s >= 1 && s <= 4)
                        d.from.season = s;
                    else if (s >= 13 && s <= 16)
                        d.from.season = s - 12;
                    else if (!jsonText(season).isEmpty())
                        d.literal = d.literal.isEmpty() && !d.from.hasYear ? jsonText(season) : d.literal;
                }
                // true, a non-zero number or a text counts as uncertain; false, 0, "0" and an
                // empty string do not.
                const QJsonValue circa = o.value(QLatin1String("circa"));
                d.circa = !circa.isUndefined() && !jsonText(circa).isEmpty() && jsonText(circa) != u"0";
            } else if (v.isString()) {
                if (!parseRaw(v.toString(), d))
                    d.literal = v.toString();
            }
            // A date with only a season, and neither year nor literal, is dropped here.
            if (d.valid())
                m_dates.insert(key, d);
        } else if (key == u"id") {
            m_id = jsonText(v);
        } else if (key == u"type") {
            m_type = v.toString();
        } else {
            // Numbers are stored as text, so a volume of 12 reads back as "12"; null, false,
            // arrays and objects leave no entry.
            const QString text = jsonText(v);
            if (!text.isEmpty())
                m_strings.insert(key, text);
        }
    }
    // the short forms travel under two names in CSL-JSON
    if (!m_strings.contains(QStringLiteral("title-short")) && m_strings.contains(QStringLiteral("shortTitle")))
        m_strings.insert(QStringLiteral("title-short"), m_strings.value(QStringLiteral("shortTitle")));
    // Both copies wait until the loop is over, when either spelling may have been seen. An
    // explicit short form wins, and the alternative key stays readable too.
    if (!m_strings.contains(QStringLiteral("container-title-short")) &&
        m_strings.contains(QStringLiteral("journalAbbreviation")))
        m_strings.insert(QStringLiteral("container-title-short"),
                         m_strings.value(QStringLiteral("journalAbbreviation")));
}

// Works in place. A literal name is left untouched, since it has no parts to split.
void CslItem::parseNameParts(CslName &name)
{
    if (!name.literal.isEmpty())
        return;
    splitParticles(name);
    splitGiven(name);
}

// Empty text is ignored rather than stored, so it does not clear a value set earlier.
void CslItem::setValue(const QString &variable, const QString &text)
{
    if (text.isEmpty())
        return;
    if (m_strings.isEmpty())
        m_strings.reserve(12); // what a journal article holds: no regrowth while it is filled
    m_strings.insert(variable, text);
}

// Stores the names as given; a caller who wants particles and suffixes split runs parseNameParts
// on them first. An empty list replaces an earlier one and then reads as absent.
void CslItem::setNames(const QString &variable, std::vector<CslName> names)
{
    m_names.insert(variable, std::move(names));
}

// As with setValue, a date without content leaves an earlier one in place.
void CslItem::setDate(const QString &variable, const CslDate &date)
{
    if (date.valid())
        m_dates.insert(variable, date);
}

QString CslItem::dump() const
{
    // the variables in the order of their names: hashes keep none
    QStringList lines{QStringLiteral("id=") + m_id, QStringLiteral("type=") + m_type};
    // Sorting makes the text independent of the order in which the variables were filled. Names
    // within one variable keep their order, because that order carries meaning.
    QStringList keys = m_strings.keys();
    keys.sort();
    for (const QString &k : keys)
        lines << k + u'=' + m_strings.value(k);
    keys = m_names.keys();
    keys.sort();
    for (const QString &k : keys)
        for (const CslName &n : *m_names.find(k))
            lines << k + QStringLiteral(": ") +
                         QStringList{n.family,
                                     n.given,
                                     n.droppingParticle,
                                     n.nonDroppingParticle,
                                     n.suffix,
                                     n.literal,
                                     QString::number(n.commaSuffix),
                                     QString::number(n.staticOrdering)}
                             .join(u'|');
    keys = m_dates.keys();
    keys.sort();
    for (const QString &k : keys) {
        const CslDate &d = *m_dates.find(k);
        // The key and the literal are joined on outside arg(), so a percent sign in them is not
        // taken for a placeholder.
        lines << k +
                     QStringLiteral(": %1-%2-%3/%4 %5 %6-%7-%8 r%9 c%10 ")
                         .arg(d.from.year)
                         .arg(d.from.month)
                         .arg(d.from.day)
                         .arg(d.from.season)
                         .arg(d.from.hasYear)
                         .arg(d.to.year)
                         .arg(d.to.month)
                         .arg(d.to.day)
                         .arg(d.range)
                         .arg(d.circa) +
                     d.literal;
    }
    return lines.join(u'\n');
}

// Strings and dates are stored only when they hold something, so finding them is enough; a name
// list can be empty and needs the extra test. The id and type have their own accessors and are not
// looked up here.
bool CslItem::has(QStringView variable) const
{
    if (m_strings.contains(variable) || m_dates.contains(variable))
        return true;
    const auto *names = m_names.find(variable);
    return names && !names->empty();
}

// A non-null result has at least one name, so callers may read the first without checking.
const std::vector<CslName> *CslItem::names(QStringView variable) const
{
    const auto *names = m_names.find(variable);
    return !names || names->empty() ? nullptr : names;
}

// Null when the variable is absent; a date that is returned has a year or a literal.
const CslDate *CslItem::date(QStringView variable) const
{
    return m_dates.find(variable);
}

} // namespace zitavo
