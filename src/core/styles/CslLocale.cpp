/*
 * Builds the merged locale of one language and answers questions about its terms and ordinals.
 * build() lays sources over each other from general to specific, first the installed files and
 * then the style's own elements, and apply() writes each over what lies beneath, so the order of
 * the calls decides which definition wins. The lookups then read the merged table, falling back
 * from form to form or to a gender-neutral term. Parsed locale files are shared by all locales
 * through a cache behind a mutex.
 */
#include "styles/CslLocale.h"

#include <QDir>
#include <QFile>
#include <QMutex>

namespace zitavo {

namespace {

// The lock is held while the file is read, so two threads asking for the same language do not
// parse it twice.
std::shared_ptr<const CslDocument> loadLocaleFile(const QString &lang)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const CslDocument>> cache;
    QMutexLocker lock(&mutex);
    const auto it = cache.constFind(lang);
    if (it != cache.constEnd())
        return *it;
    std::shared_ptr<CslDocument> doc;
    QFile file(QDir(CslLocale::localeFolder()).filePath(QStringLiteral("locales-%1.xml").arg(lang)));
    if (file.open(QIODevice::ReadOnly)) {
        doc = std::make_shared<CslDocument>();
        if (!doc->read(file.readAll(), file.fileName()) || doc->root()->tag != CslTag::Locale)
            doc.reset();
    }
    // A failed load is cached as null as well, so a missing file is looked for once and one
    // installed later is not noticed while the program runs. The key is the language alone, so a
    // changed folder does not affect languages already loaded.
    cache.insert(lang, doc);
    return doc;
}

// The full dialect a bare language stands for ("de" is "de-DE").
QString primaryDialect(const QString &lang)
{
    static const QHash<QString, QString> dialects = {
        {QStringLiteral("en"), QStringLiteral("en-US")}, {QStringLiteral("pt"), QStringLiteral("pt-PT")},
        {QStringLiteral("zh"), QStringLiteral("zh-CN")}, {QStringLiteral("de"), QStringLiteral("de-DE")},
        {QStringLiteral("fr"), QStringLiteral("fr-FR")}, {QStringLiteral("es"), QStringLiteral("es-ES")},
        {QStringLiteral("ja"), QStringLiteral("ja-JP")}, {QStringLiteral("ko"), QStringLiteral("ko-KR")},
        {QStringLiteral("sv"), QStringLiteral("sv-SE")}, {QStringLiteral("da"), QStringLiteral("da-DK")},
        {QStringLiteral("nb"), QStringLiteral("nb-NO")}, {QStringLiteral("nn"), QStringLiteral("nn-NO")},
        {QStringLiteral("el"), QStringLiteral("el-GR")}, {QStringLiteral("he"), QStringLiteral("he-IL")},
        {QStringLiteral("uk"), QStringLiteral("uk-UA")}, {QStringLiteral("vi"), QStringLiteral("vi-VN")},
        {QStringLiteral("fa"), QStringLiteral("fa-IR")}, {QStringLiteral("cs"), QStringLiteral("cs-CZ")},
        {QStringLiteral("et"), QStringLiteral("et-EE")}, {QStringLiteral("ca"), QStringLiteral("ca-AD")},
    };
    QString d = dialects.value(lang);
    if (!d.isEmpty())
        return d;
    // Languages outside the table repeat their code as the region: "it" gives "it-IT".
    return lang + u'-' + lang.toUpper();
}

// The loose match takes only a bare style language: "de" fits "de-AT", while "de-DE" does not. The
// exact match compares the whole tag.
bool langMatches(const QString &styleLang, const QString &lang, bool exact)
{
    if (exact)
        return styleLang == lang;
    return !styleLang.contains(u'-') && styleLang == lang.section(u'-', 0, 0);
}

} // namespace

QString CslLocale::localeFolder()
{
    const QString env = qEnvironmentVariable("ZITAVO_CSL_LOCALES");
    return env.isEmpty() ? QStringLiteral("/usr/share/citation-style-language/locales") : env;
}

std::shared_ptr<const CslLocale> CslLocale::build(const QString &requested,
                                                  const std::vector<const CslNode *> &styleLocales)
{
    auto locale = std::make_shared<CslLocale>();
    QString lang = requested.isEmpty() ? QStringLiteral("en-US") : requested;
    if (!lang.contains(u'-'))
        lang = primaryDialect(lang);
    locale->m_lang = lang;
    // General to specific, without repeats: "de-AT" gives en-US, de-DE, de-AT; "en-GB" gives
    // en-US, en-GB; "de" has already become de-DE and gives en-US, de-DE. A file that cannot be
    // loaded is skipped, and the layers beneath it show through.
    std::vector<QString> files = {QStringLiteral("en-US")};
    const QString primary = primaryDialect(lang.section(u'-', 0, 0));
    if (primary != files.back())
        files.push_back(primary);
    if (lang != files.back())
        files.push_back(lang);
    for (const QString &f : files) {
        if (auto doc = loadLocaleFile(f)) {
            // apply() keeps bare pointers to date nodes, so the locale holds on to the document
            // they belong to. Nodes from styleLocales get no such hold: the style's tree must
            // outlive the locale.
            locale->m_documents.push_back(doc);
            locale->apply(doc->root());
        }
    }
    for (const CslNode *l : styleLocales)
        if (!l->has(u"xml:lang"))
            locale->apply(l);
    // The loose pass runs first so that an element for "de-AT" overrides one for "de", whatever
    // their order in the style.
    for (const bool exact : {false, true})
        for (const CslNode *l : styleLocales)
            if (l->has(u"xml:lang") && langMatches(l->attr(u"xml:lang"), lang, exact))
                locale->apply(l);
    return locale;
}

// Merges one locale element over the current state. Options change only when their attribute is
// present, a date element replaces the earlier one of its kind as a whole, and terms are replaced
// one form at a time.
void CslLocale::apply(const CslNode *locale)
{
    for (const CslNode *k : locale->kids) {
        if (k->tag == CslTag::StyleOptions) {
            if (k->has(u"punctuation-in-quote"))
                m_punctuationInQuote = k->is(u"punctuation-in-quote", u"true");
            if (k->has(u"limit-day-ordinals-to-day-1"))
                m_limitDayOrdinals = k->is(u"limit-day-ordinals-to-day-1", u"true");
        } else if (k->tag == CslTag::Date) {
            (k->is(u"form", u"numeric") ? m_numericDate : m_textDate) = k;
        } else if (k->tag == CslTag::Terms) {
            // A locale that defines ordinals replaces all the ordinal suffixes beneath it.
            bool ordinals = false;
            for (const CslNode *t : k->kids)
                if (t->attr(u"name").startsWith(u"ordinal"))
                    ordinals = true;
            // Without this, an "ordinal-01" of "st" from en-US would survive under a locale that
            // defines only "ordinal" as ".", and 1 would give "1st" instead of "1.". Names such as
            // "long-ordinal-01" do not start with "ordinal" and stay.
            if (ordinals)
                for (auto it = m_terms.begin(); it != m_terms.end();)
                    it = it.key().startsWith(u"ordinal") ? m_terms.erase(it) : std::next(it);
            for (const CslNode *t : k->kids) {
                if (t->tag != CslTag::Term)
                    continue;
                Term term;
                term.form = t->attr(u"form", QStringLiteral("long"));
                term.genderForm = t->attr(u"gender-form");
                term.gender = t->attr(u"gender");
                term.match = t->attr(u"match");
                bool hasParts = false;
                for (const CslNode *p : t->kids) {
                    if (p->tag == CslTag::Single) {
                        term.single = p->text;
                        hasParts = true;
                    } else if (p->tag == CslTag::Multiple) {
                        term.multiple = p->text;
                        hasParts = true;
                    }
                }
                // A term with plain text uses it for both singular and plural.
                if (!hasParts)
                    term.single = term.multiple = t->text;
                std::vector<Term> &list = m_terms[t->attr(u"name")];
                bool replaced = false;
                // Form and gender form together identify an entry. Overriding the long form
                // therefore leaves an inherited short form in place.
                for (Term &old : list) {
                    if (old.form == term.form && old.genderForm == term.genderForm) {
                        old = term;
                        replaced = true;
                    }
                }
                if (!replaced)
                    list.push_back(term);
            }
        }
    }
}

// An exact gender form wins over a neutral one wherever it stands in the list. Null means that
// neither exists in this form; falling back to other forms is left to term().
const CslLocale::Term *CslLocale::find(const QString &name, const QString &form, const QString &genderForm) const
{
    const auto it = m_terms.constFind(name);
    if (it == m_terms.constEnd())
        return nullptr;
    const Term *neutral = nullptr;
    for (const Term &t : *it) {
        if (t.form != form)
            continue;
        if (t.genderForm == genderForm)
            return &t;
        if (t.genderForm.isEmpty())
            neutral = &t;
    }
    return neutral;
}

QString CslLocale::term(const QString &name, const QString &formIn, bool plural, bool *found) const
{
    QString form = formIn.isEmpty() ? QStringLiteral("long") : formIn;
    // Each round moves one step along the fallback chain, and every chain ends at "long", so the
    // loop ends. An unknown form goes straight to "long".
    for (;;) {
        if (const Term *t = find(name, form, QString())) {
            // found tells a term defined as empty from one not defined at all, since both return
            // an empty string.
            if (found)
                *found = true;
            return plural ? t->multiple : t->single;
        }
        if (form == u"verb-short")
            form = QStringLiteral("verb");
        else if (form == u"symbol")
            form = QStringLiteral("short");
        else if (form != u"long")
            form = QStringLiteral("long");
        else
            break;
    }
    if (found)
        *found = false;
    return QString();
}

// The gender is read from the neutral long form of the noun, and is empty if that is undefined or
// names none.
QString CslLocale::termGender(const QString &name) const
{
    const Term *t = find(name, QStringLiteral("long"), QString());
    return t ? t->gender : QString();
}

// With the English terms, 11 finds "ordinal-11" and gives "11th", while 21 has no entry of its own
// and takes "ordinal-01" for "21st". The sign is ignored when choosing the suffix but kept in the
// printed number.
QString CslLocale::ordinal(long long n, const QString &gender) const
{
    const long long a = n < 0 ? -n : n;
    const long long lastTwo = a % 100;
    const Term *t = nullptr;
    // ordinal-00..09 match the last digit, ordinal-10..99 the last two digits, unless told otherwise.
    if (const Term *two =
            find(QStringLiteral("ordinal-%1").arg(lastTwo, 2, 10, QLatin1Char('0')), QStringLiteral("long"), gender)) {
        // A whole-number term fits only the number itself: "ordinal-11" marked so applies to 11
        // but not to 111.
        if (two->match != u"whole-number" || a == lastTwo)
            t = two;
    }
    if (!t) {
        if (const Term *one = find(QStringLiteral("ordinal-%1").arg(a % 10, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("long"), gender)) {
            const QString m = one->match.isEmpty() ? QStringLiteral("last-digit") : one->match;
            // For 21, "ordinal-01" applies by last digit, but not if it is marked last-two-digits,
            // as those are 21, nor if marked whole-number. The plain "ordinal" term then takes
            // over.
            if (m == u"last-digit" || (m == u"last-two-digits" && lastTwo < 10) || (m == u"whole-number" && a < 10))
                t = one;
        }
    }
    if (!t)
        t = find(QStringLiteral("ordinal"), QStringLiteral("long"), gender);
    return QString::number(n) + (t ? t->single : QString());
}

QString CslLocale::longOrdinal(long long n, const QString &gender) const
{
    // Only 1 to 10 are looked up as words, 3 as "long-ordinal-03"; other numbers, and words the
    // locale lacks, come out as digits with a suffix.
    if (n >= 1 && n <= 10) {
        if (const Term *t =
                find(QStringLiteral("long-ordinal-%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("long"), gender))
            return t->single;
    }
    return ordinal(n, gender);
}

} // namespace zitavo
