#pragma once

#include "styles/CslItem.h"
#include "styles/CslLocale.h"
#include "styles/CslStyle.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zitavo {

// One cite as the document has it: the item and what the author added around it.
struct CslCiteInput {
    QString id, locator, label, prefix, suffix;
    bool suppressAuthor = false;
    bool authorOnly = false;
};

// What the processor knows about one cite when it renders it: its position among the
// citations, its number, and how far disambiguation had to go.
struct CslCiteState {
    enum Position { First, Subsequent, Ibid, IbidWithLocator };
    const CslItem *item = nullptr;
    const CslCiteInput *input = nullptr;
    Position position = First;
    bool nearNote = false;
    int firstNote = 0;
    int citationNumber = 0;
    QString yearSuffix;
    int extraNames = 0;           // names shown beyond et-al-use-first
    std::vector<int> givenLevels; // per name of the first name variable: 0 as styled, 1 initials, 2 full
    bool givenAll = false;        // every name at full given-name form (global rule)
    bool disambiguate = false;
    // Rendering without the author (collapsed years) or with a text in its place.
    bool suppressFirstNames = false;
    QString namesReplacement;
    QString namesReplacementRule;
};

// Renders the elements of a style for one item: variables, names, dates, numbers, labels,
// groups and conditions, with their affixes, formatting and text case. It keeps no state
// between renders; a render is cheap enough to repeat while disambiguating.
class CslRenderer {
public:
    CslRenderer(const CslStyle &style, const CslLocale &locale);

    // The layout of context (the citation or bibliography element) for one cite.
    CslSpan renderLayout(const CslNode *context, const CslCiteState &cite);
    // Wraps what a layout rendered in the layout's own formatting and affixes.
    static CslSpan wrapInLayout(const CslNode *layout, CslSpan body);
    // The text of the first names the last render produced (for author grouping).
    const QString &firstNamesText() const { return m_firstNamesText; }
    int namesShownMax() const { return m_namesAvailable; }
    // Sort key of a key element: text, or numbers padded so that they compare in order.
    QString sortKey(const CslNode *context, const CslNode *key, const CslCiteState &cite);
    // The names of a variable written as a sort key.
    QString nameSortKey(const CslName &n) const;

private:
    struct Tally {
        int called = 0;
        int rendered = 0;
    };
    CslSpan render(const CslNode *node);
    CslSpan renderKids(const CslNode *node, const QString &delimiter);
    CslSpan finish(const CslNode *node, CslSpan content, bool applyCase = true);
    CslSpan renderText(const CslNode *node);
    CslSpan renderNumber(const CslNode *node);
    CslSpan renderLabel(const CslNode *node);
    CslSpan renderDate(const CslNode *node);
    CslSpan renderNames(const CslNode *node);
    CslSpan renderGroup(const CslNode *node);
    CslSpan renderChoose(const CslNode *node);
    // A condition element read once: its tests in order and how they combine.
    struct Test {
        enum Kind : std::uint8_t { Type, Variable, IsNumeric, UncertainDate, Locator, Position, Disambiguate };
        std::vector<std::pair<Kind, QString>> checks; // one per value, in the element's order
        bool any = false, none = false;
    };
    const Test &compiledTest(const CslNode *cond);
    bool check(Test::Kind kind, const QString &value);
    bool test(const CslNode *cond);

    // The options of a name element with what it inherits from the context and the style,
    // read once per element and context instead of for every name of every entry.
    struct NameOptions {
        QString form, initializeWith, sortSeparator, nameAsSortOrder, delimiter, andText;
        QString delimiterPrecedesLast, delimiterPrecedesEtAl;
        bool hasInitializeWith = false, initialize = true, initializeWithHyphen = true, etAlUseLast = false;
        std::optional<int> etAlMin, etAlUseFirst, etAlSubsequentMin, etAlSubsequentUseFirst;
        const CslNode *givenPart = nullptr, *familyPart = nullptr;
    };
    const NameOptions &nameOptions(const CslNode *name);
    CslSpan namesOf(const CslNode *names, const CslNode *name, const CslNode *etAl, const QString &var,
                    const std::vector<CslName> &list, bool first);
    CslSpan oneName(const CslNode *name, const CslName &n, bool inverted, int givenLevel);
    QString nameOption(const CslNode *name, const QString &attr, const QString &fallback = QString()) const;
    QString initialize(const QString &given, const QString &with, bool hyphen) const;
    QString normalizeInitials(const QString &given, const QString &with) const;
    CslSpan datePart(const CslNode *part, const CslNode *override, const CslDate::Point &p, bool isRangeEnd);
    QString variableText(const QString &var, const QString &form);
    QString pageRange(const QString &text) const;
    CslSpan numberSpan(const QString &value, const QString &form, const QString &var);
    void tallyVariable(bool rendered);
    bool englishItem() const;
    bool turkicItem() const;
    bool isSuppressed(QStringView var) const;
    void suppress(QStringView var);
    const CslNode *inheritedNames(const CslNode *names, const CslNode *bare, const CslNode *substitute);

    const CslStyle &m_style;
    const CslLocale &m_locale;
    const CslNode *m_context = nullptr;
    const CslCiteState *m_cite = nullptr;
    const CslItem *m_item = nullptr;
    // the variables a substitute has shown, hidden for the rest of the cite: a handful at most
    std::vector<QString> m_suppressed;
    // a bare names element inside substitute merged with its parent's name, et-al and label;
    // made once per element, as styles fall back on it for every entry without authors
    std::unordered_map<const CslNode *, std::unique_ptr<CslNode>> m_inherited;
    std::map<std::pair<const CslNode *, const CslNode *>, NameOptions> m_nameOptions;
    std::unordered_map<const CslNode *, Test> m_tests;
    QString m_demote; // the style's demote-non-dropping-particle
    std::vector<Tally> m_tally;
    bool m_yearSuffixDone = false;
    bool m_firstNamesDone = false;
    QString m_firstNamesText;
    int m_namesAvailable = 0;
    // sort keys: names all inverted with the key's own et-al options
    bool m_sortMode = false;
    const CslNode *m_sortKey = nullptr;
    int m_substituteDepth = 0;
};

} // namespace zitavo
