/*
 * Runs the build of the search index and reports how it ended in a message box. The bound and
 * ready checks come first, then the build runs with a BusyLoop taking its progress, and the result
 * is turned into a message and an Outcome. Without a bound library it returns silently.
 */
#include "search/SearchIndexCommand.h"

#include "search/SearchMessages.h"
#include "base/BusyLoop.h"
#include "base/StatusModel.h"
#include "base/UserPort.h"
#include "library/RecordStore.h"

namespace zitavo {

SearchIndexCommand::SearchIndexCommand(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent)
    : QObject(parent), m_store(store), m_status(status), m_port(port)
{
}

QString SearchIndexCommand::megabytes() const
{
    // 5767168 bytes give "5.5"; a size below about 0.05 MB shows as "0.0".
    const qint64 bytes = SearchIndex::sizeInBytes(m_store.database());
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

SearchIndexCommand::Outcome SearchIndexCommand::speedUpSearch()
{
    if (!m_store.isBound())
        return Outcome::NoLibrary;
    if (m_store.searchIndexReady()) {
        m_port.message(SearchMessages::indexThere.arg(megabytes()), programTitle, Buttons::Ok);
        return Outcome::AlreadyThere;
    }
    QString error;
    SearchIndex::Result result;
    {
        // The block ends the BusyLoop before the beep and the message boxes. The callback holds it
        // by reference, so it must not be called after the block.
        BusyLoop loop(m_status, m_port);
        result = m_store.buildSearchIndex([&loop](int percent) { return loop.step(percent); }, &error);
    }
    m_port.beep();
    switch (result) {
    case SearchIndex::Result::Built:
        m_port.message(SearchMessages::indexBuilt.arg(megabytes()), programTitle, Buttons::Ok);
        return Outcome::Built;
    case SearchIndex::Result::Stopped:
        m_port.message(SearchMessages::indexStopped, programTitle, Buttons::Ok);
        return Outcome::Stopped;
    case SearchIndex::Result::Failed:
        break;
    }
    m_port.message(SearchMessages::indexFailed.arg(error), programTitle, Buttons::Ok);
    return Outcome::Failed;
}

} // namespace zitavo
