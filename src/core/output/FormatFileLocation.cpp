/*
 * Works out where the format file is and which default copy may seed it, without creating or
 * copying anything. The overloads without an argument pass on the running program's folder. Both
 * lookups test the environment variable and the portable marker first, so a seed is offered only
 * for the per-user file.
 */
#include "output/FormatFileLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zitavo {

namespace {
QString programFolder()
{
    // applicationDirPath() needs an application object; without one the current folder stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}
} // namespace

bool FormatFileLocation::overridden()
{
    // A variable that is set but empty counts as not set.
    return !qEnvironmentVariableIsEmpty(kEnvironmentVariable);
}

bool FormatFileLocation::isPortable(const QString &programFolder)
{
    return QFileInfo(QDir(programFolder).filePath(portableMarker())).isFile();
}

QString FormatFileLocation::filePath()
{
    return filePath(programFolder());
}

QString FormatFileLocation::filePath(const QString &programFolder)
{
    if (overridden())
        return qEnvironmentVariable(kEnvironmentVariable);
    if (isPortable(programFolder))
        return QDir(programFolder).filePath(fileName());
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(fileName());
}

QString FormatFileLocation::seedPath()
{
    return seedPath(programFolder());
}

QString FormatFileLocation::seedPath(const QString &programFolder)
{
    if (overridden() || isPortable(programFolder))
        return QString();
    QString found = QStandardPaths::locate(QStandardPaths::AppDataLocation, fileName());
    if (found.isEmpty())
        found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("zitavo/") + fileName());
    if (found.isEmpty()) {
        // cleanPath() resolves the "..", so "/opt/z/bin/../share" becomes "/opt/z/share".
        const QString besideProgram = QDir(programFolder).filePath(QStringLiteral("../share/zitavo/") + fileName());
        if (QFileInfo(besideProgram).isFile())
            found = QDir::cleanPath(besideProgram);
    }
    return found;
}

} // namespace zitavo
