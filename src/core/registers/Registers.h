#pragma once

#include "registers/RegisterList.h"
#include "registers/RegisterSet.h"

#include <QObject>
#include <QString>
#include <QStringView>

namespace zitavo {

class BusyLoop;
class RegisterRecordSource;
class StatusModel;
class UserPort;

enum class RegisterKind { Keywords, Sources };

// The keyword and source registers of the open library: their set texts, the sorted lists
// that the register panel shows ("Key's" and "Source"), the change flags, the active tab,
// and the operations that feed, rebuild, load and save them.
class Registers : public QObject {
    Q_OBJECT
public:
    // The register panel's tabs, by index (activeRegister()).
    enum Tab { OutTab = 0, HitsTab = 1, SourceTab = 2, KeysTab = 3, FoundTab = 4 };
    // A rebuild stops when a set text grows beyond this many characters.
    static constexpr qsizetype kMaxSetLength = 10000000;

    Registers(UserPort &port, StatusModel &status, QObject *parent = nullptr);

    const RegisterSet &keywordSet() const { return m_keywordSet; }
    const RegisterSet &sourceSet() const { return m_sourceSet; }
    const RegisterSet &set(RegisterKind kind) const;
    // key_register and source_register.
    RegisterList &keyRegister() { return m_keyRegister; }
    RegisterList &sourceRegister() { return m_sourceRegister; }
    RegisterList &list(RegisterKind kind);
    const RegisterList &list(RegisterKind kind) const;

    bool keywordSetChanged() const { return m_keywordSetChanged; }
    bool sourceSetChanged() const { return m_sourceSetChanged; }
    bool isChanged(RegisterKind kind) const;
    void setChangedFlag(RegisterKind kind, bool changed);

    int activeRegister() const { return m_activeRegister; }
    void setActiveRegister(int tab);
    // The register of the active tab; false on the tabs of the result lists.
    bool activeKind(RegisterKind &kind) const;

    // Adds the keywords of a keywords field text that are not yet in the keyword set.
    void addKeywordsToSet(QStringView keywordsText);
    // Adds the source field text (stripped of blanks) unless it is in the source set.
    void addSourceToSet(QStringView sourceText);

    // The Delete key in a register list: the entry leaves the list (not the set text) and
    // the register counts as changed.
    void removeRegisterEntry(RegisterKind kind, qsizetype row);
    // The clear button: empties the list only; set text and flag stay.
    void clearRegisterList(RegisterKind kind);

    // Loops that feed the registers record by record (a replace over all records) bracket
    // themselves with these, so the lists are sorted once at the end.
    void beginBatch();
    void endBatch();

    // How a rebuild ended: at the end of the records (also on the other tabs, where nothing
    // is rebuilt), by the user's break, or by the length limit or a failure.
    enum class RebuildEnd { Done, Broken, Truncated };
    // Rebuilds the active register from all records of the bound set (busy/break protocol).
    // A rebuild started while one runs (from its pending events) is ignored.
    RebuildEnd refreshActiveRegister(RegisterRecordSource &records);
    // Rebuilds both registers in one walk over the records (the batch tool's rebuild).
    RebuildEnd refreshBothRegisters(RegisterRecordSource &records);

    // The register files of a library; an empty path means no library is open.
    static QString registerFilePath(const QString &databasePath, const QString &extension);
    void saveRegisterSetsIfChanged(const QString &databasePath);
    void loadRegisterFiles(const QString &databasePath);
    void createEmptyRegisterFiles(const QString &databasePath);
    // Writes both register files without asking; false (with the reasons) when one failed.
    bool writeRegisterFiles(const QString &databasePath, QString *error = nullptr) const;

    // The active register's list to and from a text file that the user chooses.
    void saveRegisterToFile();
    void loadRegisterFromFile();

signals:
    void changedFlagsChanged();
    void activeRegisterChanged(int tab);
    // Rebuilds hide the record form while they run and show it again at their end.
    void recordFormVisibleRequested(bool visible);

private:
    RegisterSet &setOf(RegisterKind kind);
    void addEntry(RegisterKind kind, QStringView entry);
    void loadRegisterFile(RegisterKind kind, const QString &databasePath);
    bool writeRegisterFile(RegisterKind kind, const QString &databasePath, QStringView setText, QString &error) const;
    void reportNotSaved(RegisterKind kind, const QString &error);
    // Ends a rebuild that failed or grew too long; the register keeps what it collected.
    RebuildEnd endRebuildTruncated(BusyLoop &loop, RegisterRecordSource &records);
    RebuildEnd rebuild(RegisterRecordSource &records, const QList<RegisterKind> &kinds);
    RebuildEnd runRebuild(RegisterRecordSource &records, const QList<RegisterKind> &kinds);
    // Feeds one field text of a record to the register.
    void addToSet(RegisterKind kind, QStringView fieldText);

    UserPort &m_port;
    StatusModel &m_status;
    RegisterSet m_keywordSet;
    RegisterSet m_sourceSet;
    RegisterList m_keyRegister;
    RegisterList m_sourceRegister;
    bool m_keywordSetChanged = false;
    bool m_sourceSetChanged = false;
    int m_activeRegister = KeysTab;
    bool m_rebuilding = false;
    QString m_keywordBuffer; // reused by every keyword split
};

} // namespace zitavo
