/*
 * Turns a record into one BibTeX @article entry. recordLines splits the authors, has nextKey make
 * a citation key from the first surname and the year, then gathers the fields that have text and
 * writes them out last. Names and titles are escaped for LaTeX before braces are put around them,
 * so that those braces stay markup. The keys handed out are remembered in the object, so all
 * records of one file must go through the same exporter to get distinct keys.
 */
#include "exchange/BibtexExport.h"

#include "exchange/LatexText.h"
#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

#include <QHash>

namespace zitavo {

namespace {
// Keys are kept to plain letters and digits, which every BibTeX program accepts.
QString keyText(const QString &text)
{
    // These letters do not decompose into a plain letter and a mark, so they need spellings of
    // their own.
    static const QHash<QChar, QString> letters{
        {u'ß', "ss"}, {u'æ', "ae"}, {u'Æ', "AE"}, {u'ø', "o"}, {u'Ø', "O"},  {u'œ', "oe"}, {u'Œ', "OE"},
        {u'ł', "l"},  {u'Ł', "L"},  {u'đ', "d"},  {u'Đ', "D"}, {u'þ', "th"}, {u'Þ', "Th"}, {u'ı', "i"},
    };
    QString key;
    // Decomposing splits "ü" into "u" and a mark; the mark is not in the table and adds nothing,
    // so "Müller" gives "Muller".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            key += c;
        else
            key += letters.value(c);
    }
    return key;
}

// a, b, ..., z, aa, ab, ...
QString suffix(int n)
{
    QString s;
    // No letter stands for zero, hence n - 1: 26 gives "z", 27 gives "aa", and 0 gives an empty
    // text.
    for (; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'a' + (n - 1) % 26));
    return s;
}

QString braced(const QString &name)
{
    return u'{' + name + u'}';
}

// Words with a capital after their first letter (DNA, mRNA, McDonald, pH) are braced, so that
// styles which change the case of titles leave them as they are.
QString protectCapitals(const QString &escaped)
{
    QStringList words = escaped.split(u' ');
    for (QString &word : words) {
        bool inner = false;
        // A capital right after a backslash is part of a LaTeX command, not of the word's own
        // spelling.
        for (qsizetype i = 1; i < word.size() && !inner; ++i)
            inner = word.at(i).isUpper() && word.at(i - 1) != u'\\';
        if (inner && !word.startsWith(u'\\'))
            word = braced(word);
    }
    return words.join(u' ');
}
} // namespace

QString BibtexExport::nextKey(const QString &surname, const QString &year)
{
    QString base = keyText(surname);
    if (base.isEmpty())
        base = QStringLiteral("ref");
    const QString y = ReferenceParts::year(year);
    if (y.size() == 4 && y.at(0).isDigit())
        base += y;
    // Only hashes of the keys are kept. Two keys that share a hash merely cost a needless suffix,
    // never a duplicate key. The fixed seed keeps the hashes comparable.
    const size_t baseHash = qHash(base, 0);
    QString key = base;
    if (m_used.count(baseHash)) {
        // The count is kept for each base, so many records of one author and year do not try every
        // suffix again. The loop still tests each key, since another base may have taken it: after
        // "Smitha" and "Smith", a second "Smith" becomes "Smithb".
        int &n = m_nextSuffix[baseHash];
        do
            key = base + suffix(++n);
        while (m_used.count(qHash(key, 0)));
    }
    m_used.insert(qHash(key, 0));
    return key;
}

void BibtexExport::recordLines(const LiteratureRecord &record, QStringList &lines)
{
    const QList<PersonName::Parts> people = PersonName::split(ReferenceParts::oneLine(record[Field::Author]));
    QStringList names;
    for (const PersonName::Parts &p : people) {
        // BibTeX's own word for a shortened author list, which styles print as "et al."
        if (p.surname == u"et al.") {
            names.append(QStringLiteral("others"));
            continue;
        }
        QString surname = LatexText::escape(p.surname);
        // A name that stands alone, or holds the word "and", is kept whole by braces.
        if (p.initials.isEmpty() || surname.split(u' ').contains(QStringLiteral("and"), Qt::CaseInsensitive))
            surname = braced(surname);
        names.append(p.initials.isEmpty() ? surname : surname + QStringLiteral(", ") + LatexText::escape(p.initials));
    }
    lines.append(QStringLiteral("@article{%1,")
                     .arg(nextKey(people.isEmpty() ? QString() : people.first().surname, record[Field::Year])));
    QStringList fields;
    // With escaped set, the value goes in as it is; escaping it again would spoil its commands and
    // braces.
    auto add = [&fields](const char *name, const QString &value, bool escaped = false) {
        if (!value.trimmed().isEmpty())
            fields.append(QStringLiteral("  %1 = {%2}")
                              .arg(QLatin1String(name), escaped ? value : LatexText::escape(value.trimmed())));
    };
    add("title", protectCapitals(LatexText::escape(ReferenceParts::oneLine(record[Field::Title]).trimmed())), true);
    add("author", names.join(QStringLiteral(" and ")), true);
    add("journal", record[Field::Source]);
    add("year", record[Field::Year]);
    QString volume, number, first, last;
    ReferenceParts::splitIssue(record[Field::Issue], volume, number);
    add("volume", volume);
    add("number", number);
    ReferenceParts::splitPages(record[Field::Page], first, last);
    add("pages",
        last.isEmpty() ? LatexText::escape(first)
                       : LatexText::escape(first) + QStringLiteral("--") +
                             LatexText::escape(ReferenceParts::fullLastPage(first, last)),
        true);
    const QStringList keywords = ReferenceParts::splitKeywords(ReferenceParts::oneLine(record[Field::Keywords]));
    // Readers split at commas when there is no semicolon: a single keyword with a comma gets one.
    QString keywordText = ReferenceParts::joinKeywords(keywords);
    // "Liver, fatty" is written as "Liver, fatty;" and so stays one keyword.
    if (keywords.size() == 1 && keywordText.contains(u','))
        keywordText += u';';
    add("keywords", keywordText);
    add("abstract", record[Field::Abstract]);
    const StorageParts storage = StorageParts::parse(ReferenceParts::oneLine(record[Field::Storage]));
    // Identifiers are read back verbatim: only braces would break the value.
    auto bare = [](QString v) { return v.remove(u'{').remove(u'}'); };
    add("doi", bare(storage.doi), true);
    add("pmid", bare(storage.pmid), true);
    add("url", bare(storage.url), true);
    add("note", storage.note);
    // Commas stand between fields, so the last one gets none; this is why the fields were
    // collected first.
    for (qsizetype i = 0; i < fields.size(); ++i)
        lines.append(fields.at(i) + (i + 1 < fields.size() ? QStringLiteral(",") : QString()));
    lines.append(QStringLiteral("}"));
    lines.append(QString());
}

} // namespace zitavo
