#pragma once

#include "exchange/ExportWriter.h"

namespace zitavo {

// The RIS export: one "TY  - JOUR" reference per record, one "AU" per author, the issue and the
// pages split into their parts, one "KW" per keyword, the storage as "N1", closed by "ER".
class RisExport : public ExportWriter {
public:
    void recordLines(const LiteratureRecord &record, QStringList &lines) override;
};

} // namespace zitavo
