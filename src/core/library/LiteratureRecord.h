#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace zitavo {

// The nine text fields of a reference, in the order of the table Literature.
enum class Field { Author, Title, Source, Year, Issue, Page, Keywords, Abstract, Storage };
constexpr int kFieldCount = 9;

// Column names of the table, in table order (PNum first).
inline const QStringList &fieldNames()
{
    static const QStringList names{QStringLiteral("Author"),   QStringLiteral("Title"),    QStringLiteral("Source"),
                                   QStringLiteral("Year"),     QStringLiteral("Issue"),    QStringLiteral("Page"),
                                   QStringLiteral("Keywords"), QStringLiteral("Abstract"), QStringLiteral("Storage")};
    return names;
}
inline QString fieldName(Field f)
{
    return fieldNames().at(int(f));
}
// The nine fields in table order.
inline const QList<Field> &allFields()
{
    static const QList<Field> fields{Field::Author, Field::Title,    Field::Source,   Field::Year,   Field::Issue,
                                     Field::Page,   Field::Keywords, Field::Abstract, Field::Storage};
    return fields;
}
// The field of a column name (case-insensitive); false when there is none.
inline bool fieldFromName(const QString &name, Field &out)
{
    for (int i = 0; i < kFieldCount; ++i)
        if (fieldNames().at(i).compare(name, Qt::CaseInsensitive) == 0) {
            out = Field(i);
            return true;
        }
    return false;
}

// One reference: the record number that the store assigns and the nine texts.
struct LiteratureRecord {
    qint32 pnum = 0; // 0 while the record has not been stored
    std::array<QString, kFieldCount> fields;

    QString &operator[](Field f) { return fields[size_t(f)]; }
    const QString &operator[](Field f) const { return fields[size_t(f)]; }
    QString get(Field f) const { return fields[size_t(f)]; }
    void set(Field f, const QString &text) { fields[size_t(f)] = text; }
    bool operator==(const LiteratureRecord &o) const { return pnum == o.pnum && fields == o.fields; }
    // True when all nine texts are empty.
    bool hasNoText() const
    {
        for (const QString &f : fields)
            if (!f.isEmpty())
                return false;
        return true;
    }
};

// A record number as the program writes it in texts: decimal, one leading blank when not negative.
inline QString numberText(qint64 n)
{
    return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n);
}

} // namespace zitavo
