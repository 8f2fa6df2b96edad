/*
 * Turns a record into one line of JSON at the end of the output buffer, escaping the strings on
 * their UTF-8 bytes. appendRecord() writes the number and then the fields in index order, each
 * through appendEscaped().
 */
#include "JsonLinesWriter.h"

namespace zitavo::bench {

namespace {

void appendEscaped(const QByteArray &utf8, QByteArray &out)
{
    static const char hex[] = "0123456789abcdef";
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    // Plain bytes are copied in runs; only quotes, backslashes and control bytes are escaped.
    for (const char *p = run; p < end; ++p) {
        // Without the cast, bytes from 0x80 on could be negative and pass for control bytes; as
        // unsigned they are copied unchanged, which keeps multi-byte characters whole.
        const unsigned char u = static_cast<unsigned char>(*p);
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        out.append(run, p - run);
        if (u < 0x20) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += '\\';
            out += char(u);
        }
        run = p + 1;
    }
    out.append(run, end - run);
}

} // namespace

void JsonLinesWriter::appendRecord(const LiteratureRecord &record, QByteArray &out)
{
    // Each entry closes nothing but opens the value's quote; the order must be that of
    // record.fields.
    static const QByteArray keys[kFieldCount] = {",\"Author\":\"",   ",\"Title\":\"",    ",\"Source\":\"",
                                                 ",\"Year\":\"",     ",\"Issue\":\"",    ",\"Page\":\"",
                                                 ",\"Keywords\":\"", ",\"Abstract\":\"", ",\"Storage\":\""};
    out += "{\"PNum\":";
    out += QByteArray::number(record.pnum);
    for (int i = 0; i < kFieldCount; ++i) {
        out += keys[i];
        m_utf8 = record.fields[size_t(i)].toUtf8();
        appendEscaped(m_utf8, out);
        out += '"';
    }
    out += "}\n";
}

} // namespace zitavo::bench
