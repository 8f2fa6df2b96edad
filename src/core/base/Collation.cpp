#include "base/Collation.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

namespace zitavo {

namespace {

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
    // every text at least twice, and the key is the dearest part of the sort.
    QHash<QStringView, qsizetype> seen;
    seen.reserve(qsizetype(texts.size()));
    std::vector<qsizetype> distinctOf(texts.size());
    std::vector<const QString *> distinct;
    for (size_t i = 0; i < texts.size(); ++i) {
        qsizetype &slot = seen[QStringView(*texts[i])]; // the text's number plus one; 0 when new
        if (slot == 0) {
            distinct.push_back(texts[i]);
            slot = qsizetype(distinct.size());
        }
        distinctOf[i] = slot - 1;
    }
    seen = {};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const QString *text : distinct)
        keys.push_back(collator().sortKey(*text));
    std::vector<qsizetype> sorted(distinct.size());
    std::iota(sorted.begin(), sorted.end(), qsizetype(0));
    // The texts differ, so the order is total and needs no stable sort.
    std::sort(sorted.begin(), sorted.end(), [&](qsizetype x, qsizetype y) {
        const int byKey = keys[size_t(x)].compare(keys[size_t(y)]);
        if (byKey != 0)
            return byKey < 0;
        return *distinct[size_t(x)] < *distinct[size_t(y)];
    });
    keys = {};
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
