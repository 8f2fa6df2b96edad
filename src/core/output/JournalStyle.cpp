/*
 * Turns literature records into formatted text by way of CSL items, a processor and a writer. The
 * bibliography methods and listEntry go through forEachEntry, which hands over one modifiable span
 * tree at a time; citations runs the processor itself. Some callers first change how a margin
 * number is laid out in the tree, then write it as text, HTML or RTF. A new processor serves each
 * call, so numbering and order depend only on the records passed, and the object itself holds just
 * the style and its locale.
 */
#include "output/JournalStyle.h"

#include "output/CslJsonMapping.h"
#include "output/StyledText.h"
#include "styles/CslProcessor.h"
#include "styles/CslStyleCatalog.h"

#include <algorithm>

namespace zitavo {

namespace {

// Keeps the records' order and gives the items the IDs "1", "2", "3" by position, replacing any ID
// from the mapping. Shared IDs would make two records one source to the processor.
std::vector<CslItem> itemsOf(const std::vector<LiteratureRecord> &records)
{
    std::vector<CslItem> items;
    items.reserve(records.size());
    int n = 0;
    for (const LiteratureRecord &r : records) {
        items.push_back(recordToCslItem(r));
        // every record is its own item, even when two have the same number
        items.back().setId(QString::number(++n));
    }
    return items;
}

// An entry whose number stands in the margin (second-field-align) as a pasted paragraph: the
// number and the text beside it in one line, the separator between them. Word processors and
// plain text have no margin column to put the number in.
bool inlineMargin(CslSpan &span, const QString &separator)
{
    // Depth first, and only the first margin found is changed. The kids "1." in the margin and
    // "Smith" beside it become "1.", separator, "Smith".
    for (size_t i = 0; i < span.kids.size(); ++i) {
        CslSpan &kid = span.kids[i];
        if (kid.format.display == CslFormat::LeftMargin) {
            // Both display settings must go: a writer that still saw either would lay out a column
            // or a block again.
            kid.format.display = CslFormat::DisplayUnset;
            for (CslSpan &other : span.kids)
                if (other.format.display == CslFormat::RightInline)
                    other.format.display = CslFormat::DisplayUnset;
            // The insertion moves the later kids and can invalidate the reference to this one, so
            // the search ends right after it.
            span.kids.insert(span.kids.begin() + qsizetype(i) + 1, CslSpan::leaf(separator));
            return true;
        }
        if (inlineMargin(kid, separator))
            return true;
    }
    return false;
}

// Takes out a number standing in the margin (digits and brackets, no letters); false when the
// entry has no margin or its margin holds words.
bool dropMarginNumber(CslSpan &span)
{
    for (size_t i = 0; i < span.kids.size(); ++i) {
        CslSpan &kid = span.kids[i];
        if (kid.format.display == CslFormat::LeftMargin) {
            // Takes the margin's whole text, however deeply its parts are nested.
            const QString margin = kid.plain();
            // "[12]" and "3." count as numbers; "[Smi20]" has letters and "*" has no digit, so
            // both stay.
            const bool number = std::any_of(margin.begin(), margin.end(), [](QChar c) { return c.isDigit(); }) &&
                                std::none_of(margin.begin(), margin.end(), [](QChar c) { return c.isLetter(); });
            if (!number)
                return false;
            // The kid is gone after this and its reference must not be used; only the siblings
            // beside it are adjusted.
            span.kids.erase(span.kids.begin() + qsizetype(i));
            for (CslSpan &other : span.kids)
                if (other.format.display == CslFormat::RightInline)
                    other.format.display = CslFormat::DisplayUnset;
            return true;
        }
        // A false from below does not end the search here; the next sibling is still looked at.
        if (dropMarginNumber(kid))
            return true;
    }
    return false;
}

} // namespace

// Needs a non-null error, since an unknown style writes to it directly. The style is parsed before
// the locale is built, because it supplies the default language and its own locale terms.
std::unique_ptr<JournalStyle> JournalStyle::load(const QString &style, const QString &lang, QString *error)
{
    const QString path = CslStyleCatalog::findStyle(style);
    if (path.isEmpty()) {
        *error = QStringLiteral("%1: there is no such journal style.").arg(style);
        return nullptr;
    }
    auto parsed = CslStyle::fromFile(path, error);
    if (!parsed)
        return nullptr;
    auto locale = CslLocale::build(lang.isEmpty() ? parsed->defaultLocale() : lang, parsed->locales());
    return std::make_unique<JournalStyle>(parsed, locale);
}

JournalStyle::JournalStyle(std::shared_ptr<const CslStyle> style, std::shared_ptr<const CslLocale> locale)
    : m_style(std::move(style)), m_locale(std::move(locale))
{
}

void JournalStyle::forEachEntry(const std::vector<LiteratureRecord> &records,
                                const std::function<void(CslSpan &)> &each) const
{
    // Holds the items and the rendering of this call alone; nothing carries over to the next.
    CslProcessor processor(m_style, m_locale);
    processor.setItems(itemsOf(records));
    if (processor.hasBibliography()) {
        // The processor decides the order of the entries, so callers must not match them to
        // records by position.
        processor.bibliography(each);
        return;
    }
    // a style without a bibliography lists its citations
    std::vector<CslProcessor::Citation> cites;
    // One citation per item, each with a single cite: three records give three entries.
    for (const CslItem &item : processor.items()) {
        CslProcessor::Citation c;
        c.cites.push_back(CslCiteInput{item.id(), {}, {}, {}, {}, false, false});
        cites.push_back(std::move(c));
    }
    for (CslSpan &s : processor.citations(cites))
        each(s);
}

// Entries must already be HTML: they are inserted as they are, without escaping.
QString JournalStyle::htmlBlock(const QStringList &entries)
{
    QString out = QStringLiteral("<div class=\"csl-bib-body\">\n");
    for (const QString &e : entries)
        out += QStringLiteral("  <div class=\"csl-entry\">") + e + QStringLiteral("</div>\n");
    return out + QStringLiteral("</div>\n");
}

// Entries must already be RTF. Each becomes a paragraph through \par, and the last brace closes
// the group opened at the start.
QString JournalStyle::rtfDocument(const QStringList &entries)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n");
    for (const QString &p : entries)
        out += p + QStringLiteral("\\par\n");
    out += u'}';
    return out;
}

QString JournalStyle::bibliography(const std::vector<LiteratureRecord> &records, CslWriter::Format format) const
{
    // One writer serves all entries of the call.
    const CslWriter writer(*m_locale, format);
    if (format == CslWriter::Text) {
        // plain text goes straight into the result, an entry a line
        QString out;
        // The last entry ends with a line break too.
        forEachEntry(records, [&](CslSpan &e) {
            out += writer.write(e);
            out += u'\n';
        });
        return out;
    }
    QStringList entries;
    entries.reserve(qsizetype(records.size()));
    forEachEntry(records, [&](CslSpan &e) { entries << writer.write(e); });
    if (format == CslWriter::Html)
        return htmlBlock(entries);
    // Every format other than Text and Html ends up here.
    return rtfDocument(entries);
}

namespace {

// The entry without the blanks around it, its looks moved to match.
StyledText trimmed(const StyledText &entry)
{
    // from is the first character kept and to is one past the last: " ab " gives 1 and 3. In a
    // blank text both meet at the end and nothing is kept.
    qsizetype from = 0;
    qsizetype to = entry.text.size();
    while (from < to && entry.text.at(from).isSpace())
        ++from;
    while (to > from && entry.text.at(to - 1).isSpace())
        --to;
    return entry.mid(from, to);
}

} // namespace

// The lists that are filled run parallel: position i is the same entry in each. html and rtf stay
// empty without rich, looks without the looks flag.
JournalStyle::Entries JournalStyle::bibliographyEntries(const std::vector<LiteratureRecord> &records, bool rich,
                                                        bool looks) const
{
    const CslWriter text(*m_locale, CslWriter::Text);
    const CslWriter html(*m_locale, CslWriter::Html);
    const CslWriter rtf(*m_locale, CslWriter::Rtf);
    Entries out;
    out.text.reserve(qsizetype(records.size()));
    if (rich) {
        out.html.reserve(qsizetype(records.size()));
        out.rtf.reserve(qsizetype(records.size()));
    }
    forEachEntry(records, [&](CslSpan &e) {
        // Done before any writing, so all forms of the entry show the number in the same line.
        inlineMargin(e, QStringLiteral(" "));
        if (looks) {
            StyledText entry;
            entry.text = text.writeRuns(e, entry.looks);
            // A plain trim of the text would leave the runs pointing at the old positions, so text
            // and runs are cut together.
            entry = trimmed(entry);
            out.text << entry.text;
            out.looks << entry.looks;
        } else {
            out.text << text.write(e).trimmed();
        }
        if (!rich)
            return;
        out.html << html.write(e);
        out.rtf << rtf.write(e);
    });
    return out;
}

// Renders the record as a bibliography of one, so any number would be 1 for every record. A margin
// with words is kept and joined to the text by a blank. Without any entry the result is empty.
QString JournalStyle::listEntry(const LiteratureRecord &record) const
{
    QString text;
    forEachEntry({record}, [&](CslSpan &entry) {
        if (!dropMarginNumber(entry))
            inlineMargin(entry, QStringLiteral(" "));
        text = CslWriter(*m_locale, CslWriter::Text).write(entry).trimmed();
    });
    return text;
}

// Uses the citation layout even when the style has a bibliography, unlike forEachEntry. All
// records share one processor, but each gets a citation of its own.
QStringList JournalStyle::citations(const std::vector<LiteratureRecord> &records, CslWriter::Format format) const
{
    CslProcessor processor(m_style, m_locale);
    processor.setItems(itemsOf(records));
    std::vector<CslProcessor::Citation> cites;
    for (const CslItem &item : processor.items()) {
        CslProcessor::Citation c;
        c.cites.push_back(CslCiteInput{item.id(), {}, {}, {}, {}, false, false});
        cites.push_back(std::move(c));
    }
    const CslWriter writer(*m_locale, format);
    QStringList out;
    for (const CslSpan &s : processor.citations(cites))
        out << writer.write(s);
    return out;
}

} // namespace zitavo
