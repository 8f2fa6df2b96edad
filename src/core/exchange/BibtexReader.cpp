/*
 * Turns BibTeX text that arrives line by line into records for the sink. addLine and scan only
 * find where an entry ends and keep their state in members between lines; closeEntry then gives
 * the gathered text to EntryParser, which splits it into type, key and raw fields. Macros and the
 * fields of possible parents are remembered, so what an entry gives can depend on those read
 * before it. recordOf comes last and maps the raw fields to a record. finish must follow the last
 * line, or entries still waiting for a parent are not stored.
 */
#include "exchange/BibtexReader.h"

#include "exchange/ExchangeMessages.h"
#include "exchange/LatexText.h"
#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"
#include "base/UserPort.h"

#include <algorithm>
#include <optional>

namespace zitavo {

namespace {
bool isNameChar(QChar c)
{
    return !c.isSpace() && !QStringView(u"\"#%'(),={}").contains(c);
}

const QHash<QString, QString> &monthMacros()
{
    static const QHash<QString, QString> months{
        {"jan", "January"},   {"feb", "February"}, {"mar", "March"},    {"apr", "April"},
        {"may", "May"},       {"jun", "June"},     {"jul", "July"},     {"aug", "August"},
        {"sep", "September"}, {"oct", "October"},  {"nov", "November"}, {"dec", "December"},
    };
    return months;
}

// Parses the text of one whole entry, from its "@" to its closer.
class EntryParser {
public:
    // Keeps references only, so text and macros must stay unchanged until parse has returned.
    // type, key and fields are copies and remain valid after closeEntry clears the text.
    EntryParser(const QString &text, const QHash<QString, QString> &macros) : m_text(text), m_macros(macros) {}

    // Reads from left to right and returns false at the first thing that does not fit. fields may
    // then hold part of the entry, so the caller must not use them.
    bool parse()
    {
        skipSpace();
        if (!take(u'@'))
            return false;
        skipSpace();
        type = name().toLower();
        skipSpace();
        if (type == u"comment")
            return true;
        if (atEnd())
            return false;
        const QChar opener = m_text.at(m_pos++);
        if (opener != u'{' && opener != u'(')
            return false;
        m_closer = opener == u'{' ? u'}' : u')';
        if (type == u"preamble")
            return true;
        // The one macro comes back through fields: @string{abc = "A Journal"} gives abc with the
        // value A Journal, which closeEntry merges into the macros.
        if (type == u"string") {
            skipSpace();
            const QString macro = name().toLower();
            skipSpace();
            if (macro.isEmpty() || !take(u'='))
                return false;
            const std::optional<QString> v = value();
            if (!v)
                return false;
            fields.insert(macro, *v);
            skipSpace();
            // A comma before the closer is optional, so the result is not checked.
            take(u',');
            skipSpace();
            return take(m_closer);
        }
        // The key runs to the first comma; an entry may also close right after it.
        const qsizetype keyStart = m_pos;
        while (!atEnd() && m_text.at(m_pos) != u',' && m_text.at(m_pos) != m_closer)
            ++m_pos;
        key = m_text.mid(keyStart, m_pos - keyStart).trimmed();
        if (atEnd())
            return false;
        if (take(m_closer))
            return true;
        // The loop above stopped at a comma or the closer, and the closer is ruled out by now, so
        // this steps over the comma.
        ++m_pos;
        for (;;) {
            skipSpace();
            if (take(m_closer))
                return true;
            const QString field = name().toLower();
            skipSpace();
            if (field.isEmpty() || !take(u'='))
                return false;
            const std::optional<QString> v = value();
            if (!v)
                return false;
            // A field given twice keeps its last value, as insert replaces.
            fields.insert(field, *v);
            skipSpace();
            if (take(m_closer))
                return true;
            if (!take(u','))
                return false;
        }
    }

    QString type;
    QString key;
    QHash<QString, QString> fields;

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipSpace()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    // Moves on only when the character matches, so callers can try several characters at the same
    // place.
    bool take(QChar c)
    {
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }
    QString name()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    // Parts joined by "#": braced or quoted texts (inner braces kept), numbers, macro names.
    std::optional<QString> value()
    {
        QString result;
        for (;;) {
            skipSpace();
            if (atEnd())
                return std::nullopt;
            const QChar c = m_text.at(m_pos);
            if (c == u'{' || c == u'"') {
                const std::optional<QString> part = delimited(c == u'{' ? u'}' : u'"');
                if (!part)
                    return std::nullopt;
                result += *part;
            } else {
                const QString word = name();
                if (word.isEmpty())
                    return std::nullopt;
                // A word that begins with a digit is taken as written. Others are macros, the
                // file's own before the months: jan # " 5" gives "January 5". An unknown name adds
                // nothing and does not fail the entry.
                const QString key = word.toLower();
                if (word.at(0).isDigit())
                    result += word;
                else if (m_macros.contains(key))
                    result += m_macros.value(key);
                else
                    result += monthMacros().value(key);
            }
            skipSpace();
            if (!take(u'#'))
                return result;
        }
    }
    // Returns the text up to the matching end and moves past it, or nothing when it is unclosed.
    // For {a {B} c} the depth goes to 1 and back to 0 around B, so the second "}" is the end and
    // the result is "a {B} c".
    std::optional<QString> delimited(QChar end)
    {
        ++m_pos;
        const qsizetype start = m_pos;
        int depth = 0;
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            // Braces count whether escaped or not, as in every BibTeX program; an escaped
            // quote is let through in quoted values.
            if (end == u'"' && c == u'\\' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'"') {
                m_pos += 2;
                continue;
            }
            // Tested before the braces are counted, since the end of a braced value is itself a
            // "}" and would otherwise take the depth below 0.
            if (depth == 0 && c == end) {
                const QString part = m_text.mid(start, m_pos - start);
                ++m_pos;
                return part;
            }
            if (c == u'{')
                ++depth;
            else if (c == u'}' && --depth < 0)
                return std::nullopt;
            ++m_pos;
        }
        return std::nullopt;
    }

    const QString &m_text;
    const QHash<QString, QString> &m_macros;
    qsizetype m_pos = 0;
    QChar m_closer;
};

// Splits at the separator where the braces are balanced; with words, only where it stands
// alone between blanks (" and ").
QStringList splitTopLevel(const QString &text, QChar separator)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The character after a backslash is skipped, so an escaped brace or separator neither
        // counts nor splits.
        if (c == u'\\') {
            ++i;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            --depth;
        } else if (depth == 0 && c == separator) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so there is at least one part and personName can use the
    // first without a check.
    parts.append(text.mid(start));
    return parts;
}

// Joins the words between one top-level "and" and the next. "Doe, J. and {Research and Training
// Group}" gives two names, as the braces make the group one word. Line breaks count as blanks
// through simplified().
QStringList splitAuthors(const QString &text)
{
    QStringList names;
    QString current;
    for (const QString &word : splitTopLevel(text.simplified(), u' ')) {
        if (word.compare(u"and", Qt::CaseInsensitive) == 0) {
            names.append(current);
            current.clear();
        } else {
            current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
    }
    names.append(current);
    // A leading, trailing or repeated "and" leaves empty names. recordOf needs an empty list here
    // to fall back to the editors.
    names.removeIf([](const QString &n) { return n.trimmed().isEmpty(); });
    return names;
}

// A word of a name begins in lower case ("van", "de"), braces and accents aside.
bool startsLower(const QString &word)
{
    if (word.startsWith(u'{'))
        return false;
    const QString plain = LatexText::decode(word);
    return !plain.isEmpty() && plain.at(0).isLower();
}
} // namespace

BibtexReader::BibtexReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages) {}

// Text outside entries is ignored. Inside an entry only an "@" in the first column begins a new
// one, so an indented "@" stays part of the open entry; outside entries leading blanks are
// accepted.
void BibtexReader::addLine(const QString &line)
{
    ++m_lineNumber;
    if (m_scan != Scan::Idle) {
        if (line.startsWith(u'@')) {
            // A line that begins with "@" always begins a new entry.
            reportBroken();
        } else {
            m_entry += u'\n';
            follow(line);
            return;
        }
    }
    if (line.trimmed().startsWith(u'@')) {
        // Set only after a broken entry has been reported, since that message still needs the
        // older line number.
        m_entryLine = m_lineNumber;
        m_entry.clear();
        m_type.clear();
        m_depth = 0;
        m_inQuote = false;
        m_scan = Scan::Type;
        const QString text = line.trimmed();
        m_entry += u'@';
        follow(QStringView(text).mid(1));
    }
}

void BibtexReader::follow(QStringView text)
{
    const qsizetype taken = scan(text);
    if (taken < 0) {
        // "@comment" may be followed by any text; other entries need their opening brace.
        if (m_type.compare(u"comment", Qt::CaseInsensitive) == 0) {
            // Being idle makes addLine pass over further lines of the comment until one starts
            // with "@".
            m_scan = Scan::Idle;
            m_entry.clear();
        } else {
            reportBroken();
        }
        return;
    }
    m_entry += text.left(taken);
    if (m_scan == Scan::Done)
        closeEntry();
}

// Only looks for the end; EntryParser checks the syntax. The state is kept in members, so an entry
// may span many lines. In @misc{a, title={B}} the depth goes from 0 to 1 and back around B, and
// the next "}" is the closer.
qsizetype BibtexReader::scan(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (m_scan) {
        case Scan::Idle:
        case Scan::Done:
            return i;
        case Scan::Type:
            if (isNameChar(c)) {
                m_type += c;
                break;
            }
            if (m_type.isEmpty() && c.isSpace())
                break;
            // The character that ended the type may itself be the opener, so it falls through to
            // be tested instead of being consumed.
            m_scan = Scan::BeforeOpener;
            [[fallthrough]];
        case Scan::BeforeOpener:
            if (c.isSpace())
                break;
            if (c != u'{' && c != u'(')
                return -1;
            m_closer = c == u'{' ? u'}' : u')';
            m_depth = 0;
            m_scan = Scan::Body;
            break;
        case Scan::Body:
            // The order of these tests matters: an inner "}" must lower the depth before it can be
            // taken for the closer. Quotes count only in entries opened with "(", where a ")"
            // inside a quoted value must not end the entry.
            if (c == u'{') {
                ++m_depth;
            } else if (c == u'}' && m_depth > 0) {
                --m_depth;
            } else if (m_depth == 0 && c == u'"' && m_closer == u')') {
                m_inQuote = !m_inQuote;
            } else if (m_depth == 0 && c == m_closer && !m_inQuote) {
                // Text after the closer on the same line belongs to no entry.
                m_scan = Scan::Done;
                return i + 1;
            } else if (c == u'}') {
                // Reached only in entries opened with "(", where a "}" without a partner cannot
                // belong to the entry.
                return -1;
            }
            break;
        }
    }
    return text.size();
}

// Parses the gathered text and decides what becomes of it: kept as a macro, stored, or left
// waiting for its parent. A parent is stored before the children it releases.
void BibtexReader::closeEntry()
{
    m_scan = Scan::Idle;
    EntryParser parser(m_entry, m_macros);
    const bool ok = parser.parse();
    m_entry.clear();
    if (!ok) {
        m_messages.message(ExchangeMessages::bibtexEntrySkipped.arg(m_entryLine), programTitle, Buttons::Ok);
        return;
    }
    if (parser.type == u"comment" || parser.type == u"preamble")
        return;
    if (parser.type == u"string") {
        // A later definition of the same name replaces the earlier one; entries already parsed
        // keep the text they got.
        m_macros.insert(parser.fields);
        return;
    }
    const QString key = parser.key.toLower();
    if (isContainer(parser.type))
        m_parents.insert(key, inheritable(parser.fields));
    const QString parent = LatexText::decode(parser.fields.value(QStringLiteral("crossref"))).toLower();
    if (!parent.isEmpty()) {
        const auto known = m_parents.constFind(parent);
        if (known == m_parents.constEnd()) {
            // The parent may still come: the entry waits for it.
            m_waiting[parent].append({m_waitingCount++, parser.fields});
            return;
        }
        inherit(parser.fields, *known);
    }
    store(parser.fields);
    // Entries that waited for this one are complete now.
    if (m_waiting.isEmpty())
        return;
    const auto waiting = m_waiting.find(key);
    if (waiting == m_waiting.end())
        return;
    // Copied out first, because the erase destroys the list in the hash.
    const QList<Waiting> children = waiting.value();
    m_waiting.erase(waiting);
    const QHash<QString, QString> mine = inheritable(parser.fields);
    for (Waiting child : children) {
        inherit(child.fields, mine);
        store(child.fields);
    }
}

bool BibtexReader::isContainer(const QString &type)
{
    static const QStringList types{"proceedings",  "mvproceedings", "book",        "mvbook",     "collection",
                                   "mvcollection", "reference",     "mvreference", "periodical", "journal"};
    return types.contains(type);
}

// A title is passed on only as booktitle, so it never fills a missing title of the child. A parent
// with title = {Proc} and year = 2001 gives booktitle Proc and year 2001.
QHash<QString, QString> BibtexReader::inheritable(const QHash<QString, QString> &fields)
{
    QHash<QString, QString> parts;
    for (const char *name : {"booktitle", "year", "date", "editor", "publisher", "location", "address", "journal",
                             "journaltitle", "volume"})
        if (fields.contains(QLatin1String(name)))
            parts.insert(QLatin1String(name), fields.value(QLatin1String(name)));
    // The title of a proceedings volume is the book title of its papers.
    if (!parts.contains(QStringLiteral("booktitle")) && fields.contains(QStringLiteral("title")))
        parts.insert(QStringLiteral("booktitle"), fields.value(QStringLiteral("title")));
    return parts;
}

// Fills gaps only: a field the child has, even an empty one, is kept.
void BibtexReader::inherit(QHash<QString, QString> &fields, const QHash<QString, QString> &parent)
{
    for (auto it = parent.constBegin(); it != parent.constEnd(); ++it)
        if (!fields.contains(it.key()))
            fields.insert(it.key(), it.value());
}

void BibtexReader::store(const QHash<QString, QString> &fields)
{
    // "@set" and entries of fields this program does not keep give no record.
    const LiteratureRecord record = recordOf(fields);
    if (!record.hasNoText())
        m_sink.addRecord(record);
}

void BibtexReader::reportBroken()
{
    m_scan = Scan::Idle;
    m_entry.clear();
    m_messages.message(ExchangeMessages::bibtexEntrySkipped.arg(m_entryLine), programTitle, Buttons::Ok);
}

void BibtexReader::finish()
{
    if (m_scan != Scan::Idle)
        reportBroken();
    // Entries whose parent never came are stored with their own fields.
    QList<Waiting> orphans;
    for (const QList<Waiting> &list : std::as_const(m_waiting))
        orphans += list;
    m_waiting.clear();
    // The hash yields its lists in no set order, so the running number restores the order of the
    // file.
    std::sort(orphans.begin(), orphans.end(), [](const Waiting &a, const Waiting &b) { return a.order < b.order; });
    for (const Waiting &w : std::as_const(orphans))
        store(w.fields);
}

// Splits at commas outside braces. Two parts are last and first name, three are last name, suffix
// and first name, and further parts are ignored. Without a comma the case of the words decides.
QString BibtexReader::personName(const QString &name)
{
    if (name.trimmed() == u"others")
        return QStringLiteral("et al.");
    const QStringList parts = splitTopLevel(name, u',');
    auto words = [](const QString &text) { return splitTopLevel(text.simplified(), u' '); };
    auto decoded = [](const QStringList &list) { return LatexText::decode(list.join(u' ')); };
    if (parts.size() >= 2) {
        QString given = parts.size() >= 3 ? parts.at(2) : parts.at(1);
        QString suffix = parts.size() >= 3 ? parts.at(1) : QString();
        // "Fulton, James E., Jr.": people also write the suffix last.
        if (parts.size() >= 3 && PersonName::isSuffix(given.trimmed()) && !PersonName::isSuffix(suffix.trimmed()))
            std::swap(given, suffix);
        return PersonName::fromParts(decoded(words(parts.at(0))), LatexText::decode(given), LatexText::decode(suffix));
    }
    QStringList w = words(name);
    w.removeAll(QString());
    // A braced name such as {Example Study Group} is one word, so an institution is kept whole and
    // not split into first and last name.
    if (w.size() <= 1)
        return decoded(w);
    // "First von Last": the von part is the run of words in lower case before the last word.
    qsizetype lastStart = w.size() - 1;
    // For "Ludwig van Beethoven" the search stops at i = 1, so the last name is "van Beethoven"
    // and the first name "Ludwig". The final word is not tested; with no lower-case word before
    // it, it alone is the last name.
    for (qsizetype i = 0; i + 1 < w.size(); ++i)
        if (startsLower(w.at(i))) {
            lastStart = i;
            break;
        }
    return PersonName::fromParts(decoded(w.mid(lastStart)), decoded(w.mid(0, lastStart)));
}

LiteratureRecord BibtexReader::recordOf(const QHash<QString, QString> &fields)
{
    LiteratureRecord r;
    auto text = [&fields](const char *name) { return LatexText::decode(fields.value(QLatin1String(name))); };
    r[Field::Title] = text("title");
    // Names are split from the raw value, not through text(), so that the splitting sees the
    // braces as written.
    QStringList authors;
    for (const QString &name : splitAuthors(fields.value("author")))
        authors.append(personName(name));
    // Books and proceedings without authors are known by their editors.
    if (authors.isEmpty())
        for (const QString &name : splitAuthors(fields.value("editor")))
            authors.append(personName(name));
    r[Field::Author] = authors.join(QStringLiteral(", "));
    QString source;
    for (const char *name : {"journal", "journaltitle", "booktitle"})
        if (source.isEmpty())
            source = text(name);
    if (source.isEmpty()) {
        // A book is found by its publisher and place.
        QStringList parts{text("publisher"), text("location").isEmpty() ? text("address") : text("location")};
        parts.removeAll(QString());
        source = parts.join(QStringLiteral(", "));
    }
    r[Field::Source] = source;
    r[Field::Year] = ReferenceParts::year(text("year").isEmpty() ? text("date") : text("year"));
    r[Field::Issue] = ReferenceParts::joinIssue(text("volume"), text("number"));
    // The longest dash goes first: if "--" were replaced first, 12---15 would end as 12--15.
    QString pages = fields.value("pages");
    pages.replace(QStringLiteral("---"), QStringLiteral("-"));
    pages.replace(QStringLiteral("--"), QStringLiteral("-"));
    r[Field::Page] = LatexText::decode(pages);
    const QString keywords = text("keywords");
    // A semicolon anywhere makes it the only separator, so "heart, left; lung" gives "heart, left"
    // and "lung".
    r[Field::Keywords] = ReferenceParts::joinKeywords(keywords.split(keywords.contains(u';') ? u';' : u','));
    r[Field::Abstract] = text("abstract");
    StorageParts storage;
    // Identifiers are written verbatim: "--" and "~" in them are not dashes and blanks.
    auto verbatim = [&fields](const char *name) {
        // For example 10.1000/a\_b becomes 10.1000/a_b. Dropping every blank at the end rejoins a
        // value that was broken over two lines.
        QString v = fields.value(QLatin1String(name));
        v.remove(u'{').remove(u'}').replace(QStringLiteral("\\_"), QStringLiteral("_"));
        v.replace(QStringLiteral("\\%"), QStringLiteral("%")).replace(QStringLiteral("\\&"), QStringLiteral("&"));
        v.replace(QStringLiteral("\\#"), QStringLiteral("#"));
        return v.simplified().remove(u' ');
    };
    storage.pmid = verbatim("pmid");
    storage.doi = StorageParts::bareDoi(verbatim("doi"));
    storage.url = verbatim("url");
    QStringList notes;
    const QString eprint = text("eprint");
    const QString eprintType = text("eprinttype").isEmpty() ? text("archiveprefix") : text("eprinttype");
    // An eprint fills the PubMed or DOI field only when that is still empty; otherwise it goes to
    // the notes, so nothing is overwritten or lost. With the type arXiv and the value 123 the note
    // is "arXiv: 123".
    if (!eprint.isEmpty()) {
        if (eprintType.compare(u"pubmed", Qt::CaseInsensitive) == 0 && storage.pmid.isEmpty())
            storage.pmid = eprint;
        else if (eprintType.compare(u"doi", Qt::CaseInsensitive) == 0 && storage.doi.isEmpty())
            storage.doi = StorageParts::bareDoi(eprint);
        else
            notes.append((eprintType.isEmpty() ? QStringLiteral("eprint") : eprintType) + QStringLiteral(": ") +
                         eprint);
    }
    if (!text("note").isEmpty())
        notes.append(text("note"));
    storage.note = notes.join(QStringLiteral("; "));
    r[Field::Storage] = storage.join();
    return r;
}

} // namespace zitavo
