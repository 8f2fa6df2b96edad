#pragma once

#include "exchange/ExportWriter.h"

namespace zitavo {

// The MEDLINE-like export: six tagged lines per record ("TI: ", "AU: ", "SO: ", "PY: ",
// "MESH: ", "AB: "), the layout the MEDLINE import reads back.
class MedlineExport : public ExportWriter {
public:
    void recordLines(const LiteratureRecord &record, QStringList &lines) override;
    void appendRecord(const LiteratureRecord &record, QString &text) override;

private:
    QString m_sourceLine;
};

} // namespace zitavo
