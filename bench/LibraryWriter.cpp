/*
 * Passes records to a RecordStore inside one batch, which open() starts and finish() ends. The
 * batch is built on the store, so it is ended before the store is unbound, in finish() as in the
 * destructor. Without a batch, write() and finish() fail.
 */
#include "LibraryWriter.h"

#include "library/LibraryFile.h"

namespace zitavo::bench {

LibraryWriter::~LibraryWriter()
{
    // This also ends the batch of a writer dropped before finish(), but only finish() reports
    // whether the commit worked.
    m_batch.reset();
    m_store.unbind();
}

bool LibraryWriter::open(const QString &path)
{
    QString error;
    if (path == QLatin1String("-"))
        return fail(QStringLiteral("a library can't be written to standard output"));
    if (!LibraryFile::create(path, &error) || !m_store.bind(path, &error))
        return fail(QStringLiteral("%1: %2").arg(path, error));
    m_batch = std::make_unique<RecordStore::Batch>(m_store);
    return true;
}

bool LibraryWriter::write(const LiteratureRecord &record)
{
    QString error;
    if (!m_batch)
        return fail(QStringLiteral("the library is not open"));
    return m_store.insertRecord(record, &error) > 0 || fail(error);
}

bool LibraryWriter::finish()
{
    if (!m_batch)
        return fail(QStringLiteral("the library is not open"));
    m_batch.reset();
    // The batch ends with its COMMIT: a failure of it is the database's last error.
    const bool committed = m_store.database().errorCode() == 0;
    // Taken before unbind(), while the store is still bound to the database that failed.
    const QString error = m_store.database().errorMessage();
    m_store.unbind();
    return committed || fail(error);
}

} // namespace zitavo::bench
