#pragma once

#include "exchange/ImportReader.h"

#include <QHash>
#include <QStringList>

namespace zitavo {

// Reads RIS files: each reference runs from a "TY  - " line to an "ER  - " line (a last one that
// the file ends without ER is kept); a line without a tag continues the value before it.
// Every record is stored.
class RisReader : public ImportReader {
public:
    explicit RisReader(RecordSink &sink);
    void addLine(const QString &line) override;
    void finish() override;

private:
    void storeReference();
    QString first(std::initializer_list<const char *> tags) const;

    bool m_inReference = false;
    // Every value of each tag of the reference being read, in file order.
    QHash<QString, QStringList> m_values;
    QString m_lastTag;
};

} // namespace zitavo
