#pragma once

#include "library/LiteratureRecord.h"

#include <memory>

namespace zitavo::bench {

// Where generated records go: a library file or a text file in one of the layouts that the
// batch tool, the importers or the sqlite3 shell read. A new layout is one subclass, one
// Format value and one line in create().
class RecordWriter {
public:
    enum class Format {
        Library,   // a library file, written through RecordStore::insertRecord in one batch
        JsonLines, // the JSON lines that "zitavo-cli add" reads
        SqlScript, // the same rows as INSERT statements in one transaction, for the sqlite3 shell
        Medline,   // the MEDLINE layout that the MEDLINE import reads
    };

    virtual ~RecordWriter() = default;

    // The writer of a format; the output is opened by open().
    static std::unique_ptr<RecordWriter> create(Format format);
    // "library", "json", "sql", "medline"; false for another name.
    static bool formatFromName(const QString &name, Format &format);
    // The file name extension of a format ("mdb", "jsonl", "sql", "txt").
    static QString extension(Format format);

    // Opens the output: path "-" is standard output for the text layouts. A library is
    // created at path, which must not exist yet.
    virtual bool open(const QString &path) = 0;
    virtual bool write(const LiteratureRecord &record) = 0;
    // Writes what is pending and closes the output.
    virtual bool finish() = 0;
    QString errorString() const { return m_error; }

protected:
    bool fail(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
        return false;
    }

private:
    QString m_error;
};

} // namespace zitavo::bench
