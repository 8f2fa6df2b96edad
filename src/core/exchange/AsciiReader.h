#pragma once

#include "exchange/ImportReader.h"
#include "exchange/LineMapping.h"

namespace zitavo {

// Cuts an untagged file into blocks of as many lines as the mapping has entries; each block
// is one record, each line one field (or nothing). A block the file ends in stays in the
// form; a file ending with a whole block leaves a new empty record there.
class AsciiReader : public ImportReader {
public:
    AsciiReader(const LineMapping &mapping, RecordSink &sink);
    void addLine(const QString &line) override;
    void finish() override;

private:
    LineMapping m_mapping;
    int m_index = 0; // the entry the next line of the block falls on
    qint64 m_titles = 0;
};

} // namespace zitavo
