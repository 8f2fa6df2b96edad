#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zitavo {

class MessagePort;
class RecordStore;

// The statistics report on the open library file (path, status, size), its record count and
// the sizes of the registers and result lists, shown in a message box.
class Statistics : public QObject {
    Q_OBJECT
public:
    // Entries of the keyword and source registers, the found list and the hit list.
    struct ListCounts {
        qint64 keywords = 0;
        qint64 sources = 0;
        qint64 found = 0;
        qint64 hits = 0;
    };
    // Everything the report shows.
    struct Facts {
        QString databasePath;
        int attributes = 0;
        qint64 size = 0;
        qint64 records = 0;
        ListCounts lists;
    };
    // The attribute bits of a file as this platform knows them.
    enum Attribute { ReadOnly = 1, Hidden = 2, System = 4, Archive = 32 };

    Statistics(RecordStore &store, MessagePort &port, QObject *parent = nullptr);

    // The shell tells where the list sizes come from; without it they count 0.
    void setListCounts(std::function<ListCounts()> counts) { m_counts = std::move(counts); }

    // "Statistics": collects the facts and shows the report with an OK button.
    void showStatistics();
    // Moves the record set to its last and first record (the first is current afterwards)
    // and reads the file and the counts.
    Facts collect();

    // Read-only when the file may not be written (by the user, or by its owner's
    // permissions), hidden when its name starts with a dot; never system nor archive.
    // -1 for a file that does not exist.
    static int fileAttributes(const QString &path);
    // The status text of an attribute value (the archive flag removed above 7).
    static QString statusText(int attributes);
    // The report: eight lines, each ending with CR LF.
    static QString reportText(const Facts &facts);

private:
    RecordStore &m_store;
    MessagePort &m_port;
    std::function<ListCounts()> m_counts;
};

} // namespace zitavo
