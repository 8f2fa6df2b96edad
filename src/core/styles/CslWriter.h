#pragma once

#include "styles/CslSpan.h"

#include <QString>

namespace zitavo {

class CslLocale;

// Writes a tree of rendered spans as plain text, as the HTML markup of the CSL test suite, or
// as RTF: quotes from the locale (nested quotes take the inner pair), punctuation moved into
// closing quotes where the locale wants it, doubled punctuation at the seams dropped.
class CslWriter {
public:
    enum Format { Text, Html, Rtf };
    CslWriter(const CslLocale &locale, Format format);
    QString write(const CslSpan &span) const;
    static QString escapeHtml(const QString &text);
    static QString escapeRtf(const QString &text);

private:
    struct Piece {
        QString text;
        std::vector<const CslSpan *> path; // the formatted ancestors, outermost first
        bool closeQuote = false;
        qsizetype quoteLength = 0; // of the closing quote itself; marks moved inside go before it
    };
    void flatten(const CslSpan &span, std::vector<const CslSpan *> &path, int quoteDepth,
                 std::vector<Piece> &out) const;
    void fixPunctuation(std::vector<Piece> &pieces) const;
    QString openTags(const CslSpan &span, bool italicAround) const;
    QString closeTags(const CslSpan &span, bool italicAround) const;

    Format m_format;
    QString m_open, m_close, m_openInner, m_closeInner;
    bool m_punctuationInQuote = false;
};

} // namespace zitavo
