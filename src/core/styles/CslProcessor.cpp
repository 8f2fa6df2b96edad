/*
 * Turns a set of items into formatted citations and bibliography entries, as a style and a locale
 * ask. Items are loaded first; a preparation step then numbers the ones in use, puts them in
 * bibliography order and tells apart those whose cites would read the same. Its results lie in
 * m_state, one entry per item, and seed every later rendering, so they must be complete before any
 * output is made. Citations prepare only the cited items, while the bibliography prepares the
 * whole set unless the last preparation was as large.
 */
#include "styles/CslProcessor.h"

#include "styles/CslMarkup.h"
#include "styles/CslWriter.h"

#include <QMap>
#include <QSet>

#include <functional>

#include <algorithm>
#include <numeric>

namespace zitavo {

namespace {

// Looks at direct children only and gives the first match. A null node gives null, so callers can
// pass a style element that may be absent.
const CslNode *child(const CslNode *node, CslTag tag)
{
    if (!node)
        return nullptr;
    for (const CslNode *k : node->kids)
        if (k->tag == tag)
            return k;
    return nullptr;
}

// Makes the form in which sort keys are compared: lower case, without accents, square brackets or
// quotes. "Émile" and "emile" come out equal.
QString fold(const QString &s)
{
    bool ascii = true;
    for (const QChar c : s)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        // the common case, written straight into the result: no marks to drop, plain lower case
        QString out(s.size(), Qt::Uninitialized);
        // The result can only get shorter than the input, so the buffer is made at full size and
        // cut to the characters really written.
        QChar *to = out.data();
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u == u'[' || u == u']' || u == u'"' || u == u'\'')
                continue;
            *to++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        }
        out.truncate(to - out.constData());
        return out;
    }
    QString out;
    out.reserve(s.size());
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // loop can then drop the mark alone.
    const QString src = s.normalized(QString::NormalizationForm_KD);
    for (const QChar c : src) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'[' || c == u']' || c == u'\u201C' || c == u'\u201D' || c == u'"' || c == u'\'' || c == u'\u2018' ||
            c == u'\u2019')
            continue;
        out += c.toLower();
    }
    return out;
}

// The first leaf of span, when it starts with word, gets a capital first letter.
bool capitalizeLeading(CslSpan &span, const QString &word)
{
    // An empty leaf answers false so that the search goes on to the next one. The first leaf with
    // text ends it, even when that text does not start with word; otherwise a later "ibid" in
    // mid-sentence could get the capital.
    if (span.kids.empty()) {
        if (span.text.isEmpty())
            return false;
        if (span.text.startsWith(word) && span.text.at(0).isLower())
            span.text[0] = span.text.at(0).toUpper();
        return true;
    }
    for (CslSpan &k : span.kids)
        if (capitalizeLeading(k, word))
            return true;
    return false;
}

QString suffixLetters(int n)
{
    // a..z, aa..az, ba..
    QString out;
    // Letters count from 1 here, as there is no zero digit: 0 gives a and 25 gives z, while 26
    // becomes 27, yields a with 1 left over, and then a second a, so aa.
    ++n;
    while (n > 0) {
        --n;
        out.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return out;
}

} // namespace

// Both pointers must be set, since they are dereferenced at once. The renderer and the writer are
// built from them, so the class must declare m_style and m_locale first: members are initialised
// in declaration order.
CslProcessor::CslProcessor(std::shared_ptr<const CslStyle> style, std::shared_ptr<const CslLocale> locale)
    : m_style(std::move(style)), m_locale(std::move(locale)), m_renderer(*m_style, *m_locale),
      m_textWriter(*m_locale, CslWriter::Text)
{
}

void CslProcessor::setItems(std::vector<CslItem> items)
{
    m_items = std::move(items);
    // the index by id is made when a citation first looks an item up: a bibliography needs none
    m_index.clear();
    m_indexed = false;
    // m_state runs parallel to m_items; one item number indexes both.
    m_state.assign(m_items.size(), ItemState());
}

// When two items share an id, the first one loaded is found.
const QHash<QString, int> &CslProcessor::index()
{
    if (!m_indexed) {
        m_index.reserve(qsizetype(m_items.size()));
        for (int i = 0; i < int(m_items.size()); ++i)
            if (!m_index.contains(m_items[size_t(i)].id()))
                m_index.insert(m_items[size_t(i)].id(), i);
        m_indexed = true;
    }
    return m_index;
}

// Copies what preparation has found for the item into a fresh state. It is a snapshot: after a
// change to m_state it must be made again. It points into m_items, so it must not be used after
// setItems() replaces them.
CslCiteState CslProcessor::baseState(int item) const
{
    CslCiteState s;
    s.item = &m_items[size_t(item)];
    s.input = &m_noInput;
    const ItemState &st = m_state[size_t(item)];
    s.citationNumber = st.number;
    s.yearSuffix = st.yearSuffix;
    s.extraNames = st.extraNames;
    s.givenLevels = st.givenLevels;
    s.givenAll = st.givenAll;
    s.disambiguate = st.disambiguate;
    return s;
}

// Without states, the values in items are item numbers. With states, entry i describes items[i]
// and the values are merely handed back in their new order, so they can be anything, such as
// positions within a citation.
std::vector<int> CslProcessor::sorted(const std::vector<int> &items, const CslNode *context,
                                      const std::vector<CslCiteState> *states)
{
    const CslNode *sort = child(context, CslTag::Sort);
    if (!sort || sort->kids.empty())
        return items;
    const size_t n = items.size();
    // the keys of every item made once, in one flat table: item i's keys at i * width
    const size_t width = sort->kids.size();
    // With three keys per item, the keys of the third item are at 6, 7 and 8.
    std::vector<QString> keys(n * width);
    std::vector<bool> descending(width);
    for (size_t k = 0; k < width; ++k)
        descending[k] = sort->kids[k]->is(u"sort", u"descending");
    for (size_t i = 0; i < n; ++i) {
        const CslCiteState state = states ? (*states)[i] : baseState(items[i]);
        for (size_t k = 0; k < width; ++k)
            keys[i * width + k] = fold(m_renderer.sortKey(context, sort->kids[k], state));
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // The first key that differs decides, and full ties keep the order they came in.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < width; ++k) {
            const QString &x = keys[a * width + k];
            const QString &y = keys[b * width + k];
            if (x == y)
                continue;
            // An empty key goes last in both directions, which is why this is settled before
            // descending is looked at.
            if (x.isEmpty())
                return false;
            if (y.isEmpty())
                return true;
            const int c = x.compare(y);
            return descending[k] ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<int> out;
    out.reserve(n);
    for (size_t i : order)
        out.push_back(items[i]);
    return out;
}

// The text of a plain cite of the item under its present m_state. Two items with the same key
// cannot be told apart by a reader. Each change to extraNames, givenLevels or yearSuffix can
// change the key, so it is rendered anew on every call.
QString CslProcessor::disambiguationKey(int item)
{
    const CslCiteState s = baseState(item);
    return m_textWriter.write(m_renderer.renderLayout(m_style->citation(), s));
}

// Works in stages, from mild to strong: given names by the global rule, more names, given names
// within a group, year letters, and last the disambiguate flag. Each stage writes to m_state and
// renders again to see who is still ambiguous, and only those go on. The registered items must be
// listed once each, and m_bibOrder must already be set, as the year letters follow it.
void CslProcessor::disambiguate(const std::vector<int> &registered)
{
    const CslNode *cit = m_style->citation();
    if (!cit)
        return;
    const bool addNames = cit->is(u"disambiguate-add-names", u"true");
    const bool addGiven = cit->is(u"disambiguate-add-givenname", u"true");
    const bool addYear = cit->is(u"disambiguate-add-year-suffix", u"true");
    const QString rule = cit->attr(u"givenname-disambiguation-rule", QStringLiteral("by-cite"));
    for (int i : registered) {
        ItemState &st = m_state[size_t(i)];
        st.yearSuffix.clear();
        st.extraNames = 0;
        st.givenLevels.clear();
        st.givenAll = false;
        st.disambiguate = false;
    }
    // Global given-name rules: people of the same family name are told apart everywhere.
    if (addGiven && rule != u"by-cite") {
        // A primary rule looks at the first name of each item only; a rule with initials stops at
        // level 1.
        const bool primary = rule.startsWith(QLatin1String("primary"));
        const bool initialsOnly = rule.endsWith(QLatin1String("with-initials"));
        // family -> the given names seen with it; the sets are made only when a second given
        // name turns up, as most families of a library come with one person
        struct Seen {
            // While the sets are empty only this one given name has been seen, so the counts
            // answer 1.
            QString given;
            QSet<QString> givens, initials;
            qsizetype givenCount() const { return givens.isEmpty() ? 1 : givens.size(); }
            qsizetype initialCount() const { return initials.isEmpty() ? 1 : initials.size(); }
        };
        QHash<QString, Seen> seen;
        for (int i : registered) {
            for (const QString &var : {QStringLiteral("author"), QStringLiteral("editor")}) {
                const auto *names = m_items[size_t(i)].names(var);
                if (!names)
                    continue;
                for (size_t k = 0; k < names->size() && (!primary || k == 0); ++k) {
                    const CslName &n = (*names)[k];
                    auto it = seen.find(n.family);
                    if (it == seen.end()) {
                        seen.insert(n.family, Seen{n.given, {}, {}});
                        continue;
                    }
                    if (it->givens.isEmpty()) {
                        if (it->given == n.given)
                            continue;
                        // The first given name was kept outside the sets, so it has to enter them
                        // together with the second.
                        it->givens.insert(it->given);
                        it->initials.insert(it->given.left(1));
                    }
                    it->givens.insert(n.given);
                    it->initials.insert(n.given.left(1));
                }
                // Editors count only for an item that has no authors.
                break;
            }
        }
        for (int i : registered) {
            const auto *names = m_items[size_t(i)].names(QStringLiteral("author"));
            if (!names)
                names = m_items[size_t(i)].names(QStringLiteral("editor"));
            if (!names)
                continue;
            ItemState &st = m_state[size_t(i)];
            for (size_t k = 0; k < names->size() && (!primary || k == 0); ++k) {
                const auto it = seen.constFind((*names)[k].family);
                if (it != seen.cend() && it->givenCount() > 1) {
                    // Initials are enough when there are as many of them as given names. John and
                    // Peter give 2 and 2, so level 1; John and Jane give 1 and 2, so level 2. With
                    // John, Jane and Peter all three get level 2, as the counts are per family.
                    const bool needFull = it->initialCount() < it->givenCount();
                    // levels only where a name needs one: none stands for all at 0
                    if (st.givenLevels.empty())
                        st.givenLevels.assign(names->size(), 0);
                    st.givenLevels[k] = (needFull && !initialsOnly) ? 2 : 1;
                }
            }
        }
    }
    // With a layout the work goes on even when no method is asked for, because the disambiguate
    // flag is still set at the end.
    if (!addNames && !addGiven && !addYear && !child(cit, CslTag::Layout))
        return;
    // Cites reading X, Y, X, Z get the group ids 0, 1, 0, 2 and the sizes 2, 1, 1, so one list
    // comes out, with the first and third item.
    auto ambiguousGroups = [&](const std::vector<int> &items) {
        // each cite's group by its text, groups in the order of their first cite; only groups
        // of two or more become lists
        QHash<QString, int> groupOf;
        groupOf.reserve(qsizetype(items.size()));
        std::vector<int> groupIds;
        groupIds.reserve(items.size());
        std::vector<int> sizes;
        for (int i : items) {
            const QString key = disambiguationKey(i);
            auto it = groupOf.find(key);
            if (it == groupOf.end()) {
                it = groupOf.insert(key, int(sizes.size()));
                sizes.push_back(0);
            }
            ++sizes[size_t(*it)];
            groupIds.push_back(*it);
        }
        // Maps a group id to its list in out; -1 means that no list has been started.
        std::vector<int> slot(sizes.size(), -1);
        std::vector<std::vector<int>> out;
        for (size_t k = 0; k < items.size(); ++k) {
            const int g = groupIds[k];
            // the same item cited twice is not ambiguous with itself
            if (sizes[size_t(g)] < 2)
                continue;
            if (slot[size_t(g)] < 0) {
                slot[size_t(g)] = int(out.size());
                out.emplace_back();
            }
            out[size_t(slot[size_t(g)])].push_back(items[k]);
        }
        return out;
    };
    std::vector<std::vector<int>> groups = ambiguousGroups(registered);
    if (groups.empty())
        return;
    // Keeps the members whose text another member still shares. Members are compared only with
    // each other, and the result can mix several clusters: texts X, X, Y, Y, Z give back the first
    // four as one list.
    auto stillAmbiguous = [&](const std::vector<int> &members) {
        std::vector<int> out;
        QHash<QString, int> counts;
        std::vector<QString> keys;
        for (int i : members) {
            keys.push_back(disambiguationKey(i));
            counts[keys.back()]++;
        }
        for (size_t k = 0; k < members.size(); ++k)
            if (counts.value(keys[k]) > 1)
                out.push_back(members[k]);
        return out;
    };
    std::vector<std::vector<int>> remaining;
    // A copy, because the group shrinks from stage to stage.
    for (std::vector<int> group : groups) {
        auto distinct = [&](const std::vector<int> &members) {
            QSet<QString> keys;
            for (int i : members)
                keys.insert(disambiguationKey(i));
            return keys.size();
        };
        if (addNames) {
            int maxNames = 0;
            for (int i : group) {
                // Rendered only for what the renderer notes on the way; namesShownMax() has to be
                // read before the next rendering.
                m_renderer.renderLayout(cit, baseState(i));
                maxNames = std::max(maxNames, m_renderer.namesShownMax());
            }
            // the fewest added names that tell the most cites apart
            const qsizetype base = distinct(group);
            qsizetype best = base;
            int bestExtra = 0;
            // The same number of added names is tried on the whole group. Only a strict gain
            // replaces the best, so if one name gives 2 distinct texts and two names also give 2,
            // one is kept.
            for (int extra = 1; extra <= maxNames; ++extra) {
                for (int i : group)
                    m_state[size_t(i)].extraNames = extra;
                const qsizetype d = distinct(group);
                if (d > best) {
                    best = d;
                    bestExtra = extra;
                }
                if (d == qsizetype(group.size()))
                    break;
            }
            // The loop leaves its last attempt in m_state, which may be more names than needed.
            // When nothing helped, this puts back 0.
            for (int i : group)
                m_state[size_t(i)].extraNames = bestExtra;
            group = stillAmbiguous(group);
        }
        if (addGiven && group.size() > 1) {
            // expand only the names that differ by their given names at the same place
            auto namesOf = [&](int i) {
                const auto *names = m_items[size_t(i)].names(QStringLiteral("author"));
                if (!names)
                    names = m_items[size_t(i)].names(QStringLiteral("editor"));
                return names;
            };
            // Items may have different numbers of names, so the places run up to the longest list
            // and shorter ones are passed over.
            size_t maxNames = 0;
            for (int i : group)
                if (const auto *names = namesOf(i))
                    maxNames = std::max(maxNames, names->size());
            for (size_t k = 0; k < maxNames && group.size() > 1; ++k) {
                QSet<QString> families, givens, initials;
                for (int i : group) {
                    const auto *names = namesOf(i);
                    if (!names || names->size() <= k)
                        continue;
                    families.insert((*names)[k].family);
                    givens.insert((*names)[k].given);
                    initials.insert((*names)[k].given.left(1));
                }
                // Equal given names at this place cannot separate anyone.
                if (givens.size() < 2)
                    continue;
                const qsizetype before = distinct(group);
                std::vector<std::vector<int>> saved;
                saved.reserve(group.size());
                for (int i : group)
                    saved.push_back(m_state[size_t(i)].givenLevels);
                // Level 1 is tried on all members first and level 2 only if some still read the
                // same. John and Jane Smith both show J at level 1 and so go on to 2. The maximum
                // keeps a higher level that the global rule has already set.
                for (int level = 1; level <= 2; ++level) {
                    for (int i : group) {
                        ItemState &st = m_state[size_t(i)];
                        if (st.givenLevels.size() <= k)
                            st.givenLevels.resize(k + 1, 0);
                        st.givenLevels[k] = std::max(st.givenLevels[k], level);
                    }
                    if (distinct(group) == qsizetype(group.size()))
                        break;
                }
                // An expansion that separated nobody would only lengthen the cites, so the levels
                // from before are put back.
                if (distinct(group) <= before)
                    for (size_t m = 0; m < group.size(); ++m)
                        m_state[size_t(group[m])].givenLevels = saved[m];
                group = stillAmbiguous(group);
            }
        }
        if (group.size() > 1)
            remaining.push_back(group);
    }
    // each item's place in the bibliography (items outside it after all others), so a group
    // is put in that order without a walk over the whole bibliography per group
    std::vector<size_t> bibPlace;
    if (addYear && !remaining.empty()) {
        // The size of the bibliography serves as the place of an item outside it, one past the
        // last real place.
        bibPlace.assign(m_items.size(), m_bibOrder.size());
        for (size_t k = 0; k < m_bibOrder.size(); ++k)
            if (bibPlace[size_t(m_bibOrder[k])] == m_bibOrder.size())
                bibPlace[size_t(m_bibOrder[k])] = k;
    }
    for (const std::vector<int> &group : remaining) {
        std::vector<int> members = group;
        if (addYear) {
            // suffixes follow the order of the bibliography
            std::vector<int> byBib = members;
            std::stable_sort(byBib.begin(), byBib.end(),
                             [&](int a, int b) { return bibPlace[size_t(a)] < bibPlace[size_t(b)]; });
            // Letters start again at a for each group.
            for (size_t k = 0; k < byBib.size(); ++k)
                m_state[size_t(byBib[k])].yearSuffix = suffixLetters(int(k));
            // Only members that still read alike after getting their letters go on to the flag,
            // for example when the layout prints no year suffix.
            members = stillAmbiguous(members);
        }
        for (int i : members)
            m_state[size_t(i)].disambiguate = true;
    }
}

// The order of the steps matters. Numbers are first given in registered order, because a sort key
// may read them; then the bibliography is sorted, and only then can disambiguation use its order.
// Items that are not registered are reset as well, so nothing is left from an earlier run.
void CslProcessor::prepare(const std::vector<int> &registered)
{
    for (ItemState &s : m_state)
        s = ItemState();
    for (size_t k = 0; k < registered.size(); ++k)
        m_state[size_t(registered[k])].number = int(k) + 1;
    const CslNode *bib = m_style->bibliography();
    m_bibOrder = registered;
    if (bib) {
        m_bibOrder = sorted(registered, bib, nullptr);
        bool byNumber = false;
        if (const CslNode *sort = child(bib, CslTag::Sort))
            for (const CslNode *k : sort->kids)
                if (k->is(u"variable", u"citation-number"))
                    byNumber = true;
        // Numbers follow the sorted bibliography: with items 4 and 2 registered and sorted to 2,
        // 4, item 2 becomes number 1. If the style sorts by the number itself, the registered
        // numbers stay, as they were the basis of the sort.
        if (!byNumber)
            for (size_t k = 0; k < m_bibOrder.size(); ++k)
                m_state[size_t(m_bibOrder[k])].number = int(k) + 1;
    }
    disambiguate(registered);
}

std::vector<CslSpan> CslProcessor::bibliography()
{
    std::vector<CslSpan> out;
    bibliography([&out](CslSpan &entry) { out.push_back(std::move(entry)); });
    return out;
}

// Hands over one entry at a time, in bibliography order. The entry is built anew for each item, so
// the callback may change it or move it away.
void CslProcessor::bibliography(const std::function<void(CslSpan &)> &each)
{
    const CslNode *bib = m_style->bibliography();
    if (!bib)
        return;
    // After citations() that cited each loaded item, the order and numbers found there are kept.
    // Otherwise all items are prepared in the order they were loaded, which replaces the earlier
    // state.
    if (m_bibOrder.size() != m_items.size() || m_state.empty()) {
        std::vector<int> all(m_items.size());
        std::iota(all.begin(), all.end(), 0);
        prepare(all);
    }
    const QString substitute = bib->attr(u"subsequent-author-substitute");
    // Asked separately from the value, because an empty substitute is still a substitute: it makes
    // repeated names disappear.
    const bool substituting = bib->has(u"subsequent-author-substitute");
    const QString rule = bib->attr(u"subsequent-author-substitute-rule", QStringLiteral("complete-all"));
    const bool secondField = bib->has(u"second-field-align");
    QString previousNames;
    for (int i : m_bibOrder) {
        CslCiteState s = baseState(i);
        CslSpan entry = m_renderer.renderLayout(bib, s);
        // Belongs to the rendering just made and must be read before the next one.
        const QString names = m_renderer.firstNamesText();
        if (substituting && !names.isEmpty() && names == previousNames) {
            s.namesReplacement = substitute;
            s.namesReplacementRule = QStringLiteral("complete-all");
            (void)rule;
            entry = m_renderer.renderLayout(bib, s);
        }
        // The names of the first rendering are remembered, not the substitute, so a third entry by
        // the same authors is matched as well.
        previousNames = names;
        if (secondField && !entry.kids.empty()) {
            // the first field in the margin, the rest beside it
            CslSpan *body = &entry;
            while (body->kids.size() == 1 && body->format.empty() && !body->kids.front().isLeaf())
                body = &body->kids.front();
            // entry = [prefix] body [suffix]; the body's first piece goes left
            std::vector<CslSpan *> chain;
            // The body is the first child that has children of its own; an entry made of leaves
            // alone is its own body.
            CslSpan *inner = &entry;
            for (CslSpan &k : entry.kids)
                if (!k.isLeaf()) {
                    inner = &k;
                    break;
                }
            if (!inner->kids.empty()) {
                // A body with the pieces A, B and C followed by a suffix S gives A on the left and
                // B, C, S on the right.
                CslSpan left;
                left.format.display = CslFormat::LeftMargin;
                left.kids.push_back(std::move(inner->kids.front()));
                CslSpan right;
                right.format.display = CslFormat::RightInline;
                for (size_t k = 1; k < inner->kids.size(); ++k)
                    right.kids.push_back(std::move(inner->kids[k]));
                bool afterInner = false;
                // Built apart from entry, because inner points into entry until all pieces have
                // been moved.
                CslSpan result;
                result.format = entry.format;
                for (CslSpan &k : entry.kids) {
                    if (&k == inner) {
                        afterInner = true;
                        continue;
                    }
                    if (afterInner)
                        right.kids.push_back(std::move(k));
                }
                result.kids.push_back(std::move(left));
                result.kids.push_back(std::move(right));
                entry = std::move(result);
            }
        }
        each(entry);
    }
}

// Sorts the cites, renders them into pieces in the way the collapse attribute asks, and joins the
// pieces with their delimiters. The result is empty when the style has no citation layout or no
// cite gives any text.
CslSpan CslProcessor::renderCitation(std::vector<CslCiteState> &states)
{
    const CslNode *cit = m_style->citation();
    const CslNode *layout = child(cit, CslTag::Layout);
    if (!layout)
        return CslSpan();
    // cites sorted as the style says
    std::vector<int> idx;
    for (size_t k = 0; k < states.size(); ++k)
        idx.push_back(int(k));
    if (child(cit, CslTag::Sort)) {
        std::vector<int> itemsOf;
        std::vector<CslCiteState> st = states;
        // Positions are sorted rather than item numbers, since one item may be cited twice here
        // with different locators or affixes.
        std::vector<int> positions(states.size());
        for (size_t k = 0; k < states.size(); ++k)
            positions[k] = int(k);
        // sort the positions by the keys of their cites
        std::vector<int> order = sorted(positions, cit, &st);
        idx = order;
    }
    const QString delimiter = layout->attr(u"delimiter");
    const QString collapse = cit->attr(u"collapse");
    // A rendered cite, or a part of one, with the delimiter that follows it. Keeping the delimiter
    // here lets a later cite still change it once it is known whether a group goes on.
    struct Piece {
        CslSpan span;
        QString delimiterAfter;
        bool isSuffixOnly = false;
        bool ownSuffix = false;
    };
    std::vector<Piece> pieces;
    auto affix = [](const QString &text) {
        CslSpan s = CslMarkup::parse(text);
        // Marks each quoted span, at any depth, with fixedQuote. A std::function is used because
        // the lambda has to call itself.
        std::function<void(CslSpan &)> fix = [&](CslSpan &x) {
            x.fixedQuote = x.quoted;
            for (CslSpan &k : x.kids)
                fix(k);
        };
        fix(s);
        return s;
    };
    const QString ibid = m_locale->term(QStringLiteral("ibid"));
    // Puts the user's prefix and suffix around a cite; a cite without text loses them too. It
    // looks at pieces to see whether the cite comes first, so it has to run before its own piece
    // is added.
    auto wrapCite = [&](const CslCiteState &s, CslSpan body) {
        if (body.isEmpty())
            return body;
        // in notes a cite that opens a sentence with "ibid" starts with a capital
        QString prefix = s.input->prefix.trimmed();
        // a sentence may end inside closing quotes: He said "Please work."
        while (!prefix.isEmpty() && QStringView(u"\"'\u201D\u2019").contains(prefix.back()))
            prefix.chop(1);
        // The untrimmed prefix is asked again because one made of quotes alone has become empty by
        // now, yet still stands before the cite.
        if (m_style->isNoteStyle() && !ibid.isEmpty() &&
            ((prefix.isEmpty() && pieces.empty() && s.input->prefix.trimmed().isEmpty()) || prefix.endsWith(u'.') ||
             prefix.endsWith(u'?') || prefix.endsWith(u'!')))
            capitalizeLeading(body, ibid);
        CslSpan out;
        if (!s.input->prefix.isEmpty())
            out.kids.push_back(affix(s.input->prefix));
        out.kids.push_back(std::move(body));
        if (!s.input->suffix.isEmpty())
            out.kids.push_back(affix(s.input->suffix));
        return out;
    };
    if (collapse == u"citation-number") {
        size_t k = 0;
        while (k < idx.size()) {
            size_t run = k;
            // A cite with a prefix, suffix or locator cannot vanish into a range, as its extra
            // text would be lost.
            auto plainCite = [&](size_t j) {
                const CslCiteState &s = states[size_t(idx[j])];
                return s.input->prefix.isEmpty() && s.input->suffix.isEmpty() && s.input->locator.isEmpty();
            };
            while (run + 1 < idx.size() && plainCite(run) && plainCite(run + 1) &&
                   states[size_t(idx[run + 1])].citationNumber == states[size_t(idx[run])].citationNumber + 1)
                ++run;
            // A range needs three cites: 1, 2, 3, 5 becomes 1–3 and 5, while 1, 2 stays as two
            // pieces. Only the ends are rendered; those between are left out.
            if (run - k >= 2) {
                CslSpan range;
                range.append(m_renderer.renderLayout(cit, states[size_t(idx[k])]));
                range.kids.push_back(CslSpan::leaf(QStringLiteral("\u2013")));
                range.append(m_renderer.renderLayout(cit, states[size_t(idx[run])]));
                pieces.push_back({std::move(range), cit->attr(u"after-collapse-delimiter", delimiter)});
                k = run + 1;
            } else {
                const CslCiteState &s = states[size_t(idx[k])];
                pieces.push_back({wrapCite(s, m_renderer.renderLayout(cit, s)), delimiter});
                ++k;
            }
        }
    } else if (collapse.startsWith(QLatin1String("year"))) {
        // cites of the same author together, the author named once
        std::vector<QString> authors(idx.size());
        // Rendered once in full here, because the names to group by are known only after
        // rendering.
        std::vector<CslSpan> full(idx.size());
        for (size_t k = 0; k < idx.size(); ++k) {
            full[k] = m_renderer.renderLayout(cit, states[size_t(idx[k])]);
            authors[k] = m_renderer.firstNamesText();
        }
        // Later cites move up to the first one with the same names: Smith, Jones, Smith gives the
        // order 0, 2, 1. Cites without names stay on their own.
        std::vector<size_t> order;
        std::vector<bool> used(idx.size(), false);
        for (size_t k = 0; k < idx.size(); ++k) {
            if (used[k])
                continue;
            order.push_back(k);
            used[k] = true;
            if (authors[k].isEmpty())
                continue;
            for (size_t j = k + 1; j < idx.size(); ++j)
                if (!used[j] && authors[j] == authors[k]) {
                    order.push_back(j);
                    used[j] = true;
                }
        }
        const QString groupDelim = cit->attr(u"cite-group-delimiter", QStringLiteral(", "));
        const QString afterCollapse = cit->attr(u"after-collapse-delimiter", delimiter);
        const QString suffixDelim = cit->attr(u"year-suffix-delimiter", delimiter);
        size_t k = 0;
        while (k < order.size()) {
            const size_t start = k;
            size_t end = k + 1;
            while (end < order.size() && !authors[order[start]].isEmpty() &&
                   authors[order[end]] == authors[order[start]])
                ++end;
            // The first cite of a group is the one that shows the names; the others are rendered
            // without them.
            const CslCiteState &first = states[size_t(idx[order[start]])];
            pieces.push_back(
                {wrapCite(first, std::move(full[order[start]])), end - start > 1 ? groupDelim : delimiter});
            QString previousRest;
            {
                // The first cite without names and year letter, as the text to compare the second
                // with.
                CslCiteState s = first;
                s.suppressFirstNames = true;
                s.yearSuffix.clear();
                previousRest = CslWriter(*m_locale, CslWriter::Text).write(m_renderer.renderLayout(cit, s));
            }
            for (size_t j = start + 1; j < end; ++j) {
                CslCiteState s = states[size_t(idx[order[j]])];
                s.suppressFirstNames = true;
                CslCiteState bare = s;
                bare.yearSuffix.clear();
                const QString rest = CslWriter(*m_locale, CslWriter::Text).write(m_renderer.renderLayout(cit, bare));
                // For 2001a and 2001b the rest is 2001 both times, so the second adds just b. A
                // cite with its own locator or affixes is written out, as is each one when
                // collapse is plain year.
                const bool suffixOnly = collapse != u"year" && !s.yearSuffix.isEmpty() && rest == previousRest &&
                                        s.input->locator.isEmpty() && s.input->prefix.isEmpty() &&
                                        s.input->suffix.isEmpty();
                if (suffixOnly) {
                    pieces.back().delimiterAfter = suffixDelim;
                    pieces.push_back({CslSpan::leaf(s.yearSuffix), groupDelim, true});
                } else {
                    // a run of year suffixes ends as a collapsed group does
                    if (pieces.back().isSuffixOnly)
                        pieces.back().delimiterAfter = afterCollapse;
                    pieces.push_back({wrapCite(s, m_renderer.renderLayout(cit, s)), groupDelim});
                }
                // Each cite is compared with the one right before it, so in 2001a, 2002a, 2002b
                // the last one shrinks to b.
                previousRest = rest;
            }
            if (collapse == u"year-suffix-ranged") {
                // a run of three or more consecutive letters becomes a range
                size_t a = 0;
                std::vector<Piece> merged;
                // Each cite of the group has added exactly one piece, so the last end - start
                // pieces are the group, in the same order. They are moved out, and the emptied
                // ones are then erased.
                std::vector<Piece> group(std::make_move_iterator(pieces.end() - long(end - start)),
                                         std::make_move_iterator(pieces.end()));
                pieces.erase(pieces.end() - long(end - start), pieces.end());
                // The first letter of a run is usually printed inside a full cite, so it is taken
                // from that cite's state instead of the piece.
                auto letterOf = [&](size_t j) {
                    return group[j].isSuffixOnly ? group[j].span.text
                                                 : states[size_t(idx[order[start + j]])].yearSuffix;
                };
                while (a < group.size()) {
                    size_t b = a;
                    while (b + 1 < group.size() && group[b + 1].isSuffixOnly && letterOf(b).size() == 1 &&
                           letterOf(b + 1).size() == 1 &&
                           letterOf(b + 1).at(0).unicode() == letterOf(b).at(0).unicode() + 1)
                        ++b;
                    // a, b, c becomes 2001a–c, but a, b stays as it is. Suffixes of two letters do
                    // not take part, so a run ends at z.
                    if (b - a >= 2) {
                        Piece p = std::move(group[a]);
                        // A leaf holds text and no children, so its text moves into a child before
                        // the end of the range can be added after it.
                        if (p.span.isLeaf())
                            p.span.kids.push_back(CslSpan::leaf(std::exchange(p.span.text, QString())));
                        p.span.kids.push_back(CslSpan::leaf(QStringLiteral("\u2013") + letterOf(b)));
                        p.delimiterAfter = group[b].delimiterAfter;
                        merged.push_back(std::move(p));
                    } else {
                        for (size_t c = a; c <= b; ++c)
                            merged.push_back(std::move(group[c]));
                    }
                    a = b + 1;
                }
                for (Piece &p : merged)
                    pieces.push_back(std::move(p));
            }
            // Only now is the group complete, so the provisional delimiter of its last piece is
            // replaced.
            if (end - start > 1)
                pieces.back().delimiterAfter = afterCollapse;
            else
                pieces.back().delimiterAfter = delimiter;
            k = end;
        }
    } else {
        for (int i : idx) {
            const CslCiteState &s = states[size_t(i)];
            pieces.push_back(
                {wrapCite(s, m_renderer.renderLayout(cit, s)), delimiter, false, !s.input->suffix.isEmpty()});
        }
    }
    CslSpan body;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].span.isEmpty())
            continue;
        // Pieces without text are skipped, so a delimiter is written only after some text and
        // before more. The test also guarantees that there is a piece k - 1.
        if (!body.kids.empty()) {
            // a cite's own punctuation at the seam replaces the delimiter's
            QString delim = pieces[k - 1].delimiterAfter;
            const QString next = pieces[k].span.plain();
            const QString prev = body.kids.back().plain();
            // If the next piece begins with one of these marks, the delimiter goes. If the cite
            // before ends its own suffix with one, or with ! or ?, only the delimiter's first mark
            // goes: a suffix ending in "p. 3." with the delimiter "; " leaves just the space.
            static const QString marks = QStringLiteral(",.;:");
            if (!next.isEmpty() && marks.contains(next.front()))
                delim.clear();
            else if (pieces[k - 1].ownSuffix && !prev.isEmpty() &&
                     (marks + QStringLiteral("!?")).contains(prev.back()) && !delim.isEmpty() &&
                     marks.contains(delim.front()))
                delim.remove(0, 1);
            body.kids.push_back(CslSpan::leaf(delim));
        }
        body.kids.push_back(std::move(pieces[k].span));
    }
    // Stops the layout's own prefix and suffix from standing around nothing.
    if (body.isEmpty())
        return CslSpan();
    // the layout's formatting holds its affixes too
    return CslRenderer::wrapInLayout(layout, std::move(body));
}

// Goes over the citations twice. The first pass registers the cited items, since numbers and
// disambiguation depend on all of them; the second works out each cite's position and renders. One
// span comes out per citation, possibly an empty one, so results match the input by place.
std::vector<CslSpan> CslProcessor::citations(const std::vector<Citation> &citations)
{
    const QHash<QString, int> &byId = index();
    std::vector<int> registered;
    // Keeps each item to its first appearance, which also sets the order of registration. Ids that
    // are not loaded are skipped in both passes.
    std::vector<bool> seen(m_items.size(), false);
    for (const Citation &c : citations)
        for (const CslCiteInput &in : c.cites) {
            const auto it = byId.constFind(in.id);
            if (it != byId.constEnd() && !seen[size_t(*it)]) {
                seen[size_t(*it)] = true;
                registered.push_back(*it);
            }
        }
    prepare(registered);
    std::vector<CslSpan> out;
    QHash<int, int> lastNote, firstNote;
    const CslCiteInput *previousInput = nullptr;
    int previousItem = -1;
    int previousCitationSize = 0;
    const int nearDistance =
        m_style->citation() ? m_style->citation()->attr(u"near-note-distance", QStringLiteral("5")).toInt() : 5;
    int citationIndex = 0;
    for (const Citation &c : citations) {
        ++citationIndex;
        // A citation without a note number of its own counts by its place among the citations,
        // starting from 1.
        const int note = c.noteIndex > 0 ? c.noteIndex : citationIndex;
        std::vector<CslCiteState> states;
        int k = 0;
        for (const CslCiteInput &in : c.cites) {
            const auto it = byId.constFind(in.id);
            if (it == byId.constEnd())
                continue;
            const int item = *it;
            CslCiteState s = baseState(item);
            s.input = &in;
            if (!firstNote.contains(item)) {
                s.position = CslCiteState::First;
                firstNote.insert(item, note);
            } else {
                s.position = CslCiteState::Subsequent;
                s.firstNote = firstNote.value(item);
                // The cite directly before must be of the same item. Across citations that holds
                // only if the previous one had a single known cite; otherwise it would be unclear
                // which one is meant.
                const bool sameAsPrevious = previousItem == item && (k > 0 || previousCitationSize == 1);
                if (sameAsPrevious) {
                    const QString prevLoc = previousInput ? previousInput->locator : QString();
                    // After a cite of page 12, a cite without a locator is merely subsequent, 12
                    // again is ibid, and 15 is ibid with locator. A locator after a cite without
                    // one is also ibid with locator.
                    if (in.locator.isEmpty() && !prevLoc.isEmpty())
                        s.position = CslCiteState::Subsequent;
                    else if (in.locator == prevLoc && in.label == (previousInput ? previousInput->label : QString()))
                        s.position = CslCiteState::Ibid;
                    else
                        s.position = CslCiteState::IbidWithLocator;
                }
                // With a distance of 5 and the last cite in note 3, note 8 is near and note 9 is
                // not. lastNote must be read before it is updated below.
                s.nearNote = note - lastNote.value(item) <= nearDistance;
            }
            lastNote.insert(item, note);
            previousItem = item;
            previousInput = &in;
            states.push_back(std::move(s));
            ++k;
        }
        // Set after the loop, since the cites above need the size of the citation before. With no
        // known cite it is 0, which rules out ibid for the next citation's first cite.
        previousCitationSize = int(states.size());
        out.push_back(renderCitation(states));
    }
    return out;
}

} // namespace zitavo
