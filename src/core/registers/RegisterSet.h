#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace zitavo {

// The four characters backslash, backslash, blank, backslash that begin every non-empty set
// text: they frame an empty entry and an entry of one blank, so neither is ever added.
inline const QString RegisterSeed = QStringLiteral("\\\\ \\");

// One register's set text: entries each closed by a backslash behind a leading backslash.
// An entry belongs to the set when backslash, entry, backslash occurs anywhere in the text
// (letter case counts). Beside the text it keeps an index of every field framed by two
// backslashes, which answers that test exactly for any text, in time proportional to the
// entry's length on average; the text only grows by appending, so the index grows with it.
class RegisterSet {
public:
    const QString &text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // Replaces the text (as read from a register file) and indexes it; linear in its length.
    void setText(const QString &text);
    void clear();
    // The text becomes RegisterSeed.
    void seed();
    // An empty text becomes RegisterSeed, as the add operations do before they test or add.
    void seedIfEmpty();

    bool contains(QStringView entry) const;
    // Appends the entry and a backslash unless the entry is a member; true when appended.
    bool add(QStringView entry);
    // Appends the entry and a backslash without a test (the lines of a register list file).
    void append(QStringView entry);

    // The entries that the register list shows for a set text: behind the first four
    // characters (whatever they are), each run of characters up to the next backslash;
    // characters behind the last backslash form no entry.
    static QStringList listEntries(QStringView text);

private:
    struct Head {
        size_t hash;
        qint32 first; // ordinal of the first field with this text
        qint32 last;
        qint32 count;
    };

    void appendRaw(QStringView text);
    void indexField(qint32 ordinal);
    // The slot of a field text (which holds no backslash), or -1.
    qsizetype findSlot(QStringView field, size_t hash) const;
    // The head of a field text: an index into m_heads, or -1.
    qint32 findHead(QStringView field) const;
    static size_t hashOf(QStringView text);
    QStringView field(qint32 ordinal) const;
    qint32 fieldCount() const { return m_slashes.empty() ? 0 : qint32(m_slashes.size() - 1); }
    void place(qint32 head);

    QString m_text;
    std::vector<qsizetype> m_slashes; // position of every backslash; field i lies between i and i + 1
    std::vector<qint32> m_next;       // per field: the next field with the same text, or -1
    std::vector<Head> m_heads;        // one per distinct field text
    // Open addressing over m_heads, at most half full. A slot packs the hash's top bits
    // above where the field starts in the text (0 marks a free slot: no field starts at 0),
    // so a lookup touches one slot and the text only; m_slotHeads says which head it is.
    static constexpr int kStartBits = 40;
    std::vector<quint64> m_table;
    std::vector<qint32> m_slotHeads;
};

} // namespace zitavo
