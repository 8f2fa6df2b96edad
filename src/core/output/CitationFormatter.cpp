#include "output/CitationFormatter.h"

#include <array>
#include <optional>
#include <vector>

namespace zitavo {

namespace {

// The tokens, in the order of tokenNames().
enum Token {
    AuthorsUnchanged,
    AuthorsWithoutPoints,
    Surnames,
    ShortAmpersand,
    ShortAnd,
    FullAmpersand,
    SurnamesAmpersand,
    FullAnd,
    SurnamesAnd,
    TitleToken,
    SourceToken,
    YearToken,
    IssueToken,
    PageToken,
    NumberToken,
    KeywordsToken,
    AbstractToken,
    TabToken,
    TokenCount
};

QString tokenValue(int token, const LiteratureRecord &record)
{
    const QString &authors = record[Field::Author];
    switch (token) {
    case AuthorsUnchanged:
        return authors;
    case AuthorsWithoutPoints:
        return QString(authors).remove(u'.');
    case Surnames:
        return CitationFormatter::surnameList(authors);
    case ShortAmpersand:
        return CitationFormatter::shortList(authors, u" & ");
    case ShortAnd:
        return CitationFormatter::shortList(authors, u" and ");
    case FullAmpersand:
        return CitationFormatter::fullListJoined(authors, u" &");
    case SurnamesAmpersand:
        return CitationFormatter::joinBeforeLast(CitationFormatter::surnameList(authors), u" & ");
    case FullAnd:
        return CitationFormatter::fullListJoined(authors, u" and");
    case SurnamesAnd:
        return CitationFormatter::joinBeforeLast(CitationFormatter::surnameList(authors), u" and ");
    case TitleToken:
        return record[Field::Title];
    case SourceToken:
        return record[Field::Source];
    case YearToken:
        return record[Field::Year];
    case IssueToken:
        return record[Field::Issue];
    case PageToken:
        return record[Field::Page];
    case NumberToken:
        return record[Field::Storage];
    case KeywordsToken:
        return record[Field::Keywords];
    case AbstractToken:
        return record[Field::Abstract];
    default:
        return QStringLiteral("\t");
    }
}

} // namespace

const QStringList &CitationFormatter::tokenNames()
{
    static const QStringList names{
        QStringLiteral("Au1, A., Au2, B., Au3, C."),
        QStringLiteral("Au1, A, Au2, B, Au3, C"),
        QStringLiteral("Au1, Au2, Au3"),
        QStringLiteral("Au1 & Au2 / Au1 et al."),
        QStringLiteral("Au1 and Au2 / Au1 et al."),
        QStringLiteral("Au1, A., Au2, B. & Au3, C."),
        QStringLiteral("Au1, Au2 & Au3"),
        QStringLiteral("Au1, A., Au2, B. and Au3, C."),
        QStringLiteral("Au1, Au2 and Au3"),
        QStringLiteral("Title"),
        QStringLiteral("Source"),
        QStringLiteral("Year"),
        QStringLiteral("Issue"),
        QStringLiteral("Page"),
        QStringLiteral("Number"),
        QStringLiteral("Keywords"),
        QStringLiteral("Abstract"),
        QStringLiteral("->"),
    };
    return names;
}

QString CitationFormatter::surnameList(QStringView authors)
{
    QString result;
    result.reserve(authors.size());
    bool skipping = false;
    for (const QChar c : authors) {
        if (c == u',')
            skipping = !skipping;
        if (!skipping)
            result.append(c);
    }
    return result;
}

QString CitationFormatter::joinBeforeLast(const QString &list, QStringView joiner)
{
    const qsizetype comma = list.lastIndexOf(u',');
    if (comma < 0)
        return list;
    // The comma and the one character behind it (the blank) give way to the joiner.
    QString result = list.left(comma);
    result.append(joiner);
    if (comma + 2 < list.size())
        result.append(QStringView(list).mid(comma + 2));
    return result;
}

QString CitationFormatter::shortList(QStringView authors, QStringView joiner)
{
    QString joined = joinBeforeLast(surnameList(authors), joiner);
    // A comma left after joining means three or more authors.
    const qsizetype comma = joined.indexOf(u',');
    if (comma >= 0) {
        joined.truncate(comma);
        joined.append(QStringLiteral(" et al."));
    }
    return joined;
}

QString CitationFormatter::fullListJoined(QStringView authors, QStringView joiner)
{
    const qsizetype lastComma = authors.lastIndexOf(u',');
    // Backwards for the first ", " that still has a comma after it: it parts the initials of
    // the last but one author from the surname of the last one.
    for (qsizetype k = authors.size() - 2; k >= 0; --k) {
        if (authors[k] == u',' && authors[k + 1] == u' ' && lastComma > k + 1) {
            if (k == 0)
                break;
            QString result = authors.left(k).toString();
            result.append(joiner);
            result.append(authors.mid(k + 1));
            return result;
        }
    }
    return authors.toString();
}

namespace {

// A template read once into what formatting does with it: copy a run of its text, or put in a
// token's value. A list of ten thousand citations uses one template.
struct ParsedTemplate {
    struct Step {
        // A token's value, or (token < 0) the template's text from `from`, `length` characters.
        int token = -1;
        qsizetype from = 0;
        qsizetype length = 0;
    };
    QString text;
    std::vector<Step> steps;
};

ParsedTemplate parseTemplate(QStringView templ, const QStringList &names)
{
    ParsedTemplate parsed;
    parsed.text = templ.toString();
    const qsizetype length = templ.size();
    // Position of the next "]" at or behind the scan, found lazily so that a template full of
    // unclosed brackets is still read in linear time; -1 when none is left.
    qsizetype nextClose = -2;
    qsizetype p = 0;
    while (p < length) {
        if (templ[p] != u'[') {
            const qsizetype open = templ.indexOf(u'[', p);
            const qsizetype end = open < 0 ? length : open;
            parsed.steps.push_back({-1, p, end - p});
            p = end;
            continue;
        }
        // Every token whose name follows the "[" puts in its value, in the order of the names.
        const QStringView rest = templ.mid(p + 1);
        for (int t = 0; t < TokenCount; ++t)
            if (rest.startsWith(names.at(t)))
                parsed.steps.push_back({t, 0, 0});
        if (nextClose != -1 && nextClose < p + 1)
            nextClose = templ.indexOf(u']', p + 1);
        // Without a closing bracket only the "[" is dropped and the rest is read as text.
        p = nextClose >= 0 ? nextClose + 1 : p + 1;
    }
    return parsed;
}

} // namespace

QString CitationFormatter::formatCitation(QStringView templ, const LiteratureRecord &record)
{
    // The last template read, kept per thread.
    thread_local ParsedTemplate parsed;
    if (parsed.text != templ)
        parsed = parseTemplate(templ, tokenNames());
    // Each value is made once per call, however often the template asks for it.
    std::array<std::optional<QString>, TokenCount> cache;
    QString result;
    result.reserve(templ.size());
    for (const ParsedTemplate::Step &step : parsed.steps) {
        if (step.token < 0) {
            result.append(QStringView(parsed.text).mid(step.from, step.length));
            continue;
        }
        std::optional<QString> &slot = cache[size_t(step.token)];
        if (!slot)
            slot = tokenValue(step.token, record);
        result.append(*slot);
    }
    return result;
}

} // namespace zitavo
