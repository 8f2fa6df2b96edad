#pragma once

#include "RecordWriter.h"
#include "library/RecordStore.h"

namespace zitavo::bench {

// Writes a new library file the way batch work of the program does: every record through
// RecordStore::insertRecord, all of them in one batch.
class LibraryWriter : public RecordWriter {
public:
    ~LibraryWriter() override;
    bool open(const QString &path) override;
    bool write(const LiteratureRecord &record) override;
    bool finish() override;

private:
    RecordStore m_store;
    std::unique_ptr<RecordStore::Batch> m_batch;
};

} // namespace zitavo::bench
