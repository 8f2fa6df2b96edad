#pragma once

#include "TextRecordWriter.h"

namespace zitavo::bench {

// The records as INSERT statements into the table Literature inside one transaction, UTF-8:
// what the sqlite3 shell runs to add the same rows as "zitavo-cli add" (PNum left to the table).
class SqlScriptWriter : public TextRecordWriter {
protected:
    void appendHeader(QByteArray &out) override;
    void appendRecord(const LiteratureRecord &record, QByteArray &out) override;
    void appendFooter(QByteArray &out) override;

private:
    QByteArray m_insert;
    QByteArray m_utf8;
};

} // namespace zitavo::bench
