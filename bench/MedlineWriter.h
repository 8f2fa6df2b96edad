#pragma once

#include "TextRecordWriter.h"

namespace zitavo::bench {

// The MEDLINE layout, Windows-1252 with CR LF: per reference a "TI:" line, "AU:" (authors as
// "Smith-JA; Jones-B"), "SO:" ("J Biol Chem. 1995; 270(9): 101-110"), one "MESH:" line per
// keyword and "AB:", then an empty line.
class MedlineWriter : public TextRecordWriter {
protected:
    void appendRecord(const LiteratureRecord &record, QByteArray &out) override;

private:
    void appendLine(const char *tag, const QString &text, QByteArray &out);
    QString m_text;
};

} // namespace zitavo::bench
