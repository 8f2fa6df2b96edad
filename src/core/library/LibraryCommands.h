#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zitavo {

class RecordStore;
class StatusModel;
class UserPort;

// The commands on library files as a whole: create, open, close, compact, rename and kill.
// What they need from higher floors (registers, command states) comes in as hooks.
class LibraryCommands : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> saveRegisterSetsIfChanged;
        std::function<void(const QString &databasePath)> loadRegisterFiles;
        std::function<void(const QString &databasePath)> createEmptyRegisterFiles;
        std::function<void()> enterLibraryState;
        std::function<void()> enterNoLibraryState;
        std::function<void()> enterFailedOpeningState;
    };

    LibraryCommands(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent = nullptr);
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    QString databasePath() const { return m_databasePath; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    void createDatabase();
    // Creates the library file at path and binds it with its one empty record; false on failure.
    bool createDatabaseFile(const QString &path, QString *error = nullptr);
    void openDatabase();
    // The opening sequence once a path is chosen (also used to open a file given at start).
    void openDatabaseFile(const QString &path);
    // A library chosen from the recent libraries: the register question, then the opening.
    void openRecentDatabase(const QString &path);
    void closeDatabase();
    void compactDatabase();
    void renameDatabase();
    void killDatabase();

    // The compacted copy's path: the library's path less its last three characters, then "bak".
    static QString compactTargetPath(const QString &databasePath);

signals:
    void captionChanged(const QString &caption);

private:
    // The open library's current record through the save rules; false when Cancel keeps it.
    bool leaveOpenLibrary();

    RecordStore &m_store;
    StatusModel &m_status;
    UserPort &m_port;
    Hooks m_hooks;
    QString m_databasePath;
    QString m_caption;
};

} // namespace zitavo
