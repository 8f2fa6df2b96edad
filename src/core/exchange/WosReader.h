#pragma once

#include "exchange/ImportReader.h"

#include <QStringList>

#include <array>

namespace zitavo {

// Reads Web of Science plain-text files: an "FN"/"VR" header, then references of two-letter
// tags and values ("AU Smith, JA"), each beginning with "PT", lines of three blanks continuing
// the tag before them (one author a line), "ER" ending a reference and "EF" the file.
class WosReader : public ImportReader {
public:
    // The tags read into the record.
    enum Tag { AU, AF, CA, TI, SO, PY, VL, IS, BP, EP, AR, DE, ID, AB, PM, DI, UT, kTagCount };

    explicit WosReader(RecordSink &sink);
    void addLine(const QString &line) override;
    void finish() override;

private:
    void storeReference();
    QString joined(Tag tag) const;

    // Every line of each tag of the reference being read, in file order.
    std::array<QStringList, kTagCount> m_values;
    int m_last = -1; // the tag that lines of three blanks continue, -1 for none
    bool m_ended = false;
    bool m_inReference = false;
};

} // namespace zitavo
