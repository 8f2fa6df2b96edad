/*
 * Turns the nodes of a citation style into span trees, one item and one cite at a time.
 * renderLayout and sortKey are the entries: each stores the cite, its item and the context, resets
 * the state that lives for one cite, then walks the nodes through render. The element methods work
 * out plain content and hand it to finish, which adds case, formatting, quotes and affixes or
 * drops what is empty. Along the way they share a stack of tallies for the group rule, the list of
 * suppressed variables and the flags for the first names and the year suffix. Name options,
 * conditions and merged names nodes are cached by node address, so the nodes must stay in place
 * while the renderer is used.
 */
#include "styles/CslRenderer.h"

#include "styles/CslMarkup.h"
#include "styles/CslTextCase.h"

#include <QRegularExpression>

namespace zitavo {

namespace {

// Works on the leaves of the tree, since the visible text sits there; a span with kids is only
// passed through.
void stripPeriods(CslSpan &s)
{
    if (s.kids.empty())
        s.text.remove(u'.');
    for (CslSpan &k : s.kids)
        stripPeriods(k);
}

// Adds part to out when it shows, after the delimiter when something came before it.
void appendDelimited(CslSpan &out, CslSpan &&part, const QString &delimiter)
{
    if (part.isEmpty())
        return;
    // Empty parts never get in, so kids is filled only once something visible came before. With ",
    // " the parts A, empty, B give "A, B" and no doubled delimiter.
    if (!out.kids.empty() && !delimiter.isEmpty())
        out.kids.push_back(CslSpan::leaf(delimiter));
    out.kids.push_back(std::move(part));
}

// Takes the parts by value because they are moved into the result. The reserve covers n parts and
// at most n - 1 delimiters between them.
CslSpan joined(std::vector<CslSpan> parts, const QString &delimiter)
{
    CslSpan out;
    out.kids.reserve(2 * parts.size());
    for (CslSpan &p : parts)
        appendDelimited(out, std::move(p), delimiter);
    return out;
}

// True when each character is a space or lies in one of the ranges below. The empty string is
// false, so a caller that accepts a missing given name has to ask for that itself.
bool isCjk(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        // The blocks from CJK punctuation through kana to the unified ideographs, then the Hangul
        // syllables, then the compatibility ideographs.
        if (!(u >= 0x3000 && u <= 0x9FFF) && !(u >= 0xAC00 && u <= 0xD7AF) && !(u >= 0xF900 && u <= 0xFAFF) &&
            !c.isSpace())
            return false;
    }
    return true;
}

// Looks at letters only: Latin up to U+024F, Greek and Cyrillic, and the extended Latin and Greek
// blocks. Digits, spaces and punctuation pass, and so does an empty string, so a missing given
// name does not change how a family name is classed.
bool isRomanesque(QStringView s)
{
    for (const QChar c : s) {
        if (c.isLetter() && c.unicode() > 0x24F && !(c.unicode() >= 0x370 && c.unicode() <= 0x52F) &&
            !(c.unicode() >= 0x1E00 && c.unicode() <= 0x1FFF))
            return false;
    }
    return true;
}

// A number, or numbers joined by "-", "–", ",", "&" or "and", each with at most one letter
// before and after it ("12", "A3", "2b", "1-3", "4 and 6"): the is-numeric test of the style.
// Read in one pass: it runs for every volume, issue and edition of every entry.
bool isNumeric(QStringView v)
{
    const qsizetype n = v.size();
    // Reads past the end as 0, which is no letter, digit or joiner, so the looks ahead below need
    // no bounds checks of their own.
    auto at = [&](qsizetype k) -> char16_t { return k < n ? v[k].unicode() : char16_t(0); };
    auto space = [](char16_t c) { return c == u' ' || (c >= 9 && c <= 13); };
    auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    auto andAt = [&](qsizetype k) { return at(k) == u'a' && at(k + 1) == u'n' && at(k + 2) == u'd'; };
    qsizetype i = 0;
    while (i < n && space(at(i)))
        ++i;
    // Each turn reads one number with its optional letters and then either the end or a joiner. "4
    // and 6" takes two turns: 4, a space and "and", then 6 and the end.
    for (;;) {
        if (letter(at(i)))
            ++i;
        // A number has to follow the start and each joiner, so "", "A" and "1-" all fail here.
        if (!digit(at(i)))
            return false;
        while (digit(at(i)))
            ++i;
        // a letter after the digits belongs to the number unless it starts "and"
        if (letter(at(i)) && !andAt(i))
            ++i;
        while (i < n && space(at(i)))
            ++i;
        if (i == n)
            return true;
        const char16_t c = at(i);
        if (c == u'-' || c == u'\u2013' || c == u',' || c == u'&')
            ++i;
        else if (andAt(i))
            i += 3;
        else
            return false;
        while (i < n && space(at(i)))
            ++i;
    }
}

// Lower-case roman numerals for 1 to 3999; numbers outside that range come back as ordinary
// digits.
QString roman(long long n)
{
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    // The subtractive pairs stand in the table beside the plain letters, so taking the largest
    // value that fits is enough: 1994 gives m, cm, xc, iv. This depends on the descending order
    // and on both tables staying in step.
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char *const letters[] = {"m", "cm", "d", "cd", "c", "xc", "l", "xl", "x", "ix", "v", "iv", "i"};
    QString out;
    for (int i = 0; i < 13; ++i)
        while (n >= values[i]) {
            out += QLatin1String(letters[i]);
            n -= values[i];
        }
    return out;
}

} // namespace

// The particle rule is read once here because both nameSortKey and oneName need it for each name.
// A style that does not set it gets "display-and-sort".
CslRenderer::CslRenderer(const CslStyle &style, const CslLocale &locale)
    : m_style(style), m_locale(locale),
      m_demote(style.root()->attr(u"demote-non-dropping-particle", QStringLiteral("display-and-sort")))
{
}

// The item's own language decides, by prefix, so "en-GB" counts as English. The language of the
// locale is asked only when the item has none.
bool CslRenderer::englishItem() const
{
    const QString lang = m_item ? m_item->value(QStringLiteral("language")) : QString();
    if (!lang.isEmpty())
        return lang.startsWith(QLatin1String("en"));
    return m_locale.lang().startsWith(QLatin1String("en"));
}

// Unlike englishItem this does not fall back to the locale: an item without a language is not
// Turkic. The code is compared whole or with its hyphen, so another language code that merely
// begins with "tr" does not match.
bool CslRenderer::turkicItem() const
{
    const QString lang = m_item ? m_item->value(QStringLiteral("language")) : QString();
    return lang == u"tr" || lang.startsWith(QLatin1String("tr-")) || lang == u"az" ||
           lang.startsWith(QLatin1String("az-"));
}

// Suppressed variables are those already used up by a substitution in the current cite. The list
// starts empty for each cite.
bool CslRenderer::isSuppressed(QStringView var) const
{
    for (const QString &v : m_suppressed)
        if (v == var)
            return true;
    return false;
}

void CslRenderer::suppress(QStringView var)
{
    if (!isSuppressed(var))
        m_suppressed.emplace_back(var.toString());
}

// Counts for the innermost open group: how many variables were asked for and how many of them had
// something to show. renderGroup drops a group whose variables were all asked for in vain.
void CslRenderer::tallyVariable(bool rendered)
{
    if (m_tally.empty())
        return;
    ++m_tally.back().called;
    if (rendered)
        ++m_tally.back().rendered;
}

// Renders one cite or one bibliography entry. Pointers to cite and its item are kept in members,
// so both must outlive the call. m_firstNamesText and m_namesAvailable keep their values after it
// returns until the next renderLayout; sortKey leaves them alone.
CslSpan CslRenderer::renderLayout(const CslNode *context, const CslCiteState &cite)
{
    m_context = context;
    m_cite = &cite;
    m_item = cite.item;
    m_suppressed.clear();
    // One tally lies under all groups, so that back() is valid for elements that stand outside a
    // group.
    m_tally.assign(1, Tally());
    m_yearSuffixDone = false;
    m_firstNamesDone = false;
    m_firstNamesText.clear();
    m_namesAvailable = 0;
    m_sortMode = false;
    m_sortKey = nullptr;
    const CslNode *layout = nullptr;
    // Should a context hold several layouts, the last one is used; without one the result is
    // empty.
    for (const CslNode *k : context->kids)
        if (k->tag == CslTag::Layout)
            layout = k;
    if (!layout)
        return CslSpan();
    // the layout's affixes and delimiter belong to the whole citation, not to one cite
    CslSpan body = renderKids(layout, QString());
    // An entry of the bibliography is complete in itself and gets its affixes now, while the body
    // of a cite is returned bare.
    if (context->tag == CslTag::Bibliography)
        return wrapInLayout(layout, std::move(body));
    return body;
}

// The affixes go inside the layout's formatting here, unlike in finish, where they stay outside: a
// bold layout makes its prefix and suffix bold too.
CslSpan CslRenderer::wrapInLayout(const CslNode *layout, CslSpan body)
{
    CslSpan out;
    out.format = layout->format;
    // The display setting is cleared, so the wrapped layout keeps its font settings but does not
    // become a display block.
    out.format.display = CslFormat::DisplayUnset;
    out.kids.reserve(3);
    if (!layout->prefix.isEmpty())
        out.kids.push_back(CslSpan::leaf(layout->prefix));
    out.kids.push_back(std::move(body));
    if (!layout->suffix.isEmpty())
        out.kids.push_back(CslSpan::leaf(layout->suffix));
    return out;
}

// Builds a plain string meant for comparison as text, which is why numbers and dates are padded to
// fixed widths. A variable the item lacks gives an empty key. Sort mode is switched off again at
// the end, so a later rendering is not affected.
QString CslRenderer::sortKey(const CslNode *context, const CslNode *key, const CslCiteState &cite)
{
    m_context = context;
    m_cite = &cite;
    m_item = cite.item;
    m_suppressed.clear();
    m_tally.assign(1, Tally());
    // Marking these as done keeps renderDate from adding a year suffix to the key, and keeps
    // renderNames from recording first names or applying the disambiguation of the cite.
    m_yearSuffixDone = true;
    m_firstNamesDone = true;
    m_sortMode = true;
    m_sortKey = key;
    QString out;
    // A macro is rendered as usual, but in sort mode: names come out inverted, with full given
    // names and without labels.
    if (key->macro) {
        out = renderKids(key->macro, QString()).plain();
    } else {
        const QString var = key->attr(u"variable");
        if (CslItem::isNameVariable(var)) {
            if (const auto *names = m_item->names(var)) {
                // Two spaces part one name from the next, while the parts inside a name are joined
                // by one.
                QStringList parts;
                for (const CslName &n : *names)
                    parts << nameSortKey(n);
                out = parts.join(QLatin1String("  "));
            }
        } else if (CslItem::isDateVariable(var)) {
            if (const CslDate *d = m_item->date(var)) {
                // Six digits of year, two of month, two of day. Adding 50000 keeps years before
                // the common era positive, so 44 BC (-44) becomes 049956 and sorts before 052020.
                // A missing month or day is 00 and comes first; seasons count from 13, after
                // December. March 2020 gives 0520200300.
                auto pt = [](const CslDate::Point &p) {
                    return QStringLiteral("%1%2%3")
                        .arg(p.year + 50000, 6, 10, QLatin1Char('0'))
                        .arg(p.month ? p.month : (p.season ? 12 + p.season : 0), 2, 10, QLatin1Char('0'))
                        .arg(p.day, 2, 10, QLatin1Char('0'));
                };
                // The end of a range is appended, so ranges with the same start are ordered by
                // their end, and the start alone sorts before them. A date with only a literal
                // text gives an empty key.
                out = d->from.hasYear ? pt(d->from) + (d->range ? pt(d->to) : QString()) : QString();
            }
        } else if (var == u"citation-number") {
            // Padded with zeros so that 2 sorts before 10 as text.
            out = QStringLiteral("%1").arg(cite.citationNumber, 8, 10, QLatin1Char('0'));
        } else {
            out = m_item->value(var);
            // Of a numeric value only the first run of digits counts: "12-14" sorts as
            // 000000000012. Other values are parsed first so that markup does not take part in the
            // comparison.
            if (!out.isEmpty() && isNumeric(out)) {
                static const QRegularExpression digits(QStringLiteral("\\d+"));
                const auto m = digits.match(out);
                if (m.hasMatch())
                    out = QStringLiteral("%1").arg(m.captured(0).toLongLong(), 12, 10, QLatin1Char('0'));
            } else {
                out = CslMarkup::parse(out).plain();
            }
        }
    }
    m_sortMode = false;
    m_sortKey = nullptr;
    return out;
}

// The parts run family, given with particles, suffix. A demoted particle moves behind the given
// name: "Beethoven Ludwig van" instead of "van Beethoven Ludwig". A literal name is used as it
// stands.
QString CslRenderer::nameSortKey(const CslName &n) const
{
    if (!n.literal.isEmpty())
        return n.literal;
    // Both "sort-only" and "display-and-sort" demote the particle for sorting; the difference
    // between them matters only in oneName.
    const bool demote = m_demote != u"never";
    QStringList parts;
    if (!demote && !n.nonDroppingParticle.isEmpty())
        parts << n.nonDroppingParticle + u' ' + n.family;
    else
        parts << n.family;
    QString rest = n.given;
    if (!n.droppingParticle.isEmpty())
        rest += u' ' + n.droppingParticle;
    if (demote && !n.nonDroppingParticle.isEmpty())
        rest += u' ' + n.nonDroppingParticle;
    // Trimmed because a particle after an empty given name would leave a space in front.
    parts << rest.trimmed();
    if (!n.suffix.isEmpty())
        parts << n.suffix;
    return parts.join(u' ');
}

// Shared by layouts, macros, groups and the branches of a choose. Only a group passes a delimiter;
// the others run their children together.
CslSpan CslRenderer::renderKids(const CslNode *node, const QString &delimiter)
{
    // the children go straight into the result, delimiters between those that show
    CslSpan out;
    out.kids.reserve(delimiter.isEmpty() ? node->kids.size() : 2 * node->kids.size());
    for (const CslNode *k : node->kids)
        appendDelimited(out, render(k), delimiter);
    return out;
}

// Elements such as name, et-al, substitute and date-part are read by their parents and never
// rendered here. They, like any other tag, yield an empty span, which appendDelimited drops.
CslSpan CslRenderer::render(const CslNode *node)
{
    switch (node->tag) {
    case CslTag::Text:
        return renderText(node);
    case CslTag::Number:
        return renderNumber(node);
    case CslTag::Label:
        return renderLabel(node);
    case CslTag::Date:
        return renderDate(node);
    case CslTag::Names:
        return renderNames(node);
    case CslTag::Group:
        return renderGroup(node);
    case CslTag::Choose:
        return renderChoose(node);
    default:
        return CslSpan();
    }
}

// The last step of each element. The order matters: periods and case change the bare content,
// formatting and quotes wrap it, and the affixes go outside both. With prefix "(" and italics, the
// parenthesis stays upright.
CslSpan CslRenderer::finish(const CslNode *node, CslSpan content, bool applyCase)
{
    // Without content nothing is wrapped, so a missing variable leaves no stray affixes behind.
    if (content.isEmpty())
        return CslSpan();
    if (node->stripPeriods)
        stripPeriods(content);
    if (applyCase && !node->textCase.isEmpty())
        CslTextCase::apply(content, node->textCase, englishItem(), turkicItem());
    CslSpan inner;
    inner.format = node->format;
    // The display setting moves to the outermost span, so the affixes belong to the block as well.
    inner.format.display = CslFormat::DisplayUnset;
    inner.quoted = node->quotes;
    // With nothing to add the content is returned as it is, which spares the tree a level.
    if (inner.format.empty() && !inner.quoted && node->prefix.isEmpty() && node->suffix.isEmpty() &&
        !node->format.display)
        return content;
    inner.kids.push_back(std::move(content));
    if (node->prefix.isEmpty() && node->suffix.isEmpty() && !node->format.display)
        return inner;
    CslSpan outer;
    outer.format.display = node->format.display;
    outer.kids.reserve(3);
    if (!node->prefix.isEmpty())
        outer.kids.push_back(CslSpan::leaf(node->prefix));
    outer.kids.push_back(std::move(inner));
    if (!node->suffix.isEmpty())
        outer.kids.push_back(CslSpan::leaf(node->suffix));
    return outer;
}

// Rewrites each numeric range in the text to the style's page-range-format and delimiter, and
// copies what lies between the ranges unchanged. Without a format the second number is kept as
// entered and only the dash and the spaces around it change.
QString CslRenderer::pageRange(const QString &text) const
{
    // without a hyphen or dash there is no range to write: most locators and single pages
    if (!text.contains(u'-') && !text.contains(u'\u2013'))
        return text;
    // a range of two numbers, each with an optional prefix of letters and digits ("N110", "8n11564")
    static const QRegularExpression range(
        QStringLiteral("([A-Za-z0-9]*?)(\\d+)\\s*[-\u2013]+\\s*([A-Za-z0-9]*?)(\\d+)(?![A-Za-z0-9])"));
    QString format = m_style.root()->attr(u"page-range-format");
    // The two Chicago variants share one path; this flag keeps the only difference between them,
    // the rule for four-digit numbers.
    const bool chicago16 = format == u"chicago-16";
    if (format.startsWith(QLatin1String("chicago")))
        format = QStringLiteral("chicago");
    QString delim = m_locale.term(QStringLiteral("page-range-delimiter"));
    if (delim.isEmpty())
        delim = QStringLiteral("\u2013");
    QString out;
    qsizetype last = 0;
    auto it = range.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString prefix = m.captured(1);
        const QString a = m.captured(2);
        QString b = m.captured(4);
        // The second test also sends prefixed ranges this way when the style sets no format: "N110
        // - N112" then becomes "N110-N112" with a plain hyphen.
        if (prefix != m.captured(3) || (!prefix.isEmpty() && format.isEmpty())) {
            // different prefixes ("N110-P5") are no range of one kind: kept, without spaces
            out += prefix + a + u'-' + m.captured(3) + b;
            continue;
        }
        // An end with more digits than the start, as in "99-101", is not shortened and goes to the
        // last branch whole.
        if (!format.isEmpty() && b.size() <= a.size() && b.toLongLong() >= 0) {
            // first the full second number, then the shortening of the format
            const QString fullB = a.left(a.size() - b.size()) + b;
            b = fullB;
            if (format == u"minimal" || format == u"minimal-two" || format == u"chicago") {
                int same = 0;
                // Stops before the last digit so that at least one remains. For 321 and 328 two
                // digits agree and "8" is left.
                while (same < a.size() - 1 && a.at(same) == fullB.at(same))
                    ++same;
                QString minimal = fullB.mid(same);
                // One changed digit is not enough for this format: 321-328 becomes 321 and 28.
                if (format == u"minimal-two" && minimal.size() < 2 && fullB.size() >= 2)
                    minimal = fullB.right(2);
                if (format == u"chicago") {
                    const long long first = a.toLongLong();
                    // Starts below 100 and multiples of 100 keep the full end, as in 71-72 or
                    // 100-104.
                    if (first < 100 || first % 100 == 0)
                        minimal = fullB;
                    else if (first % 100 < 10)
                        minimal = fullB.mid(same);
                    else {
                        // Otherwise at least two digits are written: 321-328 gives 321 and 28, and
                        // 498-532 gives 498 and 532.
                        minimal = fullB.mid(same);
                        if (minimal.size() < 2)
                            minimal = fullB.right(2);
                        // the older Chicago rule: four digits when three of them change
                        if (!chicago16 && a.size() == 4 && fullB.mid(same).size() >= 3)
                            minimal = fullB.right(4);
                    }
                }
                b = minimal;
            } else {
                // The other formats write the end in full, with the prefix repeated: "N110-N12"
                // gives N110 and N112.
                b = prefix + b;
            }
        } else {
            b = prefix + b;
        }
        out += prefix + a + delim + b;
    }
    out += text.mid(last);
    if (!format.isEmpty()) {
        // ranges of roman numerals take the range delimiter too
        static const QRegularExpression romanRange(QStringLiteral("\\b([ivxlcdm]+)\\s*[-\u2013]+\\s*([ivxlcdm]+)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        // Runs after the loop because the pattern above needs digits: "xii-xv" passes it untouched
        // and gets its delimiter here.
        out.replace(romanRange, QStringLiteral("\\1") + delim + QStringLiteral("\\2"));
    }
    return out;
}

// The one place that resolves a variable to text: first the suppression, then the values that
// belong to the cite, then those of the item. An empty result means there is nothing to show, and
// callers tally it as missing.
QString CslRenderer::variableText(const QString &var, const QString &form)
{
    if (isSuppressed(var))
        return QString();
    if (var == u"locator")
        return m_cite->input ? m_cite->input->locator.trimmed() : QString();
    if (var == u"citation-number")
        return m_cite->citationNumber > 0 ? QString::number(m_cite->citationNumber) : QString();
    if (var == u"year-suffix")
        return m_cite->yearSuffix;
    // Given only for a repeated cite whose first note is known; the first cite has no earlier note
    // to point to.
    if (var == u"first-reference-note-number")
        return m_cite->position != CslCiteState::First && m_cite->firstNote > 0 ? QString::number(m_cite->firstNote)
                                                                                : QString();
    if (var == u"page-first") {
        // the first page of the page range when the data has none of its own
        QString own = m_item->value(var);
        if (!own.isEmpty())
            return own;
        const QString page = m_item->value(QStringLiteral("page"));
        qsizetype end = 0;
        // Stops at the first space, dash, comma or ampersand: "123-145" gives "123".
        while (end < page.size() && !page.at(end).isSpace() && page.at(end) != u'-' && page.at(end) != u'\u2013' &&
               page.at(end) != u',' && page.at(end) != u'&')
            ++end;
        return page.left(end);
    }
    // The short form is optional in the data, so the full value stands in when it is missing.
    if (form == u"short") {
        const QString shortVar = var + QStringLiteral("-short");
        QString s = m_item->value(shortVar);
        if (!s.isEmpty())
            return s;
    }
    return m_item->value(var);
}

// The source is the first of macro, variable, term and value that the node has. Variables are
// tallied whether they show or not, while terms and fixed values are not, apart from the case
// noted below. A group that shows nothing but a term next to a missing variable therefore
// disappears.
CslSpan CslRenderer::renderText(const CslNode *node)
{
    if (node->macro) {
        // a macro is transparent for the group rule: its variables count for the group around it
        return finish(node, renderKids(node->macro, QString()));
    }
    if (const QString *var = node->find(u"variable")) {
        QString value = variableText(*var, node->attr(u"form"));
        // The style has placed the suffix itself, so renderDate must not attach it to a year later
        // in this cite.
        if (*var == u"year-suffix")
            m_yearSuffixDone = true;
        tallyVariable(!value.isEmpty());
        if (value.isEmpty())
            return CslSpan();
        if (*var == u"page" || *var == u"locator")
            value = pageRange(value);
        if (*var == u"title" || *var == u"container-title" || *var == u"collection-title" || *var == u"title-short" ||
            *var == u"note" || *var == u"publisher" || var->endsWith(QLatin1String("-title")) ||
            var->endsWith(QLatin1String("title-short")) || *var == u"event" || *var == u"genre" || *var == u"medium")
            return finish(node, CslMarkup::parse(value));
        // These go in as literal text, so that characters in an address are not read as markup.
        if (*var == u"URL" || *var == u"DOI")
            return finish(node, CslSpan::leaf(value));
        return finish(node, CslMarkup::parse(value));
    }
    if (const QString *term = node->find(u"term")) {
        const QString text = m_locale.term(*term, node->attr(u"form"), node->is(u"plural", u"true"));
        // "n.d." stands in for the missing date: a group holding it is not empty
        if (*term == u"no date" && !text.isEmpty())
            tallyVariable(true);
        return finish(node, CslMarkup::parse(text));
    }
    if (const QString *value = node->find(u"value"))
        return finish(node, CslMarkup::parse(*value));
    return CslSpan();
}

// Rewrites a value that passed isNumeric token by token: numbers take the form asked for, joiners
// get uniform spacing and hyphens become en dashes. "1-3" gives "1–3" and "2,4" gives "2, 4". Text
// that matches no token is dropped, which is why callers have to test the value first.
CslSpan CslRenderer::numberSpan(const QString &value, const QString &form, const QString &var)
{
    static const QRegularExpression token(
        QStringLiteral("([A-Za-z]?)(\\d+)([A-Za-z]?)|(\\s*(?:[-\u2013]+)\\s*)|(\\s*,\\s*)|(\\s*&\\s*)|(\\s*and\\s*)"));
    // The gender of the variable's own term is passed on, so that an ordinal can agree with the
    // noun it counts.
    QString gender = m_locale.termGender(var);
    QString out;
    auto it = token.globalMatch(value);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!m.captured(2).isEmpty()) {
            const long long n = m.captured(2).toLongLong();
            QString num;
            // In the plain form a number with leading zeros stays as written, so "007" does not
            // become 7. Letters around a number are put back in the form they had.
            if (form == u"ordinal")
                num = m_locale.ordinal(n, gender);
            else if (form == u"long-ordinal")
                num = m_locale.longOrdinal(n, gender);
            else if (form == u"roman")
                num = roman(n);
            else
                num = m.captured(2).size() > 1 && m.captured(2).startsWith(u'0') ? m.captured(2) : QString::number(n);
            out += m.captured(1) + num + m.captured(3);
        } else if (!m.captured(4).isEmpty()) {
            out += QStringLiteral("\u2013");
        } else if (!m.captured(5).isEmpty()) {
            out += QStringLiteral(", ");
        } else if (!m.captured(6).isEmpty()) {
            out += QStringLiteral(" & ");
        } else {
            out += QStringLiteral(" and ");
        }
    }
    return CslSpan::leaf(out);
}

CslSpan CslRenderer::renderNumber(const CslNode *node)
{
    const QString var = node->attr(u"variable");
    const QString value = variableText(var, QString());
    tallyVariable(!value.isEmpty());
    if (value.isEmpty())
        return CslSpan();
    // A value such as "special issue" cannot take a numeric form and is shown as text.
    if (!isNumeric(value))
        return finish(node, CslMarkup::parse(value));
    const QString form = node->attr(u"form", QStringLiteral("numeric"));
    CslSpan s = numberSpan(value, form, var);
    // The hyphens are en dashes by now; pageRange accepts both, so the style's range format still
    // applies.
    if (var == u"page" || var == u"locator")
        s.text = pageRange(s.text);
    return finish(node, s);
}

// Picks the term for a variable that has a value, in singular or plural. Nothing is tallied here,
// so a label beside a missing variable does not keep its group alive.
CslSpan CslRenderer::renderLabel(const CslNode *node)
{
    QString var = node->attr(u"variable");
    QString value;
    QString termName = var;
    if (var == u"locator") {
        if (!m_cite->input || m_cite->input->locator.isEmpty())
            return CslSpan();
        value = m_cite->input->locator;
        // A locator without a label is taken as a page, in agreement with the locator condition in
        // check.
        termName = m_cite->input->label.isEmpty() ? QStringLiteral("page") : m_cite->input->label;
        // The label may be spelled with a space, while the term is looked up under the hyphenated
        // key.
        if (termName == u"sub verbo")
            termName = QStringLiteral("sub-verbo");
    } else {
        value = variableText(var, QString());
        if (value.isEmpty())
            return CslSpan();
        // A count is labelled with the term for the thing counted.
        if (var == u"number-of-pages")
            termName = QStringLiteral("page");
        else if (var == u"number-of-volumes")
            termName = QStringLiteral("volume");
    }
    bool plural = false;
    const QString pl = node->attr(u"plural", QStringLiteral("contextual"));
    if (pl == u"always")
        plural = true;
    else if (pl == u"contextual") {
        // For a count the amount decides: 1 is singular and 350 plural. For other variables it is
        // the presence of several numbers, whatever their size.
        if (var == u"number-of-pages" || var == u"number-of-volumes") {
            static const QRegularExpression digits(QStringLiteral("\\d+"));
            const auto m = digits.match(value);
            plural = m.hasMatch() && m.captured(0).toLongLong() > 1;
        } else {
            // Plural is a number joined to another one, or a number followed by "f" or "ff":
            // "12-15" and "12 ff" are plural, "12" is singular.
            static const QRegularExpression multi(QStringLiteral(
                "\\d+[A-Za-z]*(?:\\s*(?:[-\u2013,&;]|and|et|[^\\s\\w\\\\]+)\\s*)+[A-Za-z]*\\d+|\\d+\\s*ff?\\b"));
            plural = multi.match(value).hasMatch();
        }
    }
    const QString text = m_locale.term(termName, node->attr(u"form"), plural);
    return finish(node, CslSpan::leaf(text));
}

// Renders one part of a date, or nothing when the point lacks it. part supplies the defaults, and
// over, which may be null, is the style's own date-part that adjusts a localized format. The
// affixes are left to renderDate, because the seam of a range has to drop some of them.
CslSpan CslRenderer::datePart(const CslNode *part, const CslNode *over, const CslDate::Point &p, bool)
{
    const QString name = part->attr(u"name");
    // An attribute of the style's own element wins over the one in the locale's format.
    auto attr = [&](const char *key, const QString &fallback = QString()) {
        const QString k = QString::fromLatin1(key);
        if (over && over->has(k))
            return over->attr(k);
        return part->attr(k, fallback);
    };
    QString text;
    if (name == u"year") {
        if (!p.hasYear)
            return CslSpan();
        const int y = p.year;
        // Years before the common era are stored as negative numbers: -44 is written as 44 with
        // the "bc" term. Years 1 to 999 carry the "ad" term, so that 79 is not taken for a
        // shortened 1979.
        if (y < 0)
            text = QString::number(-y) + u' ' + m_locale.term(QStringLiteral("bc")).trimmed();
        else if (y > 0 && y < 1000)
            text = QString::number(y) + u' ' + m_locale.term(QStringLiteral("ad")).trimmed();
        else if (attr("form") == u"short")
            text = QStringLiteral("%1").arg(y % 100, 2, 10, QLatin1Char('0'));
        else
            text = QString::number(y);
    } else if (name == u"month") {
        const QString form = attr("form", QStringLiteral("long"));
        // Without a month the season takes its place, under terms numbered "season-01" and up;
        // with neither, the part is left out.
        if (p.month == 0) {
            if (p.season == 0)
                return CslSpan();
            text = m_locale.term(QStringLiteral("season-%1").arg(p.season, 2, 10, QLatin1Char('0')));
        } else if (form == u"numeric") {
            text = QString::number(p.month);
        } else if (form == u"numeric-leading-zeros") {
            text = QStringLiteral("%1").arg(p.month, 2, 10, QLatin1Char('0'));
        } else {
            text = m_locale.term(QStringLiteral("month-%1").arg(p.month, 2, 10, QLatin1Char('0')), form);
        }
        if (attr("strip-periods") == u"true")
            text.remove(u'.');
    } else if (name == u"day") {
        // A day without its month would mean nothing, so it is left out.
        if (p.day == 0 || p.month == 0)
            return CslSpan();
        const QString form = attr("form", QStringLiteral("numeric"));
        if (form == u"numeric-leading-zeros")
            text = QStringLiteral("%1").arg(p.day, 2, 10, QLatin1Char('0'));
        else if (form == u"ordinal" && (!m_locale.limitDayOrdinals() || p.day == 1))
            text = m_locale.ordinal(
                p.day, m_locale.termGender(QStringLiteral("month-%1").arg(p.month, 2, 10, QLatin1Char('0'))));
        else
            text = QString::number(p.day);
    }
    if (text.isEmpty())
        return CslSpan();
    CslSpan s = CslSpan::leaf(text);
    const QString textCase = attr("text-case");
    if (!textCase.isEmpty())
        CslTextCase::apply(s, textCase, true);
    CslSpan f;
    f.format = part->format;
    // Merged field by field: what the style's element leaves unset keeps the locale's formatting.
    if (over) {
        const CslFormat &o = over->format;
        if (o.fontStyle)
            f.format.fontStyle = o.fontStyle;
        if (o.fontWeight)
            f.format.fontWeight = o.fontWeight;
        if (o.fontVariant)
            f.format.fontVariant = o.fontVariant;
        if (o.decoration)
            f.format.decoration = o.decoration;
        if (o.align)
            f.format.align = o.align;
    }
    // The display setting applies to the date as a whole and is handled by finish.
    f.format.display = CslFormat::DisplayUnset;
    f.kids.push_back(std::move(s));
    return f;
}

// First collects the parts to show, then renders them for a single date, an open range or a closed
// range, and joins the pieces. In a closed range only the parts that differ are written twice.
CslSpan CslRenderer::renderDate(const CslNode *node)
{
    const QString var = node->attr(u"variable");
    const CslDate *d = isSuppressed(var) ? nullptr : m_item->date(var);
    tallyVariable(d != nullptr);
    if (!d)
        return CslSpan();
    // A date known only as words, such as "forthcoming", has no parts to format and is shown as it
    // was given.
    if (!d->from.hasYear)
        return finish(node, CslSpan::leaf(d->literal));
    // the parts to show, with their attributes: the locale's format or the element's own
    struct Part {
        const CslNode *part;
        const CslNode *over;
    };
    std::vector<Part> parts;
    QString delimiter = node->attr(u"delimiter");
    const QString form = node->attr(u"form");
    // With a form, the order, the delimiter and the affixes come from the locale. The style's own
    // date-part children do not add parts here; they only adjust those of the same name.
    if (!form.isEmpty()) {
        const CslNode *fmt = m_locale.dateFormat(form);
        if (!fmt)
            return CslSpan();
        // "year-month" drops the day, and "year" drops the day and the month.
        const QString which = node->attr(u"date-parts", QStringLiteral("year-month-day"));
        delimiter = fmt->attr(u"delimiter");
        for (const CslNode *p : fmt->kids) {
            if (p->tag != CslTag::DatePart)
                continue;
            const QString name = p->attr(u"name");
            if (name == u"day" && which != u"year-month-day")
                continue;
            if (name == u"month" && which == u"year")
                continue;
            const CslNode *over = nullptr;
            for (const CslNode *o : node->kids)
                if (o->tag == CslTag::DatePart && o->attr(u"name") == name)
                    over = o;
            parts.push_back({p, over});
        }
    } else {
        for (const CslNode *p : node->kids)
            if (p->tag == CslTag::DatePart)
                parts.push_back({p, nullptr});
    }
    auto renderParts = [&](size_t from, size_t to, const CslDate::Point &pt, bool dropFirstPrefix,
                           bool dropLastSuffix) {
        // the range's seam drops the affixes of the first and last parts that show
        std::vector<size_t> shown;
        std::vector<CslSpan> spans;
        for (size_t i = from; i < to; ++i) {
            CslSpan s = datePart(parts[i].part, parts[i].over, pt, false);
            if (s.isEmpty())
                continue;
            // The suffix joins the year's own span, giving "2020a" before any affix. It is added
            // once per cite, and only when the style never names the year-suffix variable itself.
            if (parts[i].part->attr(u"name") == u"year" && !m_yearSuffixDone && !m_cite->yearSuffix.isEmpty() &&
                !m_style.usesVariable(QStringLiteral("year-suffix"))) {
                s.kids.push_back(CslSpan::leaf(m_cite->yearSuffix));
                m_yearSuffixDone = true;
            }
            shown.push_back(i);
            spans.push_back(std::move(s));
        }
        std::vector<CslSpan> out;
        for (size_t k = 0; k < shown.size(); ++k) {
            const size_t i = shown[k];
            CslSpan w;
            // The affixes are those of the node the part came from, so in a localized date they
            // are the locale's.
            const QString &prefix = parts[i].part->prefix;
            const QString &suffix = parts[i].part->suffix;
            if (!(dropFirstPrefix && k == 0) && !prefix.isEmpty())
                w.kids.push_back(CslSpan::leaf(prefix));
            w.kids.push_back(std::move(spans[k]));
            if (!(dropLastSuffix && k + 1 == shown.size()) && !suffix.isEmpty())
                w.kids.push_back(CslSpan::leaf(suffix));
            out.push_back(std::move(w));
        }
        return out;
    };
    std::vector<CslSpan> pieces;
    const CslDate::Point &a = d->from;
    const CslDate::Point &b = d->to;
    // A range whose two ends are equal is written as a single date.
    const bool range = d->range && (a.year != b.year || a.month != b.month || a.day != b.day || a.season != b.season);
    if (d->range && b.year == 0 && b.month == 0 && b.day == 0) {
        // an open range: "1987–"
        pieces = renderParts(0, parts.size(), a, false, false);
        pieces.push_back(CslSpan::leaf(QStringLiteral("\u2013")));
        CslSpan open;
        for (CslSpan &p : pieces)
            open.kids.push_back(std::move(p));
        return finish(node, std::move(open));
    }
    if (!range) {
        pieces = renderParts(0, parts.size(), a, false, false);
    } else {
        // The largest unit in which the two ends differ. A season counts on the level of the
        // month.
        QString level = a.year != b.year                               ? QStringLiteral("year")
                        : (a.month != b.month || a.season != b.season) ? QStringLiteral("month")
                                                                       : QStringLiteral("day");
        // Units on that level and below it are written on both sides. From 3 to 7 May 2020 only
        // the day is doubled, "3–7 May 2020"; from 5 May to 3 June 2020 the day and the month are.
        auto differs = [&](const QString &name) {
            if (level == u"year")
                return true;
            if (level == u"month")
                return name != u"year";
            return name == u"day";
        };
        // The doubled parts form one stretch, [first, last); a part that lies between two
        // differing ones is repeated along with them.
        size_t first = parts.size(), last = 0;
        QString rangeDelim = QStringLiteral("\u2013");
        for (size_t i = 0; i < parts.size(); ++i) {
            const QString name = parts[i].part->attr(u"name");
            if (differs(name)) {
                first = std::min(first, i);
                last = i + 1;
            }
            if (name == level) {
                // The delimiter belongs to the part on the differing level, and again the style's
                // element goes before the locale's.
                const CslNode *src =
                    parts[i].over && parts[i].over->has(u"range-delimiter") ? parts[i].over : parts[i].part;
                rangeDelim = src->attr(u"range-delimiter", rangeDelim);
            }
        }
        // None of the parts shown differs, as with 3 to 7 May 2020 in a style that prints only the
        // year: one "2020" is enough.
        if (first >= last) {
            pieces = renderParts(0, parts.size(), a, false, false);
        } else {
            pieces = renderParts(0, first, a, false, false);
            // The start has to be rendered before the end: the year suffix goes to the first year
            // written, and the flag then keeps it off the second.
            auto fromPart = renderParts(first, last, a, false, true);
            auto toPart = renderParts(first, last, b, true, false);
            // Both halves and the dash become one piece, so joined puts no date delimiter next to
            // the dash.
            CslSpan mid;
            for (CslSpan &s : fromPart)
                mid.kids.push_back(std::move(s));
            mid.kids.push_back(CslSpan::leaf(rangeDelim));
            for (CslSpan &s : toPart)
                mid.kids.push_back(std::move(s));
            pieces.push_back(std::move(mid));
            for (CslSpan &s : renderParts(last, parts.size(), a, false, false))
                pieces.push_back(std::move(s));
        }
    }
    CslSpan body = joined(std::move(pieces), delimiter);
    if (body.isEmpty())
        return CslSpan();
    return finish(node, std::move(body));
}

// Looks for an option on the name element, then on the citation or bibliography, then on the
// style's root. An attribute that is present but empty counts as set and ends the search. name may
// be null, in which case only the inherited values are read.
QString CslRenderer::nameOption(const CslNode *name, const QString &attr, const QString &fallback) const
{
    if (name && name->has(attr))
        return name->attr(attr);
    // Two options go by another name when inherited, since "form" and "delimiter" alone would be
    // ambiguous on the outer elements.
    QString inherited = attr;
    if (attr == u"form")
        inherited = QStringLiteral("name-form");
    else if (attr == u"delimiter")
        inherited = QStringLiteral("name-delimiter");
    if (m_context && m_context->has(inherited))
        return m_context->attr(inherited);
    if (m_style.root()->has(inherited))
        return m_style.root()->attr(inherited);
    return fallback;
}

// Gathers the options once for each pair of name element and context. The context is part of the
// key because one macro can serve both the citation and the bibliography, which may hand down
// different values.
const CslRenderer::NameOptions &CslRenderer::nameOptions(const CslNode *name)
{
    const auto key = std::make_pair(name, m_context);
    auto it = m_nameOptions.find(key);
    if (it != m_nameOptions.end())
        return it->second;
    NameOptions o;
    // An option that is absent or not a number stays unset, which namesOf must be able to tell
    // from 0.
    auto integer = [&](const QString &attr) -> std::optional<int> {
        bool ok = false;
        const int v = nameOption(name, attr).toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    o.form = nameOption(name, QStringLiteral("form"), QStringLiteral("long"));
    // The control character marks "not set". An empty initialize-with is a valid choice, initials
    // with nothing after them, and must not be confused with it.
    o.initializeWith = nameOption(name, QStringLiteral("initialize-with"), QStringLiteral("\x01"));
    o.hasInitializeWith = o.initializeWith != u"\x01";
    o.initialize = nameOption(name, QStringLiteral("initialize"), QStringLiteral("true")) != u"false";
    o.initializeWithHyphen =
        nameOption(name, QStringLiteral("initialize-with-hyphen"), QStringLiteral("true")) != u"false";
    o.sortSeparator = nameOption(name, QStringLiteral("sort-separator"), QStringLiteral(", "));
    o.nameAsSortOrder = nameOption(name, QStringLiteral("name-as-sort-order"));
    o.delimiter = nameOption(name, QStringLiteral("delimiter"), QStringLiteral(", "));
    // Any other value leaves andText empty, and namesOf then puts the ordinary delimiter before
    // the last name.
    const QString andMode = nameOption(name, QStringLiteral("and"));
    if (andMode == u"text")
        o.andText = m_locale.term(QStringLiteral("and"));
    else if (andMode == u"symbol")
        o.andText = QStringLiteral("&");
    o.delimiterPrecedesLast = nameOption(name, QStringLiteral("delimiter-precedes-last"), QStringLiteral("contextual"));
    o.delimiterPrecedesEtAl =
        nameOption(name, QStringLiteral("delimiter-precedes-et-al"), QStringLiteral("contextual"));
    o.etAlMin = integer(QStringLiteral("et-al-min"));
    o.etAlUseFirst = integer(QStringLiteral("et-al-use-first"));
    o.etAlUseLast = nameOption(name, QStringLiteral("et-al-use-last")) == u"true";
    o.etAlSubsequentMin = integer(QStringLiteral("et-al-subsequent-min"));
    o.etAlSubsequentUseFirst = integer(QStringLiteral("et-al-subsequent-use-first"));
    if (name)
        for (const CslNode *k : name->kids)
            if (k->tag == CslTag::NamePart)
                (k->is(u"name", u"given") ? o.givenPart : o.familyPart) = k;
    return m_nameOptions.emplace(key, std::move(o)).first->second;
}

QString CslRenderer::initialize(const QString &given, const QString &with, bool hyphen) const
{
    // "John Robert" -> "J. R.", "Jean-Paul" -> "J.-P."; lower-case words stay as they are.
    // Words run between spaces and full stops, parts of a word between hyphens; read in one
    // pass, as this runs for every name of every entry.
    QString out;
    out.reserve(given.size() + 8);
    const qsizetype n = given.size();
    qsizetype i = 0;
    while (i < n) {
        // Full stops part words just as spaces do, so "J.R." is read as two names.
        while (i < n && (given.at(i).isSpace() || given.at(i) == u'.'))
            ++i;
        if (i >= n)
            break;
        qsizetype end = i;
        while (end < n && !given.at(end).isSpace() && given.at(end) != u'.')
            ++end;
        const QStringView word = QStringView(given).mid(i, end - i);
        // A particle like "de" is kept whole with a space on each side. A single lower-case letter
        // is treated as an initial and raised to upper case.
        if (word.at(0).isLower() && word.size() > 1) {
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
            out += word;
            out += u' ';
        } else {
            bool firstPiece = true;
            for (qsizetype k = 0; k < word.size();) {
                if (word.at(k) == u'-') {
                    ++k;
                    continue;
                }
                if (!firstPiece) {
                    // The text after an initial may end in a space, which must not stand before
                    // the hyphen: with ". " the first piece of "Jean-Paul" is "J. ", cut to "J."
                    // before "-P. " follows. Without the hyphen option the result is "J.P.".
                    out = out.trimmed();
                    if (hyphen)
                        out += u'-';
                }
                firstPiece = false;
                out += word.at(k).toUpper();
                // The spacing between initials comes from this text alone: ". " gives "J. R." and
                // "." gives "J.R.". The trim at the end removes what is left over.
                out += with;
                while (k < word.size() && word.at(k) != u'-')
                    ++k;
            }
        }
        i = end;
    }
    return out.trimmed();
}

QString CslRenderer::normalizeInitials(const QString &given, const QString &with) const
{
    // initialize="false": only what is already an initial ("M.", "M", "Ph.") gets the text
    QString out;
    static const QRegularExpression token(QStringLiteral("([^\\s.]+)(\\.?)"));
    auto it = token.globalMatch(given);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString w = m.captured(1);
        // A single capital, or any word with a full stop after it. With an empty text "M. Robert"
        // becomes "M Robert": the initial is rewritten and the full name stays.
        const bool initial = (w.size() == 1 && w.at(0).isUpper()) || !m.captured(2).isEmpty();
        if (initial)
            out += w + with;
        else {
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
            out += w + u' ';
        }
    }
    return out.trimmed();
}

// Renders one name. The cases are tried in a fixed order: literal, no family name, CJK, short
// form, other scripts, inverted, and last the natural order. A later case can rely on the earlier
// ones having been ruled out.
CslSpan CslRenderer::oneName(const CslNode *name, const CslName &n, bool inverted, int givenLevel)
{
    if (!n.literal.isEmpty())
        return CslMarkup::parse(n.literal);
    const NameOptions &options = nameOptions(name);
    // Sorting needs the full names even where the style shows only family names.
    const QStringView form = m_sortMode ? QStringView(u"long") : QStringView(options.form);
    const CslNode *givenPart = options.givenPart, *familyPart = options.familyPart;
    QString given = n.given;
    const QString &initWith = options.initializeWith;
    const bool hasInitWith = options.hasInitializeWith;
    const bool doInitialize = options.initialize;
    const bool hyphen = options.initializeWithHyphen;
    // givenLevel: 0 as styled, 1 the next fuller form, 2 the full given name
    const bool useShort = form == u"short" && givenLevel == 0;
    // How far a given name is opened up depends on the form. A short form goes from family name
    // only, to initials, to the full name on levels 0, 1 and 2; a long form with initials is
    // already full on level 1. Sort keys never use initials.
    const bool initials = hasInitWith && !m_sortMode && givenLevel < (form == u"short" ? 2 : 1);
    if (initials) {
        if (doInitialize) {
            given = initialize(given, initWith, hyphen);
        } else {
            given = normalizeInitials(given, initWith);
        }
    }
    const QString &demote = m_demote;
    const QString &sortSep = options.sortSeparator;

    // A name part: its words each in the part's formatting, the affixes around them all.
    auto part = [&](const CslNode *np, std::initializer_list<QString> words) {
        if (!np) {
            // a single plain word needs no node of its own around it
            const QString *only = nullptr;
            int shown = 0;
            for (const QString &w : words)
                if (!w.isEmpty())
                    only = &w, ++shown;
            // Straight apostrophes become typographic ones, here and in the longer path below.
            if (shown == 1)
                return CslMarkup::parse(QString(*only).replace(u'\'', u'\u2019'));
        }
        CslSpan out;
        out.kids.reserve(2 * words.size());
        QString previous;
        for (const QString &w : words) {
            if (w.isEmpty())
                continue;
            // A particle that ends in an apostrophe or hyphen joins the next word directly: "d'"
            // and "Alembert" make one word, while "van" and "Gogh" get a space.
            if (!previous.isEmpty() && !previous.endsWith(u'\'') && !previous.endsWith(u'\u2019') &&
                !previous.endsWith(u'-'))
                out.kids.push_back(CslSpan::leaf(QStringLiteral(" ")));
            previous = w;
            CslSpan s = CslMarkup::parse(QString(w).replace(u'\'', u'\u2019'));
            if (np) {
                if (!np->textCase.isEmpty())
                    CslTextCase::apply(s, np->textCase, englishItem());
                CslSpan f;
                f.format = np->format;
                f.kids.push_back(std::move(s));
                s = std::move(f);
            }
            out.kids.push_back(std::move(s));
        }
        if (out.kids.empty() || !np || (np->prefix.isEmpty() && np->suffix.isEmpty()))
            return out;
        CslSpan w;
        if (!np->prefix.isEmpty())
            w.kids.push_back(CslSpan::leaf(np->prefix));
        w.kids.push_back(std::move(out));
        if (!np->suffix.isEmpty())
            w.kids.push_back(CslSpan::leaf(np->suffix));
        return w;
    };
    const QString ndp = n.nonDroppingParticle;
    const QString dp = n.droppingParticle;
    // A person with one name keeps it whole: the unshortened n.given is used, so "Plato" does not
    // become "P.".
    if (n.family.isEmpty())
        return part(givenPart, {n.given});
    // names in CJK scripts: family then given, no space
    if (isCjk(n.family) && (isCjk(n.given) || n.given.isEmpty())) {
        CslSpan out;
        out.append(part(familyPart, {n.family}));
        // The unshortened given name is used here too, since initials are a matter of alphabetic
        // scripts.
        if (!useShort)
            out.append(part(givenPart, {n.given}));
        return out;
    }
    if (useShort)
        return part(familyPart, {ndp, n.family});
    const bool romanesque = isRomanesque(n.family) && isRomanesque(n.given);
    // Other scripts, and names marked as having a fixed order, put the family name first with a
    // space and no comma, whatever inverted says.
    if (!romanesque || n.staticOrdering) {
        CslSpan out;
        out.append(part(familyPart, {n.family}));
        if (!given.isEmpty()) {
            out.kids.push_back(CslSpan::leaf(QStringLiteral(" ")));
            out.append(part(givenPart, {given}));
        }
        return out;
    }
    CslSpan out;
    out.kids.reserve(5);
    if (inverted) {
        // Here "display-and-sort" and "sort-only" part ways: the first writes "Beethoven, Ludwig
        // van", the second keeps "van Beethoven, Ludwig". The dropping particle follows the given
        // name in both.
        const bool demoted = demote == u"display-and-sort";
        out.append(demoted ? part(familyPart, {n.family}) : part(familyPart, {ndp, n.family}));
        CslSpan rest = demoted ? part(givenPart, {given, dp, ndp}) : part(givenPart, {given, dp});
        if (!rest.isEmpty()) {
            out.kids.push_back(CslSpan::leaf(sortSep));
            out.append(std::move(rest));
        }
        if (!n.suffix.isEmpty()) {
            out.kids.push_back(CslSpan::leaf(sortSep));
            out.kids.push_back(CslSpan::leaf(n.suffix));
        }
        return out;
    }
    out.append(part(givenPart, {given, dp}));
    const QString glue = ndp.isEmpty() ? dp : ndp;
    if (!out.isEmpty() && !(glue.endsWith(u'\'') || glue.endsWith(u'\u2019') || glue.endsWith(u'-')))
        out.kids.push_back(CslSpan::leaf(QStringLiteral(" ")));
    else if (!out.isEmpty() && glue == ndp && !dp.isEmpty())
        out.kids.push_back(CslSpan::leaf(QStringLiteral(" ")));
    out.append(part(familyPart, {ndp, n.family}));
    if (!n.suffix.isEmpty()) {
        // In natural order the name itself says whether its suffix takes a comma; the inverted
        // form above uses the sort separator instead.
        out.kids.push_back(CslSpan::leaf(n.commaSuffix ? QStringLiteral(", ") : QStringLiteral(" ")));
        out.kids.push_back(CslSpan::leaf(n.suffix));
    }
    return out;
}

// Renders the list of one variable: settles how many names show, renders each, then joins them
// with delimiters, "and" or et-al. first marks the names that author disambiguation works on;
// other lists ignore the cite's extra names and given name levels.
CslSpan CslRenderer::namesOf(const CslNode *names, const CslNode *name, const CslNode *etAl, const QString &,
                             const std::vector<CslName> &list, bool first)
{
    const int count = int(list.size());
    const NameOptions &options = nameOptions(name);
    int etAlMin = options.etAlMin.value_or(0);
    int useFirst = options.etAlUseFirst.value_or(0);
    const bool useLast = options.etAlUseLast;
    // A repeated cite may have its own limits; either one that is missing falls back to the
    // ordinary value.
    if (m_cite->position != CslCiteState::First && !m_sortMode) {
        etAlMin = options.etAlSubsequentMin.value_or(etAlMin);
        useFirst = options.etAlSubsequentUseFirst.value_or(useFirst);
    }
    // The sort key's own limits come last and so override those of the style.
    if (m_sortMode && m_sortKey) {
        bool ok = false;
        int v = m_sortKey->attr(u"names-min").toInt(&ok);
        if (ok)
            etAlMin = v;
        v = m_sortKey->attr(u"names-use-first").toInt(&ok);
        if (ok)
            useFirst = v;
    }
    // With et-al-min 3 and et-al-use-first 1, four names are cut to one and two names stay whole.
    // A limit of 0 means no cutting.
    bool truncated = etAlMin > 0 && count >= etAlMin && useFirst < count;
    int shown = truncated ? useFirst : count;
    if (first && !m_sortMode) {
        // Recorded before any cutting, so it tells how many names there are to add when cites have
        // to be told apart.
        m_namesAvailable = count;
        if (m_cite->extraNames > 0 && truncated) {
            // Added names count on top of the style's limit. Once they reach the full list it is
            // no longer cut, and no et-al follows.
            shown = std::min(count, shown + m_cite->extraNames);
            truncated = shown < count;
        }
    }
    // Gives the number of names shown after cutting, as text; renderNames reads it back and adds
    // up the lists.
    if (options.form == u"count" && !m_sortMode)
        return CslSpan::leaf(QString::number(shown));
    if (shown <= 0)
        return CslSpan();
    const QStringView asSort = m_sortMode ? QStringView(u"all") : QStringView(options.nameAsSortOrder);
    const QString &delimiter = options.delimiter;
    const QString &andText = options.andText;
    std::vector<CslSpan> rendered;
    std::vector<bool> inverted;
    rendered.reserve(size_t(shown));
    inverted.reserve(size_t(shown));
    for (int i = 0; i < shown; ++i) {
        const bool inv = asSort == u"all" || (asSort == u"first" && i == 0);
        int level = 0;
        if (first && !m_sortMode) {
            // The level for all names is a minimum, and a single name can go beyond it. Names past
            // the end of givenLevels stay at that minimum.
            if (m_cite->givenAll)
                level = 2;
            if (size_t(i) < m_cite->givenLevels.size())
                level = std::max(level, m_cite->givenLevels[size_t(i)]);
        }
        rendered.push_back(oneName(name, list[size_t(i)], inv, level));
        inverted.push_back(inv);
    }
    auto precedes = [&](QStringView mode, int shownCount, bool prevInverted) {
        if (mode == u"always")
            return true;
        if (mode == u"never")
            return false;
        if (mode == u"after-inverted-name")
            return prevInverted;
        // The contextual rule: with three or more the delimiter is written, so "A and B" but "A,
        // B, and C".
        return shownCount >= 3;
    };
    CslSpan out;
    out.kids.reserve(2 * size_t(shown) + 2); // shown > 0 here
    for (int i = 0; i < shown; ++i) {
        if (i > 0) {
            // In a cut list the last name shown is not the last of the list, so it gets no "and".
            const bool last = i == shown - 1 && !truncated;
            if (last && !andText.isEmpty()) {
                const bool delim = precedes(options.delimiterPrecedesLast, shown, inverted[size_t(i - 1)]);
                out.kids.push_back(CslSpan::leaf((delim ? delimiter : QStringLiteral(" ")) + andText + u' '));
            } else {
                out.kids.push_back(CslSpan::leaf(delimiter));
            }
        }
        out.append(std::move(rendered[size_t(i)]));
    }
    if (truncated) {
        // The ellipsis needs at least one name to stand for besides the last one. With six of
        // seven names shown nothing would lie between them, so et-al is used instead.
        if (useLast && count >= shown + 2) {
            out.kids.push_back(CslSpan::leaf(delimiter + QStringLiteral("\u2026 ")));
            out.append(oneName(name, list.back(), asSort == u"all", 0));
        } else if (!m_sortMode) {
            const QString termName = etAl ? etAl->attr(u"term", QStringLiteral("et-al")) : QStringLiteral("et-al");
            const QString term = m_locale.term(termName);
            if (!term.isEmpty()) {
                // Et-al counts as one more entry, so the contextual rule writes the delimiter from
                // two visible names on.
                const bool delim = precedes(options.delimiterPrecedesEtAl, shown + 1, inverted.back());
                out.kids.push_back(CslSpan::leaf(delim ? delimiter : QStringLiteral(" ")));
                CslSpan t = CslSpan::leaf(term);
                if (etAl)
                    t = finish(etAl, t);
                out.append(std::move(t));
            }
        }
    }
    (void)names;
    if (!name)
        return out;
    // The same layering as in finish: the name element's formatting around the list, its affixes
    // outside.
    CslSpan f;
    f.format = name->format;
    f.format.display = CslFormat::DisplayUnset;
    f.kids.push_back(std::move(out));
    CslSpan w;
    w.kids.reserve(3);
    if (!name->prefix.isEmpty())
        w.kids.push_back(CslSpan::leaf(name->prefix));
    w.kids.push_back(std::move(f));
    if (!name->suffix.isEmpty())
        w.kids.push_back(CslSpan::leaf(name->suffix));
    return w;
}

// Finds the variables that have names, or works through the substitute when none has. The first
// names of a cite get special treatment: their text is kept for grouping by author, and the cite
// may suppress or replace them.
CslSpan CslRenderer::renderNames(const CslNode *node)
{
    const CslNode *name = nullptr, *etAl = nullptr, *label = nullptr, *substitute = nullptr;
    bool labelBefore = false;
    for (const CslNode *k : node->kids) {
        if (k->tag == CslTag::Name)
            name = k;
        else if (k->tag == CslTag::EtAl)
            etAl = k;
        else if (k->tag == CslTag::Label) {
            label = k;
            // The label goes in front only if it was met before the name element. With no name
            // element at all it goes in front too.
            labelBefore = name == nullptr;
        } else if (k->tag == CslTag::Substitute)
            substitute = k;
    }
    // Names rendered inside a substituted element do not count as first here; the loop over the
    // substitute records them itself.
    const bool first = !m_firstNamesDone && m_substituteDepth == 0;
    QStringList vars = node->attr(u"variable").split(u' ', Qt::SkipEmptyParts);
    struct Found {
        QString var;
        const std::vector<CslName> *list;
    };
    std::vector<Found> found;
    for (const QString &v : vars) {
        if (isSuppressed(v))
            continue;
        if (const auto *l = m_item->names(v))
            found.push_back({v, l});
    }
    // the same people as editor and translator are named once, as editor-translator
    if (found.size() >= 2) {
        auto ed = std::find_if(found.begin(), found.end(), [](const Found &f) { return f.var == u"editor"; });
        auto tr = std::find_if(found.begin(), found.end(), [](const Found &f) { return f.var == u"translator"; });
        // The two lists must agree name by name in the same order. The merged entry then takes its
        // label from the term of the joint role.
        if (ed != found.end() && tr != found.end()) {
            bool same = ed->list->size() == tr->list->size();
            for (size_t i = 0; same && i < ed->list->size(); ++i)
                same = (*ed->list)[i].family == (*tr->list)[i].family && (*ed->list)[i].given == (*tr->list)[i].given &&
                       (*ed->list)[i].literal == (*tr->list)[i].literal;
            if (same) {
                ed->var = QStringLiteral("editortranslator");
                found.erase(tr);
            }
        }
    }
    // The miss is tallied first; a substitute that shows adds its own hit below. The children are
    // tried in order until one gives something.
    if (found.empty()) {
        tallyVariable(false);
        if (!substitute)
            return CslSpan();
        for (const CslNode *s : substitute->kids) {
            CslSpan r;
            // a bare names element inside substitute takes the name, et-al and label of its parent
            if (s->tag == CslTag::Names && s->kids.empty()) {
                // The nested call tallies for itself. Restoring the old counts keeps the
                // substitution from being counted twice, as the hit is added once below for both
                // kinds of substitute.
                Tally saved = m_tally.back();
                r = renderNames(inheritedNames(node, s, substitute));
                m_tally.back() = saved;
                if (!r.isEmpty())
                    if (const QString *vars = s->find(u"variable"))
                        for (const QStringView v : QStringView(*vars).tokenize(u' ', Qt::SkipEmptyParts))
                            suppress(v);
            } else {
                // A tally of its own keeps the variables of a failed substitute from counting in
                // the surrounding group.
                m_tally.push_back(Tally());
                ++m_substituteDepth;
                r = render(s);
                --m_substituteDepth;
                m_tally.pop_back();
                if (!r.isEmpty()) {
                    // the variables that substituted are not shown again in this cite
                    std::function<void(const CslNode *)> mark = [&](const CslNode *n) {
                        if (const QString *vars = n->find(u"variable"); vars && n->tag != CslTag::Label)
                            for (const QStringView v : QStringView(*vars).tokenize(u' ', Qt::SkipEmptyParts))
                                suppress(v);
                        for (const CslNode *k : n->kids)
                            mark(k);
                        if (n->macro)
                            mark(n->macro);
                    };
                    mark(s);
                }
            }
            if (!r.isEmpty()) {
                if (!m_tally.empty())
                    ++m_tally.back().rendered, ++m_tally.back().called;
                // A bare names element has already recorded itself in the nested call, so this
                // applies to the other kinds of substitute, such as a title standing in for the
                // author.
                if (first && !m_firstNamesDone) {
                    m_firstNamesDone = true;
                    m_firstNamesText = r.plain();
                    // A null replacement means there is none; an empty one that is not null
                    // replaces the names with nothing.
                    if (!m_sortMode && !m_cite->namesReplacement.isNull())
                        r = CslMarkup::parse(m_cite->namesReplacement);
                }
                return finish(node, std::move(r));
            }
        }
        return CslSpan();
    }
    tallyVariable(true);
    if (m_substituteDepth > 0)
        for (const Found &f : found)
            suppress(f.var == u"editortranslator" ? QStringView(u"editor") : QStringView(f.var));
    if (nameOptions(name).form == u"count" && !m_sortMode) {
        // A names element with several variables shows one number for all of them: two authors and
        // one editor give 3. A total of 0 shows nothing.
        int total = 0;
        for (size_t i = 0; i < found.size(); ++i)
            total += namesOf(node, name, etAl, found[i].var, *found[i].list, first && i == 0).plain().toInt();
        if (total == 0)
            return CslSpan();
        return finish(node, CslSpan::leaf(QString::number(total)));
    }
    // The variable is already tallied as shown, so the group around the names keeps its other
    // parts.
    if (first && !m_sortMode && m_cite->suppressFirstNames) {
        m_firstNamesDone = true;
        return CslSpan();
    }
    std::vector<CslSpan> parts;
    // the text of the first names, apart by \x1f, kept only where author grouping reads it
    const bool keepText = first && !m_sortMode;
    QString namesText;
    bool textStarted = false;
    const bool replacing = first && !m_sortMode && !m_cite->namesReplacement.isNull();
    for (size_t i = 0; i < found.size(); ++i) {
        CslSpan names = namesOf(node, name, etAl, found[i].var, *found[i].list, first && i == 0);
        if (names.isEmpty())
            continue;
        if (keepText) {
            if (textStarted)
                namesText += u'\x1f';
            // Taken before the replacement and without the label, so grouping compares the real
            // names.
            names.appendPlain(namesText);
            textStarted = true;
        }
        if (replacing)
            names = CslMarkup::parse(m_cite->namesReplacement);
        CslSpan one;
        if (label && !m_sortMode) {
            const QString pl = label->attr(u"plural", QStringLiteral("contextual"));
            // The label's number follows the length of the whole list, even when only some of the
            // names are shown.
            const bool plural = pl == u"always" || (pl == u"contextual" && found[i].list->size() > 1);
            QString termName = found[i].var;
            const QString text = m_locale.term(termName, label->attr(u"form", QStringLiteral("long")), plural);
            CslSpan l = finish(label, CslSpan::leaf(text));
            if (labelBefore) {
                one.append(std::move(l));
                one.append(std::move(names));
            } else {
                one.append(std::move(names));
                one.append(std::move(l));
            }
        } else {
            one = std::move(names);
        }
        parts.push_back(std::move(one));
    }
    QString delimiter = node->attr(u"delimiter");
    // A delimiter set on the element wins even if it is empty; only an absent one is inherited.
    if (!node->has(u"delimiter"))
        delimiter = nameOption(nullptr, QStringLiteral("names-delimiter"));
    CslSpan body = joined(std::move(parts), delimiter);
    if (keepText) {
        m_firstNamesDone = true;
        m_firstNamesText = namesText;
    }
    return finish(node, std::move(body));
}

// Merges a bare names element with its parent: the children come from the parent, the variable,
// formatting and affixes from the bare one. The merged node is built once and kept, so its address
// stays the same between calls.
const CslNode *CslRenderer::inheritedNames(const CslNode *names, const CslNode *bare, const CslNode *substitute)
{
    std::unique_ptr<CslNode> &made = m_inherited[bare];
    if (!made) {
        made = std::make_unique<CslNode>(*names);
        made->attrs = bare->attrs;
        made->format = bare->format;
        made->prefix = bare->prefix;
        made->suffix = bare->suffix;
        made->textCase = bare->textCase;
        made->quotes = bare->quotes;
        // The substitute must go. If the bare element found no names either, it would otherwise
        // start on the same substitute again and never finish.
        made->kids.erase(std::remove(made->kids.begin(), made->kids.end(), substitute), made->kids.end());
    }
    return made.get();
}

// Applies the group rule with a tally of its own: if variables were asked for and none showed, the
// whole group goes, terms and affixes included. "vol." before a missing volume thus disappears,
// while a group holding only terms stays.
CslSpan CslRenderer::renderGroup(const CslNode *node)
{
    m_tally.push_back(Tally());
    CslSpan body = renderKids(node, node->attr(u"delimiter"));
    const Tally t = m_tally.back();
    m_tally.pop_back();
    if (t.called > 0 && t.rendered == 0)
        return CslSpan();
    if (body.isEmpty())
        return CslSpan();
    // The counts are passed up, so an outer group whose variables all sit in inner groups is
    // judged by them.
    if (!m_tally.empty()) {
        m_tally.back().called += t.called;
        m_tally.back().rendered += t.rendered;
    }
    return finish(node, std::move(body));
}

// Splits the attributes of a condition into single checks and keeps the result for that node,
// because the same conditions are tested for item after item.
const CslRenderer::Test &CslRenderer::compiledTest(const CslNode *cond)
{
    auto it = m_tests.find(cond);
    if (it != m_tests.end())
        return it->second;
    Test t;
    const QString *matchAttr = cond->find(u"match");
    const QStringView match = matchAttr ? QStringView(*matchAttr) : QStringView(u"all");
    t.any = match == u"any";
    t.none = match == u"none";
    for (const auto &[key, value] : cond->attrs) {
        Test::Kind kind;
        if (key == u"type")
            kind = Test::Type;
        else if (key == u"variable")
            kind = Test::Variable;
        else if (key == u"is-numeric")
            kind = Test::IsNumeric;
        else if (key == u"is-uncertain-date")
            kind = Test::UncertainDate;
        else if (key == u"locator")
            kind = Test::Locator;
        else if (key == u"position")
            kind = Test::Position;
        else if (key == u"disambiguate")
            kind = Test::Disambiguate;
        else
            continue; // match, and anything a condition does not know
        // Each word of the value is a check of its own, so match applies across all words of all
        // attributes together.
        for (const QStringView v : QStringView(value).tokenize(u' ', Qt::SkipEmptyParts))
            t.checks.emplace_back(kind, v.toString());
    }
    return m_tests.emplace(cond, std::move(t)).first->second;
}

// Answers one check for the current cite. Variables that belong to the cite are looked up there,
// because the item does not hold them.
bool CslRenderer::check(Test::Kind kind, const QString &v)
{
    switch (kind) {
    case Test::Type:
        return m_item->type() == v;
    case Test::Variable:
        if (v == u"locator")
            return m_cite->input && !m_cite->input->locator.isEmpty();
        if (v == u"citation-number")
            return m_cite->citationNumber > 0;
        if (v == u"year-suffix")
            return !m_cite->yearSuffix.isEmpty();
        if (v == u"first-reference-note-number")
            return m_cite->position != CslCiteState::First && m_cite->firstNote > 0;
        // A variable used up by a substitution counts as missing, in line with variableText.
        return m_item->has(v) && !isSuppressed(v);
    case Test::IsNumeric:
        return isNumeric(v == u"locator" ? (m_cite->input ? m_cite->input->locator : QString()) : m_item->value(v));
    case Test::UncertainDate: {
        const CslDate *d = m_item->date(v);
        return d && d->circa;
    }
    case Test::Locator: {
        QString label = m_cite->input ? m_cite->input->label : QString();
        if (m_cite->input && !m_cite->input->locator.isEmpty() && label.isEmpty())
            label = QStringLiteral("page");
        if (label == u"sub verbo")
            label = QStringLiteral("sub-verbo");
        return m_cite->input && !m_cite->input->locator.isEmpty() && label == v;
    }
    case Test::Position: {
        const auto p = m_cite->position;
        // Entries of the bibliography have no position, so even "first" is false for them.
        if (m_context && m_context->tag == CslTag::Bibliography)
            return false;
        if (v == u"first")
            return p == CslCiteState::First;
        // The ibid positions are subsequent ones too, and ibid with a locator also counts as ibid,
        // so a style has to test the narrower case first.
        if (v == u"subsequent")
            return p != CslCiteState::First;
        if (v == u"ibid")
            return p == CslCiteState::Ibid || p == CslCiteState::IbidWithLocator;
        if (v == u"ibid-with-locator")
            return p == CslCiteState::IbidWithLocator;
        if (v == u"near-note")
            return p != CslCiteState::First && m_cite->nearNote;
        return false;
    }
    case Test::Disambiguate:
        // The value "false" is met by a cite that needs no disambiguation.
        return m_cite->disambiguate == (v == u"true");
    }
    return false;
}

bool CslRenderer::test(const CslNode *cond)
{
    // the conditions are read once per element; the answer is known as soon as one decides it
    const Test &t = compiledTest(cond);
    int trues = 0, total = 0;
    for (const auto &[kind, value] : t.checks) {
        const bool v = check(kind, value);
        ++total;
        if (v)
            ++trues;
        // For "any" and "none" the first true check settles the matter, for "all" the first false
        // one. total counts just the checks made, so after a false one it exceeds trues and "all"
        // fails as it should.
        if (t.any || t.none ? v : !v)
            break;
    }
    // A condition without a single known check is never met, not even with match "none".
    if (total == 0)
        return false;
    if (t.any)
        return trues > 0;
    if (t.none)
        return trues == 0;
    return trues == total;
}

// Renders the first branch that applies and no other. It opens no tally, so the variables in the
// branch count for the group around the choose; testing a condition counts nothing.
CslSpan CslRenderer::renderChoose(const CslNode *node)
{
    for (const CslNode *branch : node->kids) {
        if (branch->tag == CslTag::Else || test(branch))
            return renderKids(branch, QString());
    }
    return CslSpan();
}

} // namespace zitavo
