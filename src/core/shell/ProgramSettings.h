#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace zitavo {

// What the program remembers between runs beside the format file: the window's size and
// place, the splitter's share, the chosen citation format and the recent libraries. Kept with
// QSettings in the per-user configuration; ZITAVO_SETTINGS_FILE (or a path given here) names
// an INI file instead, as tests do.
class ProgramSettings {
public:
    static constexpr int kMaxRecent = 8;

    explicit ProgramSettings(const QString &filePath = QString());
    ~ProgramSettings();

    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray &geometry);
    std::optional<double> splitRatio() const;
    void setSplitRatio(double ratio);
    QString formatName() const;
    void setFormatName(const QString &name);

    // The chosen journal style (empty: the citation formats) and the styles used last.
    QString journalStyle() const;
    void setJournalStyle(const QString &id);
    QStringList recentStyles() const;
    void setRecentStyles(const QStringList &ids);

    QStringList recentLibraries() const;
    void addRecentLibrary(const QString &path);
    void removeRecentLibrary(const QString &path);
    // The list with `path` in front, without an earlier copy of it, at most kMaxRecent long.
    static QStringList withRecent(QStringList list, const QString &path);

    void sync();

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace zitavo
