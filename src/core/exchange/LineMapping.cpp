/*
 * Turns entry names into a mapping held as two parallel lists, the names and the fields they stand
 * for. Both grow only in append, which checks an entry before it touches either list; fromNames
 * runs whole lists of names through it, so the same rules hold there.
 */
#include "exchange/LineMapping.h"

#include "exchange/ExchangeMessages.h"

namespace zitavo {

QStringList LineMapping::initialChoices()
{
    QStringList choices{QStringLiteral("Title"),    QStringLiteral("Author"),   QStringLiteral("Source"),
                        QStringLiteral("Issue"),    QStringLiteral("Page"),     QStringLiteral("Year"),
                        QStringLiteral("Abstract"), QStringLiteral("Keywords"), QStringLiteral("Storage")};
    for (int i = 0; i < kMaxEmptyLines; ++i)
        choices.append(ExchangeMessages::emptyLineEntry);
    return choices;
}

bool LineMapping::append(const QString &entry)
{
    if (entry == ExchangeMessages::emptyLineEntry) {
        if (m_entries.count(entry) >= kMaxEmptyLines)
            return false;
        m_entries.append(entry);
        // No field stands here, but the slot must be filled: fieldAt(i) and entry i describe the
        // same line only while both lists have equal length.
        m_fields.append(std::nullopt);
        return true;
    }
    Field field;
    // Names as the choice list writes them; the table's column names match case-insensitively.
    if (!fieldFromName(entry, field) || m_fields.contains(std::optional<Field>(field)))
        return false;
    // The name from fieldName is stored, not the spelling passed in.
    m_entries.append(fieldName(field));
    m_fields.append(field);
    return true;
}

bool LineMapping::fromNames(const QStringList &names, LineMapping &mapping, QString *error)
{
    // Filled aside and copied at the end, so a refused name leaves the caller's mapping untouched.
    LineMapping result;
    for (const QString &name : names) {
        if (!result.append(name.trimmed())) {
            if (error)
                *error = ExchangeMessages::badMappingEntry.arg(name, ExchangeMessages::emptyLineEntry);
            return false;
        }
    }
    mapping = result;
    return true;
}

QString LineMapping::mappingBoxText() const
{
    QString text;
    for (const QString &entry : m_entries)
        text += entry + QStringLiteral("\r\n");
    return text + ExchangeMessages::mappingMarker;
}

void LineMapping::clear()
{
    m_entries.clear();
    m_fields.clear();
}

} // namespace zitavo
