#pragma once

#include <QString>

namespace zitavo {

// Where format.for lives: the file named by ZITAVO_FORMAT_FILE when set; in a portable
// installation (a file "portable" beside the executable) the program's folder; otherwise the
// per-user configuration folder, where a new user starts from an installed default copy.
class FormatFileLocation {
public:
    static constexpr const char *kEnvironmentVariable = "ZITAVO_FORMAT_FILE";
    static QString fileName() { return QStringLiteral("format.for"); }
    static QString portableMarker() { return QStringLiteral("portable"); }

    // The path to read and write, for the running program.
    static QString filePath();
    // The same for a program in `programFolder`.
    static QString filePath(const QString &programFolder);

    // The default copy that a missing per-user file starts from: installed under the data
    // folders ("zitavo/format.for") or beside the program (../share/zitavo/format.for). Empty
    // when none is installed or the file is not the per-user one (then the compiled-in
    // defaults are used).
    static QString seedPath();
    static QString seedPath(const QString &programFolder);

private:
    static bool overridden();
    static bool isPortable(const QString &programFolder);
};

} // namespace zitavo
