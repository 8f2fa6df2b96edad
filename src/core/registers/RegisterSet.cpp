#include "RegisterSet.h"

#include <QHashFunctions>
#include <QList>

namespace zitavo {

namespace {
size_t hashOf(QStringView text)
{
    return qHash(text, size_t(0x9e3779b9u));
}
} // namespace

void RegisterSet::setText(const QString &text)
{
    const QString copy = text; // the caller may pass our own text
    clear();
    appendRaw(copy);
}

void RegisterSet::clear()
{
    m_text.clear();
    m_slashes.clear();
    m_next.clear();
    m_heads.clear();
    m_table.clear();
}

void RegisterSet::seed()
{
    setText(RegisterSeed);
}

void RegisterSet::seedIfEmpty()
{
    if (m_text.isEmpty())
        seed();
}

QStringView RegisterSet::field(qint32 ordinal) const
{
    const qsizetype from = m_slashes[size_t(ordinal)] + 1;
    return QStringView(m_text).mid(from, m_slashes[size_t(ordinal) + 1] - from);
}

qint32 RegisterSet::findHead(QStringView text) const
{
    if (m_table.empty())
        return -1;
    const size_t mask = m_table.size() - 1;
    for (size_t slot = hashOf(text) & mask;; slot = (slot + 1) & mask) {
        const qint32 head = m_table[slot];
        if (head < 0)
            return -1;
        if (field(m_heads[size_t(head)].first) == text)
            return head;
    }
}

void RegisterSet::rehash(size_t capacity)
{
    m_table.assign(capacity, -1);
    const size_t mask = capacity - 1;
    for (size_t h = 0; h < m_heads.size(); ++h) {
        size_t slot = hashOf(field(m_heads[h].first)) & mask;
        while (m_table[slot] >= 0)
            slot = (slot + 1) & mask;
        m_table[slot] = qint32(h);
    }
}

void RegisterSet::indexField(qint32 ordinal)
{
    m_next.push_back(-1);
    const QStringView text = field(ordinal);
    const qint32 head = findHead(text);
    if (head >= 0) {
        Head &h = m_heads[size_t(head)];
        m_next[size_t(h.last)] = ordinal;
        h.last = ordinal;
        ++h.count;
        return;
    }
    // Keep the table at most half full so that probe runs stay short.
    if ((m_heads.size() + 1) * 2 > m_table.size())
        rehash(std::max<size_t>(16, m_table.size() * 2));
    const size_t mask = m_table.size() - 1;
    size_t slot = hashOf(text) & mask;
    while (m_table[slot] >= 0)
        slot = (slot + 1) & mask;
    m_table[slot] = qint32(m_heads.size());
    m_heads.push_back(Head{ordinal, ordinal, 1});
}

void RegisterSet::appendRaw(QStringView text)
{
    const qsizetype base = m_text.size();
    m_text.append(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\')
            continue;
        m_slashes.push_back(base + i);
        if (m_slashes.size() >= 2)
            indexField(qint32(m_slashes.size() - 2));
    }
}

bool RegisterSet::contains(QStringView entry) const
{
    if (!entry.contains(u'\\'))
        return findHead(entry) >= 0;

    // An entry holding backslashes matches a run of consecutive fields. Every part must be a
    // field; the occurrences of the rarest part are the only places where the run can start.
    const QList<QStringView> parts = entry.split(u'\\');
    qsizetype anchor = -1;
    QList<qint32> heads(parts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        heads[i] = findHead(parts[i]);
        if (heads[i] < 0)
            return false;
        if (anchor < 0 || m_heads[size_t(heads[i])].count < m_heads[size_t(heads[anchor])].count)
            anchor = i;
    }
    const qint32 runLength = qint32(parts.size());
    for (qint32 at = m_heads[size_t(heads[anchor])].first; at >= 0; at = m_next[size_t(at)]) {
        const qint32 start = at - qint32(anchor);
        if (start < 0 || start + runLength > fieldCount())
            continue;
        bool match = true;
        for (qint32 k = 0; k < runLength && match; ++k)
            match = field(start + k) == parts[k];
        if (match)
            return true;
    }
    return false;
}

bool RegisterSet::add(QStringView entry)
{
    if (contains(entry))
        return false;
    append(entry);
    return true;
}

void RegisterSet::append(QStringView entry)
{
    appendRaw(entry);
    appendRaw(u"\\");
}

QStringList RegisterSet::listEntries(QStringView text)
{
    QStringList entries;
    qsizetype p = 3;
    for (qsizetype q; (q = text.indexOf(u'\\', p + 1)) >= 0; p = q)
        entries.append(text.mid(p + 1, q - p - 1).toString());
    return entries;
}

} // namespace zitavo
