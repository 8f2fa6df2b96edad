#pragma once

#include "exchange/ImportReader.h"

#include <QHash>

namespace zitavo {

class MessagePort;

// Reads BibTeX files of any entry type. Each entry is gathered from its "@" to its closing
// brace and then parsed: braced, quoted and bare values, "@string" macros and "#"
// concatenation; "@comment" and "@preamble" are skipped. An entry whose "crossref" names an
// entry not read yet waits for it and takes its missing fields (source, year, editor,
// publisher) when it comes; those whose parent never comes are stored at the end as they are. A broken entry is skipped
// with a message naming the line where it began, and reading goes on. Every record is stored.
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
    void store(const QHash<QString, QString> &fields);
    // Entries that other entries name in "crossref" (proceedings, books, collections).
    static bool isContainer(const QString &type);
    // The fields a child takes from its parent when it lacks them.
    static QHash<QString, QString> inheritable(const QHash<QString, QString> &fields);
    static void inherit(QHash<QString, QString> &fields, const QHash<QString, QString> &parent);

    struct Waiting {
        qint64 order; // entries without a parent are stored at the end in file order
        QHash<QString, QString> fields;
    };

    MessagePort &m_messages;
    QHash<QString, QString> m_macros;
    // The inheritable fields of the containers read so far, by key in lower case; only
    // containers are kept, so memory grows with them and the waiting entries, not the file.
    QHash<QString, QHash<QString, QString>> m_parents;
    // Entries waiting for their parent, by the parent's key in lower case.
    QHash<QString, QList<Waiting>> m_waiting;
    qint64 m_waitingCount = 0;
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
