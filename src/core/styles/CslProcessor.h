#pragma once

#include "styles/CslRenderer.h"
#include "styles/CslWriter.h"

#include <QHash>

#include <functional>

#include <memory>
#include <vector>

namespace zitavo {

// Renders citations and bibliographies of a set of items in one style: sorting, citation
// numbers, disambiguation (more names, fuller given names, year suffixes, the disambiguate
// condition), positions of cites for note styles and collapsing of numbers and years.
class CslProcessor {
public:
    struct Citation {
        std::vector<CslCiteInput> cites;
        int noteIndex = 0;
    };

    CslProcessor(std::shared_ptr<const CslStyle> style, std::shared_ptr<const CslLocale> locale);
    // The items in the order they were registered (the order of first citation).
    void setItems(std::vector<CslItem> items);
    const std::vector<CslItem> &items() const { return m_items; }
    const CslStyle &style() const { return *m_style; }
    const CslLocale &locale() const { return *m_locale; }

    // Every citation of the document in order; only the items they cite take part in
    // disambiguation and numbering.
    std::vector<CslSpan> citations(const std::vector<Citation> &citations);
    // The entries of the bibliography, sorted as the style says; empty without one.
    std::vector<CslSpan> bibliography();
    // The same entries handed over one at a time as they are rendered, so a caller that writes
    // them out holds one entry in memory instead of all of them.
    void bibliography(const std::function<void(CslSpan &)> &each);
    bool hasBibliography() const { return m_style->bibliography() != nullptr; }

private:
    struct ItemState {
        int number = 0;
        QString yearSuffix;
        int extraNames = 0;
        std::vector<int> givenLevels;
        bool givenAll = false;
        bool disambiguate = false;
    };
    void prepare(const std::vector<int> &registered);
    std::vector<int> sorted(const std::vector<int> &items, const CslNode *context,
                            const std::vector<CslCiteState> *states);
    void disambiguate(const std::vector<int> &registered);
    CslCiteState baseState(int item) const;
    QString disambiguationKey(int item);
    CslSpan renderCitation(std::vector<CslCiteState> &states);

    std::shared_ptr<const CslStyle> m_style;
    std::shared_ptr<const CslLocale> m_locale;
    CslRenderer m_renderer;
    CslWriter m_textWriter; // the plain text that tells cites apart
    std::vector<CslItem> m_items;
    const QHash<QString, int> &index();

    QHash<QString, int> m_index;
    bool m_indexed = false;
    std::vector<ItemState> m_state;
    std::vector<int> m_bibOrder;
    CslCiteInput m_noInput;
};

} // namespace zitavo
