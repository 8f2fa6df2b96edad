#pragma once

#include "exchange/ExportWriter.h"

namespace zitavo {

// The ASCII export: nine lines per record, one field each, with no tags, in the order Title,
// Author, Source, Issue, Page, Year, Abstract, Keywords, Storage.
class AsciiExport : public ExportWriter {
public:
    void recordLines(const LiteratureRecord &record, QStringList &lines) override;
};

} // namespace zitavo
