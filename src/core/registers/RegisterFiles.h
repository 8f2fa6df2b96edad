#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zitavo {

// The two file layouts of the registers: a register file (.key, .src) holds the set text as
// its first line; a register list file holds one entry per line. Reads detect the encoding;
// writes replace the file safely (never half written).
class RegisterFiles {
public:
    enum class ReadResult { Ok, Unreadable, NotText };

    // The path of a library's register file: the library's path cut behind the last dot of
    // its file name, then the extension ("key" or "src"); a file name without a dot (or with
    // only a leading one) gets "." and the extension appended. Empty for an empty path.
    static QString registerFilePath(const QString &databasePath, const QString &extension);

    // The first line of a register file, without its line end; further lines are ignored.
    static ReadResult readRegisterFile(const QString &path, QString &setText, QString *error = nullptr);
    // The set text as the file's one line, ended by CR LF.
    static bool writeRegisterFile(const QString &path, QStringView setText, QString *error = nullptr);

    static ReadResult readListFile(const QString &path, QStringList &lines, QString *error = nullptr);
    static bool writeListFile(const QString &path, const QStringList &entries, QString *error = nullptr);

private:
    // A text file holds no NUL byte; the first 64 KiB decide.
    static bool looksBinary(const QString &path);
};

} // namespace zitavo
