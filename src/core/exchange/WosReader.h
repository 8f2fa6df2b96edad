#pragma once

#include "ImportReader.h"

#include <QHash>
#include <QStringList>

namespace zitavo {

// Reads Web of Science plain-text files: an "FN"/"VR" header, then references of two-letter
// tags and values ("AU Smith, JA"), each beginning with "PT", lines of three blanks continuing
// the tag before them (one author a line), "ER" ending a reference and "EF" the file.
class WosReader : public ImportReader {
public:
    explicit WosReader(RecordSink &sink);
    void addLine(const QString &line) override;
    void finish() override;

private:
    void storeReference();
    QString joined(const char *tag) const;

    // Every line of each tag of the reference being read, in file order.
    QHash<QString, QStringList> m_values;
    QString m_lastTag;
    bool m_ended = false;
    bool m_inReference = false;
};

} // namespace zitavo
