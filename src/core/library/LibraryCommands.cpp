/*
 * Carries out the commands that create, open, close, compact, rename and delete a database file.
 * They ask for file names through m_port, bind or unbind m_store, and let the hooks and
 * captionChanged() bring the rest of the program into line. Commands that replace or release the
 * bound library call leaveOpenLibrary() first and stop when it returns false, since that is where
 * the library can still be kept open. m_databasePath is not cleared on closing, so
 * m_store.isBound() and not the path tells whether a library is open.
 */
#include "library/LibraryCommands.h"

#include "base/BusyScope.h"
#include "library/LibraryFile.h"
#include "library/LibraryMessages.h"
#include "library/RecordStore.h"
#include "base/StatusModel.h"
#include "base/UserPort.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zitavo {

namespace {

// Hooks are optional: calling an empty std::function would throw std::bad_function_call.
void call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

void call(const std::function<void(const QString &)> &hook, const QString &arg)
{
    if (hook)
        hook(arg);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileDialogRequest databaseDialog(const QString &title, const QString &filter, FileDialogRequest::Mode mode)
{
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.filterIndex = 2;
    request.mode = mode;
    return request;
}

} // namespace

LibraryCommands::LibraryCommands(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent)
    : QObject(parent), m_store(store), m_status(status), m_port(port)
{
}

void LibraryCommands::setCaption(const QString &caption)
{
    m_caption = caption;
    emit captionChanged(caption);
}

// Leaves the edits of a library still bound, and m_databasePath, to the caller; createDatabase()
// deals with both around this call. An empty path fails without a text in *error.
bool LibraryCommands::createDatabaseFile(const QString &path, QString *error)
{
    if (path.isEmpty())
        return false;
    if (!LibraryFile::create(path, error))
        return false;
    if (!m_store.bind(path, error))
        return false;
    m_store.addNew();
    m_store.saveEdits();
    m_store.refresh();
    setCaption(path);
    return true;
}

void LibraryCommands::createDatabase()
{
    call(m_hooks.saveRegisterSetsIfChanged);
    FileDialogRequest request = databaseDialog(LibraryMessages::newDatabaseTitle, LibraryMessages::newDatabaseFilter,
                                               FileDialogRequest::Mode::Create);
    request.defaultSuffix = QStringLiteral("mdb");
    QString path = m_port.chooseFile(request);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the library extension (whatever dialog answered).
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
        path += QStringLiteral(".mdb");
    // An existing file is never altered: no table, no record, no register files.
    if (QFileInfo::exists(path)) {
        // The extension is added before this test, so "refs" is checked as "refs.mdb". An existing
        // directory "refs" gets no extension and is refused here.
        m_port.message(LibraryMessages::createExists, programTitle, Buttons::Ok);
        return;
    }
    // The library left behind goes through the save rules before it is unbound; Cancel keeps it.
    if (!leaveOpenLibrary())
        return;
    m_port.processEvents();
    BusyScope busy(m_port);
    // From here the former library is closed, and a failure below does not open it again.
    m_store.unbind();
    QString error;
    if (!createDatabaseFile(path, &error)) {
        busy.release();
        m_port.message(LibraryMessages::createFailed + QStringLiteral("\r\n") + error, programTitle, Buttons::Ok);
        if (!m_store.isBound()) {
            call(m_hooks.enterNoLibraryState);
            setCaption(QString());
        }
        return;
    }
    m_databasePath = path;
    setCaption(m_databasePath);
    call(m_hooks.enterLibraryState);
    call(m_hooks.createEmptyRegisterFiles, m_databasePath);
}

void LibraryCommands::openDatabase()
{
    call(m_hooks.saveRegisterSetsIfChanged);
    const QString path = m_port.chooseFile(databaseDialog(
        LibraryMessages::openDatabaseTitle, LibraryMessages::databaseFilter, FileDialogRequest::Mode::Open));
    if (path.isEmpty()) {
        m_status.setStopPanelVisible(false);
        m_port.beep();
        m_port.setBusy(false);
        return;
    }
    openDatabaseFile(path);
}

void LibraryCommands::openRecentDatabase(const QString &path)
{
    call(m_hooks.saveRegisterSetsIfChanged);
    openDatabaseFile(path);
}

void LibraryCommands::openDatabaseFile(const QString &path)
{
    // m_databasePath is changed only after this test, so a refusal leaves the former library and
    // its path as they were.
    if (!leaveOpenLibrary()) {
        m_status.setStopPanelVisible(false);
        m_port.setBusy(false);
        return;
    }
    m_databasePath = path;
    m_status.setInfoText(LibraryMessages::loadingDatabase);
    BusyScope busy(m_port);
    m_port.processEvents();
    const bool bound = m_store.bind(m_databasePath);
    // A failed bind does not end the command: the substitute name takes the place of the path in
    // the member, the store, the caption and the register files, so that they agree.
    if (!bound) {
        m_port.message(LibraryMessages::noProperDatabase, programTitle, Buttons::Ok);
        m_databasePath = LibraryMessages::nonameDatabase;
        m_store.setDatabaseName(m_databasePath);
    }
    setCaption(m_databasePath);
    if (bound)
        call(m_hooks.enterLibraryState);
    else
        call(m_hooks.enterFailedOpeningState);
    call(m_hooks.loadRegisterFiles, m_databasePath);
    m_status.setStopPanelVisible(false);
    m_port.beep();
}

// True means that the store may be unbound: nothing is bound, or leaveCurrent() agreed. A command
// that gets false has to stop.
bool LibraryCommands::leaveOpenLibrary()
{
    return !m_store.isBound() || m_store.leaveCurrent(RecordStore::LeaveReason::Unbind);
}

void LibraryCommands::closeDatabase()
{
    if (!leaveOpenLibrary())
        return;
    m_store.unbind();
    call(m_hooks.enterNoLibraryState);
    setCaption(QString());
}

// Replaces the last three characters, which suits a three-letter extension: "refs.mdb" gives
// "refs.bak", but "refs.sqlite" gives "refs.sqlbak". The lower bound of 0 matters because left()
// returns the whole text for a negative count; a path of two characters gives "bak".
QString LibraryCommands::compactTargetPath(const QString &databasePath)
{
    return databasePath.left(std::max<qsizetype>(0, databasePath.size() - 3)) + QStringLiteral("bak");
}

void LibraryCommands::compactDatabase()
{
    if (!m_store.isBound() || !leaveOpenLibrary())
        return;
    BusyScope busy(m_port);
    const QString target = compactTargetPath(m_databasePath);
    // compact() works on the file by its path, so the store lets go of it first and is told to
    // bind it again whether compacting worked or not. The outcome is kept in ok and reported after
    // that.
    m_store.unbind();
    m_status.setInfoText(LibraryMessages::compactingDatabase);
    QString error;
    const bool ok = LibraryFile::compact(m_databasePath, target, &error);
    m_store.bind(m_databasePath);
    busy.release();
    if (!ok)
        m_port.message(LibraryMessages::compactFailed + QStringLiteral("\r\n") + error, programTitle, Buttons::Ok);
}

void LibraryCommands::renameDatabase()
{
    const QString oldName = m_port.chooseFile(databaseDialog(
        LibraryMessages::renameOldTitle, LibraryMessages::databaseFilter, FileDialogRequest::Mode::Open));
    const QString newName = m_port.chooseFile(databaseDialog(
        LibraryMessages::renameNewTitle, LibraryMessages::databaseFilter, FileDialogRequest::Mode::Save));
    int error = 0;
    // Both dialogs are shown in any case; a cancelled one is reported as a missing file.
    if (oldName.isEmpty() || newName.isEmpty()) {
        error = ENOENT;
    } else {
        const QByteArray from = QFile::encodeName(oldName);
        const QByteArray to = QFile::encodeName(newName);
        // Never replace another file: link refuses an existing name atomically.
        if (::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) != 0)
                error = errno;
        } else if (errno == EEXIST) {
            error = EEXIST;
        } else if (QFileInfo::exists(newName)) {
            // link() can also fail because the file system has no hard links, so rename() is tried
            // next. It would replace an existing file, hence this test before it.
            error = EEXIST;
        } else if (std::rename(from.constData(), to.constData()) != 0) {
            error = errno;
        }
    }
    if (error != 0)
        m_port.message(LibraryMessages::cantRename + QStringLiteral("\r\n") + systemError(error), programTitle,
                       Buttons::Ok);
}

void LibraryCommands::killDatabase()
{
    const QString path = m_port.chooseFile(
        databaseDialog(LibraryMessages::killTitle, LibraryMessages::databaseFilter, FileDialogRequest::Mode::Open));
    QString why;
    if (path.isEmpty()) {
        why = systemError(ENOENT);
    } else if (m_store.isBound() &&
               QFileInfo(path).canonicalFilePath() == QFileInfo(m_store.databasePath()).canonicalFilePath()) {
        // Canonical paths are compared, so a symbolic link to the open library is recognised as
        // well.
        why = LibraryMessages::killOpenLibrary;
    } else if (QFileInfo(path).isDir()) {
        why = systemError(EISDIR);
    } else if (QFileInfo::exists(path) &&
               m_port.message(LibraryMessages::killQuestion.arg(QDir::toNativeSeparators(path)), programTitle,
                              Buttons::YesNoDefaultNo) != Answer::Yes) {
        // No, or Enter: the file stays.
        return;
    } else if (::unlink(QFile::encodeName(path).constData()) != 0) {
        // A file that does not exist is not asked about; unlink() fails for it and supplies the
        // reason.
        why = systemError(errno);
    }
    if (!why.isEmpty())
        m_port.message(LibraryMessages::cantKill + QStringLiteral("\r\n") + why, programTitle, Buttons::Ok);
}

} // namespace zitavo
