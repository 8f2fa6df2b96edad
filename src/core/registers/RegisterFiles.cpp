/*
 * Reads and writes the registers' text files: the set text as a single line, or a list with one
 * entry per line. Both reads empty the caller's output first, sample the file for a NUL byte, then
 * take its lines through TextLineReader. Failures are returned as a result and, when the caller
 * passes an error pointer, as text: the bare native path for a file that is no text, the reader's
 * or writer's own words otherwise.
 */
#include "registers/RegisterFiles.h"

#include "base/TextFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace zitavo {

QString RegisterFiles::registerFilePath(const QString &databasePath, const QString &extension)
{
    if (databasePath.isEmpty())
        return QString();
    const qsizetype nameStart = std::max(databasePath.lastIndexOf(u'/'), databasePath.lastIndexOf(u'\\')) + 1;
    // A dot in a folder name does not count: in C:\lib.v2\books the name starts at 10 and the last
    // dot is at 6, so ".key" is appended to the whole path.
    const qsizetype dot = databasePath.lastIndexOf(u'.');
    if (dot > nameStart)
        return databasePath.left(dot + 1) + extension;
    return databasePath + u'.' + extension;
}

bool RegisterFiles::looksBinary(const QString &path)
{
    // A file that cannot be opened passes as text here, so that the reader's own open fails next
    // and supplies the reason.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(64 * 1024).contains('\0');
}

RegisterFiles::ReadResult RegisterFiles::readRegisterFile(const QString &path, QString &setText, QString *error)
{
    setText.clear();
    if (looksBinary(path)) {
        if (error)
            *error = QDir::toNativeSeparators(path);
        return ReadResult::NotText;
    }
    TextLineReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return ReadResult::Unreadable;
    }
    QString line;
    // An empty file yields no line either; only failed() marks a real read error, so an empty file
    // is Ok.
    if (!reader.readLine(line) && reader.failed()) {
        if (error)
            *error = reader.errorString();
        return ReadResult::Unreadable;
    }
    setText = line;
    return ReadResult::Ok;
}

bool RegisterFiles::writeRegisterFile(const QString &path, QStringView setText, QString *error)
{
    TextFileWriter writer(path);
    if (writer.open()) {
        writer.writeLine(setText);
        if (writer.commit())
            return true;
    }
    if (error)
        *error = writer.errorString();
    return false;
}

RegisterFiles::ReadResult RegisterFiles::readListFile(const QString &path, QStringList &lines, QString *error)
{
    lines.clear();
    if (looksBinary(path)) {
        if (error)
            *error = QDir::toNativeSeparators(path);
        return ReadResult::NotText;
    }
    TextLineReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return ReadResult::Unreadable;
    }
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    if (reader.failed()) {
        // The lines read before the failure are dropped, so a caller never takes a partial list
        // for a whole one.
        lines.clear();
        if (error)
            *error = reader.errorString();
        return ReadResult::Unreadable;
    }
    return ReadResult::Ok;
}

bool RegisterFiles::writeListFile(const QString &path, const QStringList &entries, QString *error)
{
    return TextFile::writeLines(path, entries, error);
}

} // namespace zitavo
