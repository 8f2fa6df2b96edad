#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace zitavo {

// The look of a piece of rendered text; zero means "as around it".
struct CslFormat {
    enum FontStyle : std::uint8_t { StyleUnset, StyleNormal, Italic, Oblique };
    enum FontVariant : std::uint8_t { VariantUnset, VariantNormal, SmallCaps };
    enum FontWeight : std::uint8_t { WeightUnset, WeightNormal, Bold, Light };
    enum Decoration : std::uint8_t { DecorationUnset, DecorationNone, Underline };
    enum Align : std::uint8_t { AlignUnset, Baseline, Sup, Sub };
    enum Display : std::uint8_t { DisplayUnset, Block, LeftMargin, RightInline, Indent };
    FontStyle fontStyle = StyleUnset;
    FontVariant fontVariant = VariantUnset;
    FontWeight fontWeight = WeightUnset;
    Decoration decoration = DecorationUnset;
    Align align = AlignUnset;
    Display display = DisplayUnset;
    bool empty() const { return !fontStyle && !fontVariant && !fontWeight && !decoration && !align && !display; }
};

// A node of rendered output: a leaf holds text, an inner node its children; formatting,
// quotes and protection from text case belong to the node and reach everything inside it.
struct CslSpan {
    QString text;
    std::vector<CslSpan> kids;
    CslFormat format;
    bool quoted = false;
    bool nocase = false;
    bool fixedQuote = false; // quotes of a cite's own prefix or suffix: punctuation stays outside
    bool fromMarkup = false; // formatting written in the data itself (flips inside the same style)

    static CslSpan leaf(const QString &t)
    {
        CslSpan s;
        s.text = t;
        return s;
    }
    bool isLeaf() const { return kids.empty(); }
    bool isEmpty() const;
    QString plain() const;
    // The text of every leaf added to out, in order.
    void appendPlain(QString &out) const;
    void append(CslSpan s)
    {
        if (!s.isEmpty())
            kids.push_back(std::move(s));
    }
};

} // namespace zitavo
