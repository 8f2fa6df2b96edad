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
