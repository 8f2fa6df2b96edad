#pragma once

#include "styles/CslSpan.h"

#include <QList>
#include <QString>

namespace zitavo {

class CslLocale;

// Writes a tree of rendered spans as plain text, as the HTML markup of the CSL test suite, or
// as RTF: quotes from the locale (nested quotes take the inner pair), punctuation moved into
// closing quotes where the locale wants it, doubled punctuation at the seams dropped.
class CslWriter {
public:
    enum Format { Text, Html, Rtf };
    // A stretch of plain text and its look, for drawing the text where no markup is read.
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        bool italic = false;
        bool bold = false;
        bool smallCaps = false;
        bool underline = false;
        CslFormat::Align align = CslFormat::AlignUnset; // Sup, Sub or none
        bool sameLook(const Run &o) const
        {
            return italic == o.italic && bold == o.bold && smallCaps == o.smallCaps && underline == o.underline &&
                   align == o.align;
        }
        bool plain() const { return !italic && !bold && !smallCaps && !underline && align == CslFormat::AlignUnset; }
    };
    CslWriter(const CslLocale &locale, Format format);
    QString write(const CslSpan &span) const;
    // Plain text (whatever the writer's format) and the looks of its formatted stretches,
    // in order and without overlap.
    QString writeRuns(const CslSpan &span, QList<Run> &runs) const;
    static QString escapeHtml(const QString &text);
    static QString escapeRtf(const QString &text);

private:
    struct Piece {
        QString text;
        std::vector<const CslSpan *> path; // the formatted ancestors, outermost first
        bool closeQuote = false;
        qsizetype quoteLength = 0; // of the closing quote itself; marks moved inside go before it
    };
    void flatten(const CslSpan &span, std::vector<const CslSpan *> &path, int quoteDepth, std::vector<Piece> &out,
                 bool keepPaths) const;
    void fixPunctuation(std::vector<Piece> &pieces) const;
    QString openTags(const CslSpan &span, bool italicAround) const;
    QString closeTags(const CslSpan &span, bool italicAround) const;

    Format m_format;
    QString m_open, m_close, m_openInner, m_closeInner;
    bool m_punctuationInQuote = false;
};

} // namespace zitavo
