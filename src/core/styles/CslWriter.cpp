/*
 * Turns a span tree into plain text, HTML or RTF, or into plain text with a list of formatted
 * runs. write and writeRuns share the first two steps: flatten lays the tree out as a row of text
 * pieces, each with the formatted spans around it, and fixPunctuation clears up marks and spaces
 * where pieces meet and moves marks inside closing quotes if the locale wants that. Tags and
 * escapes come after this. The pieces point back into the tree, which must stay unchanged until
 * the call returns.
 */
#include "styles/CslWriter.h"

#include "styles/CslLocale.h"

#include <algorithm>
#include <cstdint>

namespace zitavo {

CslWriter::CslWriter(const CslLocale &locale, Format format) : m_format(format)
{
    m_open = locale.term(QStringLiteral("open-quote"));
    m_close = locale.term(QStringLiteral("close-quote"));
    m_openInner = locale.term(QStringLiteral("open-inner-quote"));
    m_closeInner = locale.term(QStringLiteral("close-inner-quote"));
    // Both quotes are replaced as a pair, so a locale without the opening term does not end up
    // with two that do not match.
    if (m_open.isEmpty())
        m_open = QStringLiteral("\u201C"), m_close = QStringLiteral("\u201D");
    if (m_openInner.isEmpty())
        m_openInner = QStringLiteral("\u2018"), m_closeInner = QStringLiteral("\u2019");
    m_punctuationInQuote = locale.punctuationInQuote();
}

// Works depth first: opening quote, content, closing quote. path is one stack used by the whole
// walk, so each push is undone before returning. quoteDepth counts the quoted spans outside this
// one: 0 gives outer quotes, 1 inner ones, 2 outer again.
void CslWriter::flatten(const CslSpan &span, std::vector<const CslSpan *> &path, int quoteDepth,
                        std::vector<Piece> &out, bool keepPaths) const
{
    // plain text has no markup: the formatted ancestors of a piece are not needed
    const bool formatted = keepPaths && !span.format.empty();
    if (formatted)
        path.push_back(&span);
    if (span.quoted)
        out.push_back({quoteDepth % 2 ? m_openInner : m_open, path, false});
    if (span.kids.empty()) {
        if (!span.text.isEmpty())
            out.push_back({span.text, path, false});
    } else {
        for (const CslSpan &k : span.kids)
            flatten(k, path, quoteDepth + (span.quoted ? 1 : 0), out, keepPaths);
    }
    if (span.quoted) {
        const QString &close = quoteDepth % 2 ? m_closeInner : m_close;
        // quoteLength records how long the quote itself is, because fixPunctuation may put marks
        // in front of it in the same piece. For a fixedQuote span the piece is not flagged as a
        // closing quote, which keeps later marks outside.
        out.push_back({close, path, !span.fixedQuote, close.size()});
    }
    if (formatted)
        path.pop_back();
}

namespace {

QChar lastChar(const QString &s)
{
    return s.isEmpty() ? QChar() : s.back();
}
QChar superscriptBase(QChar c);

enum SeamMerge { Unknown, KeepBoth, DropNext, DropPrev };

// Two marks meeting at a seam: which of them stays. A stronger mark (! ?) takes the place of a
// colon or semicolon before it; a full stop after any mark but a comma is dropped.
int seamMerge(QChar last, QChar first)
{
    static const char16_t marks[] = u":.;!?,";
    auto index = [](QChar c) {
        for (int i = 0; i < 6; ++i)
            if (c == QChar(marks[i]))
                return i;
        return -1;
    };
    const int x = index(last), y = index(first);
    if (x < 0 || y < 0)
        return Unknown;
    // rows: the mark that comes next (: . ; ! ? ,); columns: the mark before it (: . ; ! ? ,)
    static const std::uint8_t table[6][6] = {
        {DropNext, KeepBoth, DropNext, DropNext, DropNext, KeepBoth},
        {DropNext, DropNext, DropNext, DropNext, DropNext, KeepBoth},
        {KeepBoth, KeepBoth, DropNext, KeepBoth, KeepBoth, KeepBoth},
        {DropPrev, KeepBoth, DropPrev, DropNext, KeepBoth, KeepBoth},
        {DropPrev, KeepBoth, DropPrev, KeepBoth, DropNext, KeepBoth},
        {KeepBoth, KeepBoth, KeepBoth, KeepBoth, KeepBoth, DropNext},
    };
    // "?" then "." reads table[1][4], DropNext, and leaves "?"; ":" then "?" reads table[4][0],
    // DropPrev, and leaves "?" too.
    return table[y][x];
}

} // namespace

// Goes over the seams between a piece and the next one that has text. Pieces may be emptied but
// are not removed, so their indexes hold. Taking away or moving a mark can bring a new pair
// together, so several branches step i back to look again.
void CslWriter::fixPunctuation(std::vector<Piece> &pieces) const
{
    // i is signed because stepping back from the first seam takes it to -1, which the loop's
    // increment brings to 0 again.
    for (qsizetype i = 0; i + 1 < qsizetype(pieces.size()); ++i) {
        Piece &prev = pieces[size_t(i)];
        if (prev.text.isEmpty())
            continue;
        size_t j = size_t(i) + 1;
        while (j < pieces.size() && pieces[j].text.isEmpty())
            ++j;
        if (j >= pieces.size())
            break;
        Piece &next = pieces[j];
        const QChar first = next.text.front();
        if (prev.closeQuote && m_punctuationInQuote && seamMerge(u'.', first) != Unknown) {
            // The mark last inside the quotes: one moved in before, or the quoted text's own.
            const qsizetype moved = prev.text.size() - prev.quoteLength;
            Piece *innerPiece = &prev;
            // moved is the number of marks already put before the quote. With ",”" and a quote of
            // length 1 it is 1, so the last mark is at index 0; with none moved, the search goes
            // back to the quoted text.
            qsizetype innerAt = moved > 0 ? moved - 1 : -1;
            if (innerAt < 0) {
                innerPiece = nullptr;
                // Closing quotes are stepped over, so where two quotes end together the mark is
                // still sought in the text itself.
                for (qsizetype k = i; k-- > 0;) {
                    if (!pieces[size_t(k)].text.isEmpty() && !pieces[size_t(k)].closeQuote) {
                        innerPiece = &pieces[size_t(k)];
                        innerAt = innerPiece->text.size() - 1;
                        break;
                    }
                }
            }
            const QChar inner = innerPiece ? innerPiece->text.at(innerAt) : QChar();
            const int merge = seamMerge(inner, first);
            // The quoted text already ends in a mark that covers this one: after “Why?” a full
            // stop goes. The same seam is then looked at again, as next may now start with another
            // mark.
            if (merge == DropNext) {
                next.text.remove(0, 1);
                --i;
                continue;
            }
            if (merge == DropPrev && innerPiece) // no inner mark, nothing to drop
                innerPiece->text.remove(innerAt, 1);
            if (first == u'.' || first == u',' || first == u'!' || first == u'?') {
                // full stops, commas and the strong marks go inside the quotes
                next.text.remove(0, 1);
                // Goes right before the quote and after marks moved earlier: with next ", 2020"
                // the piece "”" becomes ",”" and next " 2020". Colons and semicolons do not come
                // here and stay outside.
                prev.text.insert(prev.text.size() - prev.quoteLength, first);
                --i;
                continue;
            }
        }
        QChar last = lastChar(prev.text);
        if (prev.closeQuote && m_punctuationInQuote && prev.text.size() >= 2)
            last = prev.text.at(prev.text.size() - 2);
        // After a closing quote, last may be the mark inside it, and DropPrev would then chop off
        // the quote instead of that mark, so the table is not asked.
        const int merge = prev.closeQuote ? Unknown : seamMerge(last, first);
        if (merge == DropNext ||
            (merge == Unknown && first == u'.' && prev.closeQuote && (last == u'.' || last == u'!' || last == u'?')))
            next.text.remove(0, 1);
        else if (merge == DropPrev) {
            prev.text.chop(1);
            // the mark that stays may now meet the piece before (a closing quote) at the seam
            if (prev.text.isEmpty()) {
                // Goes back to the nearest earlier piece with text, then one more, since the loop
                // adds one. With ”, : and ? as pieces 1, 2 and 3, the colon goes, i falls to 0,
                // and the next round compares the quote with the question mark.
                i -= 1;
                while (i >= 0 && pieces[size_t(i)].text.isEmpty())
                    --i;
                i = std::max<qsizetype>(i - 1, -1);
            }
        } else if (merge == KeepBoth) {
            continue;
        } else if (prev.closeQuote && (((first == u',' || first == u';' || first == u':') && last == first) ||
                                       ((first == u';' || first == u':') && (last == u';' || last == u':'))))
            next.text.remove(0, 1);
        else if (first == u' ' && last == u' ')
            next.text.remove(0, 1);
    }
}

QString CslWriter::escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&#38;");
            break;
        case u'<':
            out += QLatin1String("&#60;");
            break;
        case u'>':
            out += QLatin1String("&#62;");
            break;
        default: {
            const QChar base = superscriptBase(c);
            if (!base.isNull())
                out += QLatin1String("<sup>") + base + QLatin1String("</sup>");
            else
                out += c;
        }
        }
    }
    return out;
}

namespace {

// Superscript letters and digits of the data written as <sup> in HTML, as word processors do.
QChar superscriptBase(QChar c)
{
    switch (c.unicode()) {
    case 0x00AA:
        return u'a';
    case 0x00BA:
        return u'o';
    case 0x00B9:
        return u'1';
    case 0x00B2:
        return u'2';
    case 0x00B3:
        return u'3';
    case 0x02B3:
        return u'r';
    case 0x1D49:
        return u'e';
    case 0x02E2:
        return u's';
    case 0x1D57:
        return u't';
    case 0x02B0:
        return u'h';
    case 0x207F:
        return u'n';
    case 0x1D48:
        return u'd';
    case 0x1D52:
        return u'o';
    case 0x1D43:
        return u'a';
    case 0x02E1:
        return u'l';
    case 0x1D50:
        return u'm';
    case 0x2070:
        return u'0';
    case 0x2071:
        return u'i';
    default:
        // These six superscripts are in a row, so the offset gives the digit: 0x2077 is 3 past
        // 0x2074 and gives 7. The other digits have cases of their own above.
        if (c.unicode() >= 0x2074 && c.unicode() <= 0x2079)
            return QChar(u'4' + (c.unicode() - 0x2074));
        return QChar();
    }
}

} // namespace

// RTF takes a character beyond ASCII as a signed 16-bit decimal, followed by a fallback for
// readers that cannot show it: U+2019 becomes 8217, U+FB01 (64257) becomes -1279. A character
// outside the basic plane comes out as two codes, one per surrogate half.
QString CslWriter::escapeRtf(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += u'\\', out += c;
        else if (u == '\t')
            out += QLatin1String("\\tab ");
        else if (u == '\n')
            out += QLatin1String("\\line ");
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

// For HTML the order is display, weight, style, variant, decoration, align, and closeTags goes
// through it backwards, so a change in one method needs its match in the other. italicAround says
// whether the text outside this span is already italic.
QString CslWriter::openTags(const CslSpan &span, bool italicAround) const
{
    const CslFormat &f = span.format;
    QString out;
    if (m_format == Html) {
        switch (f.display) {
        case CslFormat::Block:
            out += QLatin1String("<div class=\"csl-block\">");
            break;
        case CslFormat::LeftMargin:
            out += QLatin1String("<div class=\"csl-left-margin\">");
            break;
        case CslFormat::RightInline:
            out += QLatin1String("<div class=\"csl-right-inline\">");
            break;
        case CslFormat::Indent:
            out += QLatin1String("<div class=\"csl-indent\">");
            break;
        default:
            break;
        }
        if (f.fontWeight == CslFormat::Bold)
            out += QLatin1String("<b>");
        else if (f.fontWeight == CslFormat::WeightNormal)
            out += QLatin1String("<span style=\"font-weight:normal;\">");
        else if (f.fontWeight == CslFormat::Light)
            out += QLatin1String("<span style=\"font-weight:light;\">");
        // Italics from the data stand out inside italic text by turning upright, so the flipped
        // case opens a span element, not an italic one.
        if (f.fontStyle == CslFormat::Italic)
            out += (italicAround && span.fromMarkup) ? QLatin1String("<span style=\"font-style:normal;\">")
                                                     : QLatin1String("<i>");
        else if (f.fontStyle == CslFormat::StyleNormal)
            out += QLatin1String("<span style=\"font-style:normal;\">");
        else if (f.fontStyle == CslFormat::Oblique)
            out += QLatin1String("<span style=\"font-style:oblique;\">");
        if (f.fontVariant == CslFormat::SmallCaps)
            out += QLatin1String("<span style=\"font-variant:small-caps;\">");
        else if (f.fontVariant == CslFormat::VariantNormal)
            out += QLatin1String("<span style=\"font-variant:normal;\">");
        if (f.decoration == CslFormat::Underline)
            out += QLatin1String("<span style=\"text-decoration:underline;\">");
        else if (f.decoration == CslFormat::DecorationNone)
            out += QLatin1String("<span style=\"text-decoration:none;\">");
        if (f.align == CslFormat::Sup)
            out += QLatin1String("<sup>");
        else if (f.align == CslFormat::Sub)
            out += QLatin1String("<sub>");
        else if (f.align == CslFormat::Baseline)
            out += QLatin1String("<span style=\"baseline\">");
    } else if (m_format == Rtf) {
        // The brace opens a group that limits the settings after it to this span, so closeTags
        // only has to close the group.
        out += u'{';
        if (f.fontStyle == CslFormat::Italic)
            out += (italicAround && span.fromMarkup) ? QLatin1String("\\i0 ") : QLatin1String("\\i ");
        else if (f.fontStyle == CslFormat::StyleNormal)
            out += QLatin1String("\\i0 ");
        if (f.fontVariant == CslFormat::SmallCaps)
            out += QLatin1String("\\scaps ");
        else if (f.fontVariant == CslFormat::VariantNormal)
            out += QLatin1String("\\scaps0 ");
        if (f.fontWeight == CslFormat::Bold)
            out += QLatin1String("\\b ");
        else if (f.fontWeight == CslFormat::WeightNormal)
            out += QLatin1String("\\b0 ");
        if (f.decoration == CslFormat::Underline)
            out += QLatin1String("\\ul ");
        else if (f.decoration == CslFormat::DecorationNone)
            out += QLatin1String("\\ul0 ");
        if (f.align == CslFormat::Sup)
            out += QLatin1String("\\super ");
        else if (f.align == CslFormat::Sub)
            out += QLatin1String("\\sub ");
        else if (f.align == CslFormat::Baseline)
            out += QLatin1String("\\nosupersub ");
    }
    return out;
}

QString CslWriter::closeTags(const CslSpan &span, bool italicAround) const
{
    const CslFormat &f = span.format;
    if (m_format == Rtf)
        return QStringLiteral("}");
    if (m_format != Html)
        return QString();
    QString out;
    if (f.align == CslFormat::Sup)
        out += QLatin1String("</sup>");
    else if (f.align == CslFormat::Sub)
        out += QLatin1String("</sub>");
    else if (f.align == CslFormat::Baseline)
        out += QLatin1String("</span>");
    if (f.decoration)
        out += QLatin1String("</span>");
    if (f.fontVariant)
        out += QLatin1String("</span>");
    // Must decide as openTags did: a flipped italic was opened as a span element, so it has to
    // fall through to the second branch.
    if (f.fontStyle == CslFormat::Italic && !(italicAround && span.fromMarkup))
        out += QLatin1String("</i>");
    else if (f.fontStyle)
        out += QLatin1String("</span>");
    if (f.fontWeight == CslFormat::Bold)
        out += QLatin1String("</b>");
    else if (f.fontWeight)
        out += QLatin1String("</span>");
    if (f.display)
        out += QLatin1String("</div>");
    return out;
}

QString CslWriter::write(const CslSpan &span) const
{
    std::vector<Piece> pieces;
    pieces.reserve(64);
    std::vector<const CslSpan *> path;
    flatten(span, path, 0, pieces, m_format != Text);
    fixPunctuation(pieces);
    QString out;
    qsizetype length = 0;
    for (const Piece &p : pieces)
        length += p.text.size();
    out.reserve(m_format == Text ? length : 2 * length);
    std::vector<const CslSpan *> open;
    std::vector<bool> italicBefore; // italic state around each open node
    // Goes from the outermost open span inwards: italics from the data inside a style's italics
    // give false, and a further level from the data gives true again.
    auto italicNow = [&]() {
        bool it = false;
        for (const CslSpan *s : open) {
            if (s->format.fontStyle == CslFormat::Italic)
                it = !(it && s->fromMarkup);
            else if (s->format.fontStyle)
                it = false;
        }
        return it;
    };
    for (const Piece &p : pieces) {
        // Skipping emptied pieces avoids tags with nothing between them.
        if (p.text.isEmpty())
            continue;
        // Spans shared with the previous piece stay open. Going from path A, B to A, C, common is
        // 1: B is closed, C is opened and A is not touched. Spans are compared by address, so two
        // neighbours with the same look are still tagged apart.
        size_t common = 0;
        while (common < open.size() && common < p.path.size() && open[common] == p.path[common])
            ++common;
        while (open.size() > common) {
            out += closeTags(*open.back(), italicBefore.back());
            open.pop_back();
            italicBefore.pop_back();
        }
        for (size_t k = common; k < p.path.size(); ++k) {
            // Taken before the span is pushed, so it describes only the surroundings. It is kept
            // because closeTags needs the same answer later, and so open and italicBefore must
            // grow and shrink together.
            const bool around = italicNow();
            out += openTags(*p.path[k], around);
            open.push_back(p.path[k]);
            italicBefore.push_back(around);
        }
        // Escaping waits until here because an escaped ampersand ends in a semicolon, which
        // fixPunctuation would take for a mark and use to drop a colon after it.
        out += m_format == Html ? escapeHtml(p.text) : m_format == Rtf ? escapeRtf(p.text) : p.text;
    }
    while (!open.empty()) {
        out += closeTags(*open.back(), italicBefore.back());
        open.pop_back();
        italicBefore.pop_back();
    }
    return out;
}

namespace {

// The look of text inside these formatted nodes, outermost first: the innermost setting of
// each property wins, except that italics written in the data flip inside italics.
CslWriter::Run lookOf(const std::vector<const CslSpan *> &path)
{
    CslWriter::Run look;
    for (const CslSpan *s : path) {
        const CslFormat &f = s->format;
        if (f.fontStyle == CslFormat::Italic)
            look.italic = !(look.italic && s->fromMarkup);
        else if (f.fontStyle == CslFormat::Oblique)
            look.italic = true;
        else if (f.fontStyle == CslFormat::StyleNormal)
            look.italic = false;
        // A zero value is passed over, so an inner span that leaves a property unset keeps what an
        // outer one set.
        if (f.fontWeight)
            look.bold = f.fontWeight == CslFormat::Bold;
        if (f.fontVariant)
            look.smallCaps = f.fontVariant == CslFormat::SmallCaps;
        if (f.decoration)
            look.underline = f.decoration == CslFormat::Underline;
        if (f.align)
            look.align = f.align == CslFormat::Baseline ? CslFormat::AlignUnset : f.align;
    }
    return look;
}

} // namespace

// Offsets and lengths count UTF-16 units of the returned string, and text without formatting gets
// no run. runs is added to and not cleared, so the offsets fit this text only if the list comes in
// empty.
QString CslWriter::writeRuns(const CslSpan &span, QList<Run> &runs) const
{
    std::vector<Piece> pieces;
    std::vector<const CslSpan *> path;
    flatten(span, path, 0, pieces, true);
    fixPunctuation(pieces);
    QString out;
    for (const Piece &p : pieces) {
        if (p.text.isEmpty())
            continue;
        Run look = p.path.empty() ? Run() : lookOf(p.path);
        if (!look.plain()) {
            // Neighbouring pieces with the same look share one run: "Na" at 10 and "ture" at 12,
            // both italic, give start 10, length 6. The position check keeps equal looks apart
            // when plain text lies between them.
            if (!runs.isEmpty() && runs.back().sameLook(look) && runs.back().start + runs.back().length == out.size()) {
                runs.back().length += p.text.size();
            } else {
                look.start = out.size();
                look.length = p.text.size();
                runs.append(look);
            }
        }
        out += p.text;
    }
    return out;
}

} // namespace zitavo
