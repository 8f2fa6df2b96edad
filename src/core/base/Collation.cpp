#include "base/Collation.h"

#include <QCollator>
#include <QHashFunctions>
#include <QLocale>

namespace zitavo {

namespace {

// The mean length from which texts are sorted by comparisons rather than by collation keys.
constexpr qsizetype kLongText = 100;

QCollator &collator()
{
    static QCollator instance = [] {
        // The C locale (minimal systems, batch runs) compares code points; it gets the common
        // collation of the Latin alphabets instead.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c{locale};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return instance;
}

} // namespace

int Collation::compare(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    const int byLocale = collator().compare(a, b);
    if (byLocale != 0)
        return byLocale;
    return a < b ? -1 : 1;
}

std::vector<size_t> Collation::order(const std::vector<const QString *> &texts)
{
    // Equal texts share one collation key and one place in the sort: a list of doublets holds
    // every text at least twice, and the key is the dearest part of the sort. The distinct texts
    // are found in an open-addressing table (at most half full) whose slots hold a text's hash in
    // the high half and its number plus one in the low half (0: free), so that a probe compares
    // texts only when their hashes agree.
    size_t size = 16;
    while (size < texts.size() * 2)
        size *= 2;
    std::vector<quint64> table(size, 0);
    const size_t mask = size - 1;
    std::vector<qsizetype> distinctOf(texts.size());
    std::vector<const QString *> distinct;
    for (size_t i = 0; i < texts.size(); ++i) {
        const QString &text = *texts[i];
        const auto hash = quint32(qHash(QStringView(text), 0));
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const quint64 value = table[slot];
            if (value == 0) {
                distinct.push_back(&text);
                table[slot] = quint64(hash) << 32 | quint64(distinct.size());
                distinctOf[i] = qsizetype(distinct.size()) - 1;
                break;
            }
            const auto number = qsizetype(value & 0xffffffffU) - 1;
            if (quint32(value >> 32) == hash && *distinct[size_t(number)] == text) {
                distinctOf[i] = number;
                break;
            }
        }
    }
    table = {};
    std::vector<qsizetype> sorted(distinct.size());
    std::iota(sorted.begin(), sorted.end(), qsizetype(0));
    // The texts differ, so the order is total and needs no stable sort. A key costs a pass over
    // the whole text, a comparison only reads up to the first difference: long texts such as
    // citations, which mostly differ within their first words, sort faster by comparisons; many
    // short ones (keywords) by keys. Both give the same order.
    qsizetype characters = 0;
    for (const QString *text : distinct)
        characters += text->size();
    if (characters >= kLongText * qsizetype(distinct.size())) {
        std::sort(sorted.begin(), sorted.end(), [&distinct](qsizetype x, qsizetype y) {
            return compare(*distinct[size_t(x)], *distinct[size_t(y)]) < 0;
        });
    } else {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(distinct.size());
        for (const QString *text : distinct)
            keys.push_back(collator().sortKey(*text));
        std::sort(sorted.begin(), sorted.end(), [&](qsizetype x, qsizetype y) {
            const int byKey = keys[size_t(x)].compare(keys[size_t(y)]);
            if (byKey != 0)
                return byKey < 0;
            return *distinct[size_t(x)] < *distinct[size_t(y)];
        });
    }
    // Each text's first place in the result, then the positions in their own order behind it.
    std::vector<size_t> counts(distinct.size(), 0);
    for (qsizetype d : distinctOf)
        ++counts[size_t(d)];
    std::vector<size_t> firstPlace(distinct.size());
    size_t place = 0;
    for (qsizetype d : sorted) {
        firstPlace[size_t(d)] = place;
        place += counts[size_t(d)];
    }
    std::vector<size_t> positions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        positions[firstPlace[size_t(distinctOf[i])]++] = i;
    return positions;
}

void Collation::sort(QStringList &texts)
{
    std::vector<const QString *> pointers;
    pointers.reserve(size_t(texts.size()));
    for (const QString &text : std::as_const(texts))
        pointers.push_back(&text);
    const std::vector<size_t> positions = order(pointers);
    QStringList sorted;
    sorted.reserve(texts.size());
    for (size_t p : positions)
        sorted.append(texts.at(qsizetype(p)));
    texts = std::move(sorted);
}

} // namespace zitavo
