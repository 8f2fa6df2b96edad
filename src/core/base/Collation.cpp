#include "base/Collation.h"

#include <QCollator>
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
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString *text : texts)
        keys.push_back(collator().sortKey(*text));
    std::vector<size_t> positions(texts.size());
    std::iota(positions.begin(), positions.end(), size_t(0));
    std::stable_sort(positions.begin(), positions.end(), [&](size_t x, size_t y) {
        const int byKey = keys[x].compare(keys[y]);
        if (byKey != 0)
            return byKey < 0;
        return *texts[x] < *texts[y];
    });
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
