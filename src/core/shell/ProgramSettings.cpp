/*
 * Keeps the values the program remembers between runs in one QSettings object, which the
 * constructor ties either to an INI file or to the per-user store. Getters read from it at each
 * call and setters hand it the new value at once, so no second copy exists here that could go
 * stale. Values that may be unusable are checked on reading: the split ratio for its range, the
 * recent libraries for empty entries and length.
 */
#include "shell/ProgramSettings.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace zitavo {

namespace {
const QString kGeometry = QStringLiteral("window/geometry");
const QString kSplitRatio = QStringLiteral("window/splitRatio");
const QString kFormat = QStringLiteral("output/format");
const QString kRecent = QStringLiteral("library/recent");
const QString kJournalStyle = QStringLiteral("output/journalStyle");
const QString kRecentStyles = QStringLiteral("output/recentStyles");

// A path passed by the caller wins over the environment variable. An empty result, with neither
// given, selects the per-user store.
QString settingsFile(const QString &given)
{
    if (!given.isEmpty())
        return given;
    return qEnvironmentVariable("ZITAVO_SETTINGS_FILE");
}
} // namespace

ProgramSettings::ProgramSettings(const QString &filePath)
{
    const QString file = settingsFile(filePath);
    if (file.isEmpty())
        m_settings = std::make_unique<QSettings>(QStringLiteral("zitavo"), QStringLiteral("zitavo"));
    else
        m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

ProgramSettings::~ProgramSettings() = default;

QByteArray ProgramSettings::windowGeometry() const
{
    return m_settings->value(kGeometry).toByteArray();
}

void ProgramSettings::setWindowGeometry(const QByteArray &geometry)
{
    m_settings->setValue(kGeometry, geometry);
}

std::optional<double> ProgramSettings::splitRatio() const
{
    bool ok = false;
    // A missing or non-numeric value leaves ok false, and NaN has to be caught by isfinite because
    // it passes both range comparisons. The caller gets nullopt and picks its own start value.
    const double ratio = m_settings->value(kSplitRatio).toDouble(&ok);
    // A ratio below 1 would put the splitter outside the window.
    if (!ok || !std::isfinite(ratio) || ratio < 1.0 || ratio > 100.0)
        return std::nullopt;
    return ratio;
}

void ProgramSettings::setSplitRatio(double ratio)
{
    m_settings->setValue(kSplitRatio, ratio);
}

QString ProgramSettings::formatName() const
{
    return m_settings->value(kFormat).toString();
}

void ProgramSettings::setFormatName(const QString &name)
{
    m_settings->setValue(kFormat, name);
}

QString ProgramSettings::journalStyle() const
{
    return m_settings->value(kJournalStyle).toString();
}

void ProgramSettings::setJournalStyle(const QString &id)
{
    m_settings->setValue(kJournalStyle, id);
}

QStringList ProgramSettings::recentStyles() const
{
    return m_settings->value(kRecentStyles).toStringList();
}

void ProgramSettings::setRecentStyles(const QStringList &ids)
{
    m_settings->setValue(kRecentStyles, ids);
}

QStringList ProgramSettings::recentLibraries() const
{
    QStringList list = m_settings->value(kRecent).toStringList();
    list.removeAll(QString());
    return list.mid(0, kMaxRecent);
}

QStringList ProgramSettings::withRecent(QStringList list, const QString &path)
{
    // Entries are compared as exact strings, so the path is made absolute first. With a, b, c
    // stored, adding b gives b, a, c.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    list.removeAll(absolute);
    list.prepend(absolute);
    return list.mid(0, kMaxRecent);
}

void ProgramSettings::addRecentLibrary(const QString &path)
{
    if (path.isEmpty())
        return;
    m_settings->setValue(kRecent, withRecent(recentLibraries(), path));
}

void ProgramSettings::removeRecentLibrary(const QString &path)
{
    QStringList list = recentLibraries();
    // Stored entries are absolute paths, so a relative one would match nothing.
    list.removeAll(QFileInfo(path).absoluteFilePath());
    m_settings->setValue(kRecent, list);
}

void ProgramSettings::sync()
{
    m_settings->sync();
}

} // namespace zitavo
