#pragma once

#include "ImportReader.h"

#include <QHash>

namespace zitavo {

class MessagePort;

// Reads BibTeX files of any entry type. Each entry is gathered from its "@" to its closing
// brace and then parsed: braced, quoted and bare values, "@string" macros and "#"
// concatenation; "@comment" and "@preamble" are skipped. A broken entry is skipped with a
// message naming the line where it began, and reading goes on. Every record is stored.
class BibtexReader : public ImportReader {
public:
    BibtexReader(RecordSink &sink, MessagePort &messages);
    void addLine(const QString &line) override;
    void finish() override;

    // One name of an author field ("von Last, Jr, First" or "First von Last") in the program's convention.
    static QString personName(const QString &name);

private:
    // The record of one entry's fields (names in lower case, values as written, braces kept).
    static LiteratureRecord recordOf(const QHash<QString, QString> &fields);
    enum class Scan { Idle, Type, BeforeOpener, Body, Done };
    void follow(QStringView text);
    // Follows the entry's text towards its end: how many characters of the text belong to the
    // entry, or -1 when it cannot be an entry.
    qsizetype scan(QStringView text);
    void closeEntry();
    void reportBroken();

    MessagePort &m_messages;
    QHash<QString, QString> m_macros;
    qint64 m_lineNumber = 0;
    qint64 m_entryLine = 0;
    QString m_entry;
    Scan m_scan = Scan::Idle;
    QString m_type;
    QChar m_closer;
    int m_depth = 0;
    bool m_inQuote = false;
};

} // namespace zitavo
