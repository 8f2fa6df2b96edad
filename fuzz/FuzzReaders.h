#pragma once

// Shared by the fuzz targets of the import readers: a sink that checks the order in which a
// reader hands its records over, and the loop that feeds a reader as an import does.

#include "FuzzSupport.h"

#include "exchange/ImportReader.h"
#include "exchange/RecordSink.h"

namespace zitavo::fuzz {

// Records come one by one; the record the file ends in comes last, at most once.
class CheckingSink : public RecordSink {
public:
    void addRecord(const LiteratureRecord &record) override
    {
        FUZZ_CHECK(!m_leftInForm);
        FUZZ_CHECK(record.pnum == 0);
    }
    void leaveInForm(const LiteratureRecord &record, bool) override
    {
        FUZZ_CHECK(!m_leftInForm);
        FUZZ_CHECK(record.pnum == 0);
        m_leftInForm = true;
    }
    void titleCounted(qint64 count) override { FUZZ_CHECK(count >= 0); }

private:
    bool m_leftInForm = false;
};

inline void feed(ImportReader &reader, const QStringList &lines)
{
    for (const QString &line : lines)
        reader.addLine(line);
    reader.finish();
}

} // namespace zitavo::fuzz
