#pragma once

#include <QObject>

namespace zitavo {

class RecordStore;
class StatusModel;
class UserPort;

// "Speed up search" (Edit menu): builds the library's search index under the busy/break
// protocol (a break keeps the part built; the next build goes on from there) and says how much
// room the index takes in the library file.
class SearchIndexCommand : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Built, AlreadyThere, Stopped, Failed, NoLibrary };

    SearchIndexCommand(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent = nullptr);

    Outcome speedUpSearch();

private:
    QString megabytes() const;

    RecordStore &m_store;
    StatusModel &m_status;
    UserPort &m_port;
};

} // namespace zitavo
