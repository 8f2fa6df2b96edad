#include "library/TableReader.h"

#include "base/TextCodec.h"

namespace zitavo {

namespace {
// A batch holds this many rows or this many bytes of text, whichever comes first; this many
// batches wait at most, so a walk that stops early has not read much further.
constexpr size_t kBatchRows = 512;
constexpr size_t kBatchBytes = size_t(1) << 20;
constexpr size_t kBatchesAhead = 4;
} // namespace

QString ScanRow::columnText(int column) const
{
    if (m_statement)
        return m_statement->columnText(column);
    int length = 0;
    const char *bytes = columnUtf8(column, &length);
    return TextCodec::fromUtf8(QByteArrayView(bytes, length));
}

TableReader::TableReader(SqliteStatement &statement, int fieldCount, bool ahead)
    : m_statement(statement), m_fieldCount(fieldCount), m_ahead(ahead)
{
    if (!ahead) {
        m_row = ScanRow(statement);
        return;
    }
    m_thread = std::thread([this] { readAhead(); });
}

TableReader::~TableReader()
{
    stopReading();
}

void TableReader::stopReading()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool TableReader::step()
{
    if (!m_ahead) {
        // Once at the end (or at an error) it stays there: SQLite would start over.
        if (m_ended || !m_statement.step()) {
            m_ended = true;
            return false;
        }
        m_pnum = qint32(m_statement.columnInt(0));
        return true;
    }
    if (!m_current || m_next >= m_current->pnums.size()) {
        if (!m_thread.joinable())
            return false;
        std::unique_lock lock(m_mutex);
        if (m_current)
            m_spare.push_back(std::move(m_current));
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
        if (m_ready.empty()) {
            lock.unlock();
            // Every row was read: the statement is the caller's again.
            stopReading();
            return false;
        }
        m_current = std::move(m_ready.front());
        m_ready.pop_front();
        m_next = 0;
        // A place in the queue came free for the reading thread.
        m_changed.notify_all();
    }
    const size_t row = m_next++;
    m_pnum = m_current->pnums[row];
    m_row = ScanRow(m_current->bytes.data(), m_current->offsets.data() + row * size_t(m_fieldCount + 1));
    return true;
}

bool TableReader::isDone() const
{
    return m_statement.isDone();
}

void TableReader::readAhead()
{
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_ready.size() < kBatchesAhead; });
            if (m_stop)
                return;
            if (!m_spare.empty()) {
                batch = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        if (!batch)
            batch = std::make_unique<Batch>();
        batch->pnums.clear();
        batch->offsets.clear();
        batch->bytes.clear();
        bool more = true;
        while (batch->pnums.size() < kBatchRows && batch->bytes.size() < kBatchBytes && (more = m_statement.step())) {
            batch->pnums.push_back(qint32(m_statement.columnInt(0)));
            batch->offsets.push_back(qsizetype(batch->bytes.size()));
            for (int column = 1; column <= m_fieldCount; ++column) {
                int length = 0;
                const char *bytes = m_statement.columnUtf8(column, &length);
                batch->bytes.append(bytes, size_t(length));
                batch->offsets.push_back(qsizetype(batch->bytes.size()));
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            if (!batch->pnums.empty())
                m_ready.push_back(std::move(batch));
            m_finished = !more;
        }
        m_changed.notify_all();
        if (!more)
            return;
    }
}

} // namespace zitavo
