/*
 * Writes records as a JSON array; headLines, recordLines for each record and tailLines must run in
 * this order, and without records only the two brackets are written.
 */
#include "exchange/CslJsonExport.h"

#include "output/CslJsonMapping.h"

#include <QJsonDocument>

namespace zitavo {

void CslJsonExport::headLines(QStringList &lines)
{
    lines.append(QStringLiteral("["));
}

void CslJsonExport::recordLines(const LiteratureRecord &record, QStringList &lines)
{
    if (!m_pending.isEmpty())
        lines.append(m_pending + u',');
    m_pending =
        QStringLiteral("  ") + QString::fromUtf8(QJsonDocument(recordToCslJson(record)).toJson(QJsonDocument::Compact));
}

void CslJsonExport::tailLines(QStringList &lines)
{
    if (!m_pending.isEmpty())
        lines.append(m_pending);
    // Emptied so that a further export does not begin with this item.
    m_pending.clear();
    lines.append(QStringLiteral("]"));
}

} // namespace zitavo
