#pragma once

#include "exchange/ExportWriter.h"

namespace zitavo {

// The CSL-JSON export: one array of items, one item a line, mapped as the journal styles see
// the records. Each item is held back until the next one comes, so the last one goes without
// the comma that separates items.
class CslJsonExport : public ExportWriter {
public:
    void headLines(QStringList &lines) override;
    void recordLines(const LiteratureRecord &record, QStringList &lines) override;
    void tailLines(QStringList &lines) override;

private:
    QString m_pending;
};

} // namespace zitavo
