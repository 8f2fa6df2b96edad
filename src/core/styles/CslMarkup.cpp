/*
 * Reads a text in one left-to-right pass and turns its tags and quotation marks into a tree of
 * spans. A stack of open frames holds the nesting: characters gather in a buffer, an opening mark
 * pushes a frame, and a matching closing mark folds frames back into their parents. Marks that
 * match nothing go into the buffer as literal text. Frames still open at the end are folded too,
 * so the bottom frame holds the whole result.
 */
#include "styles/CslMarkup.h"

namespace zitavo {

namespace {

struct Frame {
    CslSpan span;
    QString closer; // the tag or quote that ends it
};

bool wordChar(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

CslSpan CslMarkup::parse(const QString &text)
{
    // A closing curly mark alone needs no frames: with nothing open to close, the full pass would
    // give back the same characters, so such a text can be a leaf at once.
    bool plain = true;
    for (const QChar c : text)
        if (c == u'<' || c == u'"' || c == u'\'' || c == u'\u201C' || c == u'\u2018') {
            plain = false;
            break;
        }
    if (plain)
        return CslSpan::leaf(text);

    // The bottom frame is the root. Its closer is empty and closeTo() stops above it, so it stays
    // on the stack until the end.
    std::vector<Frame> stack(1);
    QString buf;
    auto flush = [&]() {
        if (!buf.isEmpty()) {
            stack.back().span.kids.push_back(CslSpan::leaf(buf));
            buf.clear();
        }
    };
    auto open = [&](const QString &closer, auto setup) {
        flush();
        Frame f;
        f.closer = closer;
        setup(f.span);
        stack.push_back(std::move(f));
    };
    // Searches from the innermost frame outwards and closes the frames inside the match along with
    // it: in <i>a<b>c</i> the bold span ends up inside the italic one. The buffer belongs to the
    // innermost frame, so it is flushed before the first pop; when false comes back nothing has
    // changed.
    auto closeTo = [&](const QString &closer) {
        for (size_t k = stack.size(); k-- > 1;) {
            if (stack[k].closer == closer) {
                flush();
                while (stack.size() > k) {
                    Frame f = std::move(stack.back());
                    stack.pop_back();
                    stack.back().span.kids.push_back(std::move(f.span));
                }
                return true;
            }
        }
        return false;
    };
    static const struct {
        const char *tag;
        const char *closer;
        int kind;
    } tags[] = {
        {"<i>", "</i>", 0},
        {"<b>", "</b>", 1},
        {"<sup>", "</sup>", 2},
        {"<sub>", "</sub>", 3},
        {"<sc>", "</sc>", 4},
        {"<span class=\"nocase\">", "</span>", 5},
        {"<span style=\"font-variant:small-caps;\">", "</span>", 4},
        {"<span style=\"font-variant: small-caps;\">", "</span>", 4},
        {"<span class=\"nodecor\">", "</span>", 6},
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            bool matched = false;
            for (const auto &t : tags) {
                const QLatin1String tag(t.tag);
                if (QStringView(text).mid(i).startsWith(tag)) {
                    const int kind = t.kind;
                    open(QString::fromLatin1(t.closer), [kind](CslSpan &s) {
                        s.fromMarkup = true;
                        switch (kind) {
                        case 0:
                            s.format.fontStyle = CslFormat::Italic;
                            break;
                        case 1:
                            s.format.fontWeight = CslFormat::Bold;
                            break;
                        // superscripts, subscripts and small capitals written in the data
                        // are kept as written by text case
                        case 2:
                            s.format.align = CslFormat::Sup;
                            s.nocase = true;
                            break;
                        case 3:
                            s.format.align = CslFormat::Sub;
                            s.nocase = true;
                            break;
                        case 4:
                            s.format.fontVariant = CslFormat::SmallCaps;
                            s.nocase = true;
                            break;
                        case 5:
                            s.nocase = true;
                            break;
                        default:
                            s.format.fontStyle = CslFormat::StyleNormal;
                            s.format.fontWeight = CslFormat::WeightNormal;
                            s.format.fontVariant = CslFormat::VariantNormal;
                            break;
                        }
                    });
                    i += tag.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                for (const QLatin1String closer :
                     {QLatin1String("</i>"), QLatin1String("</b>"), QLatin1String("</sup>"), QLatin1String("</sub>"),
                      QLatin1String("</sc>"), QLatin1String("</span>")}) {
                    // A closing tag counts only while a frame waits for it; a stray </b> stays in
                    // the text.
                    if (QStringView(text).mid(i).startsWith(closer) && closeTo(QString(closer))) {
                        i += closer.size() - 1;
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched)
                buf += c;
            continue;
        }
        if (c == u'"' || c == u'\u201C' || c == u'\u201D') {
            const QString closer = c == u'\u201C' ? QStringLiteral("\u201D") : QString(c);
            // A straight quote first tries to close, so straight pairs do not nest directly, while
            // an opening curly quote starts a new frame each time.
            if (c != u'\u201C' && closeTo(c == u'\u201D' ? QStringLiteral("\u201D") : QStringLiteral("\"")))
                continue;
            if (c == u'\u201D') {
                buf += c;
                continue;
            }
            open(closer, [](CslSpan &s) {
                s.quoted = true;
                s.fromMarkup = true;
            });
            continue;
        }
        if (c == u'\'' || c == u'\u2018' || c == u'\u2019') {
            const QChar prev = i > 0 ? text.at(i - 1) : QChar();
            const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
            // A quote opens only between a non-word character and a word character; the ends of
            // the text count as non-word. In don't the mark follows a letter, so it becomes an
            // apostrophe.
            const bool opener = (c != u'\u2019') && !wordChar(prev) && wordChar(next.isNull() ? QChar() : next);
            if (!wordChar(prev) && c != u'\u2019' && opener) {
                open(QStringLiteral("'"), [](CslSpan &s) {
                    s.quoted = true;
                    s.fromMarkup = true;
                });
                continue;
            }
            // After dogs' the mark closes an open single quote if there is one, and is an
            // apostrophe otherwise.
            if (!wordChar(next) && closeTo(QStringLiteral("'")))
                continue;
            buf += QChar(0x2019);
            continue;
        }
        buf += c;
    }
    flush();
    // unclosed frames: their text stays, with the opening mark put back
    while (stack.size() > 1) {
        Frame f = std::move(stack.back());
        stack.pop_back();
        CslSpan &parent = stack.back().span;
        // An unclosed quote was no quotation: 'tis gives back an apostrophe and its text, spliced
        // into the parent. An unclosed tag keeps its span, so its formatting runs on to the end of
        // the enclosing frame.
        if (f.span.quoted) {
            parent.kids.push_back(
                CslSpan::leaf(f.closer == u"'" ? QStringLiteral("\u2019") : QStringLiteral("\u201C")));
            for (CslSpan &k : f.span.kids)
                parent.kids.push_back(std::move(k));
        } else {
            parent.kids.push_back(std::move(f.span));
        }
    }
    CslSpan root = std::move(stack.front().span);
    return root;
}

} // namespace zitavo
