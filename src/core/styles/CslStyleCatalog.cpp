/*
 * Finds the installed .csl files and their titles in three places, in this order: the user's
 * folder, the system folder and its dependent subfolder. list and findStyle both follow that order
 * and let the first file with an ID win, so the style shown in a list is the one its ID resolves
 * to. Folders and files are read again on each call.
 */
#include "styles/CslStyleCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>

namespace zitavo {

QString CslStyleCatalog::systemFolder()
{
    const QString env = qEnvironmentVariable("ZITAVO_CSL_STYLES");
    return env.isEmpty() ? QStringLiteral("/usr/share/citation-style-language/styles") : env;
}

QString CslStyleCatalog::userFolder()
{
    QString env = qEnvironmentVariable("ZITAVO_USER_STYLES");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zitavo/styles");
}

QString CslStyleCatalog::titleOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"title")
            return reader.readElementText().simplified();
        // Reaching the rules without having met a title ends the search, which spares reading the
        // rest of the file.
        if (reader.name() == u"citation" || reader.name() == u"macro")
            break;
    }
    return QString();
}

std::vector<CslStyleCatalog::Entry> CslStyleCatalog::list(const QString &search)
{
    std::vector<Entry> out;
    QSet<QString> seen; // a user's style hides the system's of the same ID
    const QString sys = systemFolder();
    for (const QString &folder : {userFolder(), sys, sys + QStringLiteral("/dependent")}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.csl")}, QDir::Files, QDir::Name)) {
            Entry e;
            e.id = name.chopped(4);
            if (seen.contains(e.id))
                continue;
            // Marked before the search filter, so a user's style that fails the search still hides
            // the system's one of the same ID.
            seen.insert(e.id);
            e.path = dir.filePath(name);
            if (!search.isEmpty() && !e.id.contains(search, Qt::CaseInsensitive)) {
                e.title = titleOf(e.path);
                if (!e.title.contains(search, Qt::CaseInsensitive))
                    continue;
            } else {
                e.title = titleOf(e.path);
            }
            out.push_back(std::move(e));
        }
    }
    // Titles that differ only in case, or are both empty, fall back to the ID, which is unique
    // here, so the order is fully determined.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        const int c = a.title.compare(b.title, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return out;
}

QString CslStyleCatalog::findStyle(const QString &idOrPath)
{
    if (idOrPath.endsWith(QLatin1String(".csl")) && QFileInfo::exists(idOrPath))
        return idOrPath;
    // Other text with a slash cannot be an ID, so a path that does not exist ends here.
    if (idOrPath.isEmpty() || idOrPath.contains(u'/'))
        return QString();
    const QString sys = systemFolder();
    for (const QString &folder : {userFolder(), sys, sys + QStringLiteral("/dependent")}) {
        QString p = QDir(folder).filePath(idOrPath + QStringLiteral(".csl"));
        if (QFileInfo::exists(p))
            return p;
    }
    return QString();
}

} // namespace zitavo
