#pragma once

#include <QStringList>
#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

namespace zitavo {

// One person (or body) of a name variable, with its particles and suffix in their own parts.
struct CslName {
    QString family, given, droppingParticle, nonDroppingParticle, suffix, literal;
    bool commaSuffix = false;
    bool staticOrdering = false;
};

// A date variable: one date or a range, with season, uncertainty or a literal text.
struct CslDate {
    struct Point {
        int year = 0, month = 0, day = 0, season = 0;
        bool hasYear = false;
    };
    Point from, to;
    bool range = false;
    bool circa = false;
    QString literal;
    bool valid() const { return from.hasYear || !literal.isEmpty(); }
};

// The variables of one item: a dozen or so, so a short list searched in order costs less to
// build and to read than a hash table (tens of thousands of items are built per bibliography).
template <class V> class CslVariables {
public:
    const V *find(QStringView key) const
    {
        for (const auto &e : m_entries)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    bool contains(QStringView key) const { return find(key) != nullptr; }
    V value(QStringView key) const
    {
        const V *v = find(key);
        return v ? *v : V();
    }
    void insert(const QString &key, V value)
    {
        for (auto &e : m_entries)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        m_entries.emplace_back(key, std::move(value));
    }
    void reserve(size_t n) { m_entries.reserve(n); }
    bool isEmpty() const { return m_entries.empty(); }
    QStringList keys() const
    {
        QStringList out;
        for (const auto &e : m_entries)
            out << e.first;
        return out;
    }

private:
    std::vector<std::pair<QString, V>> m_entries;
};

// A CSL-JSON item read once into the shape the processor needs: names and dates parsed,
// every other variable a string.
class CslItem {
public:
    explicit CslItem(const QJsonObject &json);
    // An item filled variable by variable, for callers that hold their data in another shape
    // than CSL-JSON (records of a library); the same parsing applies to its names and dates.
    CslItem() = default;
    void setId(const QString &id) { m_id = id; }
    void setType(const QString &type) { m_type = type; }
    void setValue(const QString &variable, const QString &text);
    void setNames(const QString &variable, std::vector<CslName> names);
    void setDate(const QString &variable, const CslDate &date);
    // What CSL-JSON names get when their parts are read: particles left inside the family name
    // and suffixes after a comma in the given name moved to their own parts.
    static void parseNameParts(CslName &name);
    // Text form of everything the item holds, variables in order: equal items give equal text.
    QString dump() const;
    const QString &id() const { return m_id; }
    const QString &type() const { return m_type; }
    QString value(QStringView variable) const { return m_strings.value(variable); }
    bool has(QStringView variable) const;
    const std::vector<CslName> *names(QStringView variable) const;
    const CslDate *date(QStringView variable) const;

    static bool isNameVariable(const QString &variable);
    static bool isDateVariable(const QString &variable);

private:
    QString m_id, m_type;
    CslVariables<QString> m_strings;
    CslVariables<std::vector<CslName>> m_names;
    CslVariables<CslDate> m_dates;
};

} // namespace zitavo
