/*
 * Writes each record as one INSERT statement between BEGIN and COMMIT. appendHeader() has to run
 * before the first record, as it also builds the statement's beginning in m_insert.
 */
#include "SqlScriptWriter.h"

namespace zitavo::bench {

void SqlScriptWriter::appendHeader(QByteArray &out)
{
    // The columns come from fieldNames() and the values from record.fields, so both must have the
    // same order.
    m_insert = "INSERT INTO Literature (" + fieldNames().join(QStringLiteral(", ")).toLatin1() + ") VALUES (";
    out += "BEGIN;\n";
}

void SqlScriptWriter::appendRecord(const LiteratureRecord &record, QByteArray &out)
{
    out += m_insert;
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0)
            out += ", ";
        out += '\'';
        m_utf8 = record.fields[size_t(i)].toUtf8();
        // A quote inside the text is doubled; the runs between quotes are copied whole.
        qsizetype from = 0;
        // "O'Brien" is copied as "O'", then a second quote, then "Brien".
        for (qsizetype quote; (quote = m_utf8.indexOf('\'', from)) >= 0; from = quote + 1)
            out.append(m_utf8.constData() + from, quote + 1 - from).append('\'');
        out.append(m_utf8.constData() + from, m_utf8.size() - from);
        out += '\'';
    }
    out += ");\n";
}

void SqlScriptWriter::appendFooter(QByteArray &out)
{
    out += "COMMIT;\n";
}

} // namespace zitavo::bench
