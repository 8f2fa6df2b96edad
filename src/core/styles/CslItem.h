#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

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
    QString value(const QString &variable) const { return m_strings.value(variable); }
    bool has(const QString &variable) const;
    const std::vector<CslName> *names(const QString &variable) const;
    const CslDate *date(const QString &variable) const;

    static bool isNameVariable(const QString &variable);
    static bool isDateVariable(const QString &variable);

private:
    QString m_id, m_type;
    QHash<QString, QString> m_strings;
    QHash<QString, std::vector<CslName>> m_names;
    QHash<QString, CslDate> m_dates;
};

} // namespace zitavo
