/*
 * Gathers the library file's path, attributes and size, the record count and the list sizes into
 * one Facts value and lays it out as message text. showStatistics passes the result of collect to
 * reportText, which words the attributes through statusText. Only collect touches the shared
 * record store; the text helpers work from their arguments alone.
 */
#include "analysis/Statistics.h"

#include "analysis/AnalysisMessages.h"
#include "base/UserPort.h"
#include "library/LiteratureRecord.h"
#include "library/RecordStore.h"

#include <QFileInfo>

namespace zitavo {

Statistics::Statistics(RecordStore &store, MessagePort &port, QObject *parent)
    : QObject(parent), m_store(store), m_port(port)
{
}

void Statistics::showStatistics()
{
    m_port.message(reportText(collect()), programTitle, Buttons::Ok);
}

Statistics::Facts Statistics::collect()
{
    Facts facts;
    facts.databasePath = m_store.databasePath();
    facts.attributes = fileAttributes(facts.databasePath);
    facts.size = QFileInfo(facts.databasePath).size();
    // An empty set has no record to move to: the count is 0 all the same.
    m_store.moveLast();
    m_store.moveFirst();
    facts.records = m_store.isBound() ? m_store.recordCount() : 0;
    // Calling an empty std::function would throw, so without a callback the list sizes keep their
    // initial zeros.
    if (m_counts)
        facts.lists = m_counts();
    return facts;
}

int Statistics::fileAttributes(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return -1;
    int attributes = 0;
    // Either test is enough: for root, isWritable can hold on a file of mode 0444, which still
    // counts as read-only through the owner's bit.
    if (!info.isWritable() || !info.permission(QFileDevice::WriteOwner))
        attributes |= ReadOnly;
    if (info.fileName().startsWith(u'.'))
        attributes |= Hidden;
    return attributes;
}

QString Statistics::statusText(int attributes)
{
    // 33 (archive and read-only) becomes 1, whereas -1 for a missing file skips this and ends as
    // an empty text.
    if (attributes > 7)
        attributes &= ~Archive;
    return attributes >= 0 && attributes < AnalysisMessages::fileStatusTexts.size()
               ? AnalysisMessages::fileStatusTexts.at(attributes)
               : QString();
}

QString Statistics::reportText(const Facts &facts)
{
    using namespace AnalysisMessages;
    const QString tab(u'\t');
    const QStringList lines{
        fileLine + tab + facts.databasePath,
        statusLine + tab + statusText(facts.attributes),
        sizeLine + tab + numberText(facts.size) + bytesSuffix,
        recordsLine + tab + numberText(facts.records) + recordsSuffix,
        tab + numberText(facts.lists.keywords) + keywordsSuffix,
        tab + numberText(facts.lists.sources) + sourcesSuffix,
        tab + numberText(facts.lists.found) + foundSuffix,
        tab + numberText(facts.lists.hits) + hitsSuffix,
    };
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace zitavo
