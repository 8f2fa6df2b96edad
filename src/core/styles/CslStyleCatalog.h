#pragma once

#include <QString>

#include <vector>

namespace zitavo {

// The installed journal styles: the system's folder (dependent styles included) and the
// user's own folder, where a dropped .csl file appears.
class CslStyleCatalog {
public:
    struct Entry {
        QString id; // the file name without .csl
        QString title;
        QString path;
    };
    // $ZITAVO_CSL_STYLES, else share/citation-style-language/styles of the system.
    static QString systemFolder();
    // $ZITAVO_USER_STYLES, else "styles" in the user's data folder.
    static QString userFolder();
    // Every style with its title, sorted by title; search keeps those whose title or ID
    // contains the text (case-insensitive).
    static std::vector<Entry> list(const QString &search = QString());
    // A style ID (such as "apa") or the path of a .csl file; empty when none is found.
    static QString findStyle(const QString &idOrPath);
    // The title of a style file, read from its info without parsing the rest.
    static QString titleOf(const QString &path);
};

} // namespace zitavo
