#pragma once

#include <QString>

#include <algorithm>
#include <numeric>
#include <vector>

class QCollatorSortKey;

namespace zitavo {

// The order in which lists and registers are shown: the user's locale collation without regard
// to letter case (Åström beside Andersson, not after Z), texts equal by it ordered by their
// code points so that the order is total.
class Collation {
public:
    static int compare(const QString &a, const QString &b);
    static bool lessThan(const QString &a, const QString &b) { return compare(a, b) < 0; }

    // Sorts items by the text that `textOf` gives, stably. The collation keys are made once per
    // item, so large batches (a million register entries) are not slowed by the collator.
    template <class T, class TextOf> static void sort(std::vector<T> &items, TextOf textOf);
    static void sort(QStringList &texts);

private:
    // Positions 0..n-1 ordered stably by the texts.
    static std::vector<size_t> order(const std::vector<const QString *> &texts);
};

template <class T, class TextOf> void Collation::sort(std::vector<T> &items, TextOf textOf)
{
    std::vector<const QString *> texts;
    texts.reserve(items.size());
    for (const T &item : items)
        texts.push_back(&textOf(item));
    const std::vector<size_t> positions = order(texts);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (size_t p : positions)
        sorted.push_back(std::move(items[p]));
    items = std::move(sorted);
}

} // namespace zitavo
