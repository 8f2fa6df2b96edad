#pragma once

#include "TextRecordWriter.h"

namespace zitavo::bench {

// One JSON object per line with the keys in the batch tool's order (PNum first), UTF-8.
class JsonLinesWriter : public TextRecordWriter {
protected:
    void appendRecord(const LiteratureRecord &record, QByteArray &out) override;

private:
    QByteArray m_utf8;
};

} // namespace zitavo::bench
