#pragma once

#include "styles/CslSpan.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <utility>
#include <vector>

namespace zitavo {

// The elements a journal style and a locale file are made of.
enum class CslTag : std::uint8_t {
    Style,
    Info,
    Locale,
    Macro,
    Citation,
    Bibliography,
    Layout,
    Sort,
    Key,
    Text,
    Number,
    Date,
    DatePart,
    Names,
    Name,
    NamePart,
    EtAl,
    Substitute,
    Label,
    Group,
    Choose,
    If,
    ElseIf,
    Else,
    Terms,
    Term,
    Single,
    Multiple,
    StyleOptions,
    Other, // inside info: kept for nothing
};

// One element of a parsed style: its attributes, its children, and for `text macro=` the
// macro it calls, resolved once when the style is read. Nodes never change after parsing.
struct CslNode {
    CslTag tag = CslTag::Other;
    int line = 0;
    std::vector<std::pair<QString, QString>> attrs;
    std::vector<const CslNode *> kids;
    QString text;
    const CslNode *macro = nullptr;
    // Read once from the attributes: the look, quotes and the affixes of the element.
    CslFormat format;
    bool quotes = false;
    bool stripPeriods = false;
    QString prefix, suffix, textCase;

    const QString *find(QStringView name) const
    {
        for (const auto &a : attrs)
            if (a.first == name)
                return &a.second;
        return nullptr;
    }
    QString attr(QStringView name, const QString &fallback = QString()) const
    {
        const QString *v = find(name);
        return v ? *v : fallback;
    }
    bool has(QStringView name) const { return find(name) != nullptr; }
    bool is(QStringView name, QStringView value) const
    {
        const QString *v = find(name);
        return v && *v == value;
    }
};

} // namespace zitavo
