#include "registers/RegisterSet.h"

#include <QList>

#include <cstring>

namespace zitavo {

void RegisterSet::setText(const QString &text)
{
    // A copy, since the caller may pass our own text, which clear() empties.
    const QString copy = text; // NOLINT(performance-unnecessary-copy-initialization)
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
    m_slotHeads.clear();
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

size_t RegisterSet::hashOf(QStringView text)
{
    // Four UTF-16 units (eight bytes) at a time, each block folded in by a multiply, then a
    // 64-bit finalizer so that the low bits that pick the slot depend on every unit. A rebuild
    // hashes every keyword of every record: one unit at a time made this a tenth of it.
    const char16_t *p = text.utf16();
    qsizetype n = text.size();
    quint64 h = 0x9e3779b97f4a7c15ull ^ quint64(n);
    for (; n >= 4; p += 4, n -= 4) {
        quint64 block;
        std::memcpy(&block, p, sizeof block);
        h = (h ^ block) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    quint64 tail = 0;
    for (qsizetype i = 0; i < n; ++i)
        tail |= quint64(p[i]) << (16 * i);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h);
}

qsizetype RegisterSet::findSlot(QStringView text, size_t hash) const
{
    if (m_table.empty())
        return -1;
    const size_t mask = m_table.size() - 1;
    const quint64 tag = quint64(hash) >> kStartBits;
    const quint64 startMask = (quint64(1) << kStartBits) - 1;
    const qsizetype length = text.size();
    const QChar *data = m_text.constData();
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const quint64 v = m_table[slot];
        if (v == 0)
            return -1;
        // A field ends at the next backslash; the text holds none, so the field equals it
        // when the characters match and a backslash follows them.
        const qsizetype start = qsizetype(v & startMask);
        if ((v >> kStartBits) == tag && start + length < m_text.size() && data[start + length] == u'\\' &&
            QStringView(data + start, length) == text)
            return qsizetype(slot);
    }
}

qint32 RegisterSet::findHead(QStringView text) const
{
    const qsizetype slot = findSlot(text, hashOf(text));
    return slot < 0 ? -1 : m_slotHeads[size_t(slot)];
}

void RegisterSet::place(qint32 head)
{
    const Head &h = m_heads[size_t(head)];
    const size_t mask = m_table.size() - 1;
    size_t slot = h.hash & mask;
    while (m_table[slot] != 0)
        slot = (slot + 1) & mask;
    const quint64 start = quint64(m_slashes[size_t(h.first)] + 1);
    m_table[slot] = (quint64(h.hash) >> kStartBits << kStartBits) | start;
    m_slotHeads[slot] = head;
}

void RegisterSet::indexField(qint32 ordinal)
{
    m_next.push_back(-1);
    const QStringView text = field(ordinal);
    const size_t hash = hashOf(text);
    const qsizetype slot = findSlot(text, hash);
    if (slot >= 0) {
        Head &h = m_heads[size_t(m_slotHeads[size_t(slot)])];
        m_next[size_t(h.last)] = ordinal;
        h.last = ordinal;
        ++h.count;
        return;
    }
    m_heads.push_back(Head{hash, ordinal, ordinal, 1});
    if (m_heads.size() * 2 > m_table.size()) {
        const size_t capacity = std::max<size_t>(16, m_table.size() * 2);
        m_table.assign(capacity, 0);
        m_slotHeads.assign(capacity, -1);
        for (size_t h = 0; h < m_heads.size(); ++h)
            place(qint32(h));
    } else {
        place(qint32(m_heads.size() - 1));
    }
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
        return findSlot(entry, hashOf(entry)) >= 0;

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
