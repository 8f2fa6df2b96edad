#pragma once

#include "library/LiteratureRecord.h"

#include <QStringView>

#include <vector>

namespace zitavo {

// Reads one CSL-JSON item written the plain way straight from the text, without building Qt's
// JSON objects: strict JSON with the usual escapes (surrogate pairs included), integers of up to
// fifteen digits, true, false and null. Anything else (fractions, exponents, lone surrogates,
// controls inside strings, escaped keys, deep nesting...) makes it answer NotPlain, and the
// caller reads the item with Qt's parser instead; what it reads gives the same record as that
// parser would. It gives up too where the text ends inside the object: the caller then gathers
// the rest and asks again.
class CslJsonScanner {
public:
    // Reads the object that begins at text[from] (a '{'). True: end is the index after its
    // closing brace and record() gives its record.
    bool scan(QStringView text, qsizetype from, qsizetype &end);
    // The record of the item read last.
    LiteratureRecord record() const;

    enum class Kind : quint8 { Null, Boolean, Number, String, Array, Object };
    struct Node {
        Kind kind = Kind::Null;
        bool escaped = false; // a string with escapes
        qsizetype keyBegin = 0, keyLength = 0;
        qsizetype begin = 0, length = 0; // a string's text between its quotes
        qint64 number = 0;
        int firstChild = -1, lastChild = -1, next = -1;
    };

    QStringView text() const { return m_text; }
    const std::vector<Node> &nodes() const { return m_nodes; }

private:
    bool value(qsizetype &i, int depth, int &node);
    bool members(qsizetype &i, int depth, int node, bool keyed);
    bool string(qsizetype &i, bool &escaped) const;
    bool number(qsizetype &i, qint64 &value) const;
    bool literal(qsizetype &i, QLatin1StringView word) const;
    void skipSpace(qsizetype &i) const;
    void append(int parent, int child);

    QStringView m_text;
    std::vector<Node> m_nodes;
};

} // namespace zitavo
