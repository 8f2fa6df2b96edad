#pragma once

#include "output/PrinterSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace zitavo {

// One entry of the format chooser: the name it shows and the slot it refers to.
struct FormatEntry {
    QString name;
    int slot = 0;
    bool operator==(const FormatEntry &o) const { return name == o.name && slot == o.slot; }
};

// What the format file holds: names and templates by slot (slot 0 collects the lines before
// the first block and belongs to no format), the chooser entries, the printer settings.
struct FormatFileContent {
    QStringList names;
    QStringList templates;
    QList<FormatEntry> entries; // as read: in file order; to write: in the order to write
    PrinterSettings printer;    // fontIndex as stored, not yet matched to a font list
    qint64 lineCount = 0;       // lines read; fewer than ten means no complete header
};

// Reads and writes format.for: ten header lines (the font index and six page texts on lines 3
// to 9), then blocks "{", name, template lines, "}". The reader is deliberately lenient and
// asymmetric: a name line is taken unseen, "}" trims the template's last line break and lists
// the slot, and lines outside blocks join the template of the slot before them.
class FormatFile {
public:
    static constexpr int kHeaderLines = 10;

    // Streams the file; false with the error text when it cannot be read.
    static bool read(const QString &path, FormatFileContent &content, QString *error = nullptr);
    static FormatFileContent parse(QStringView text);

    // Writes the file as a safe replacement (the old file stays until the new one is complete).
    static bool write(const QString &path, const FormatFileContent &content, QString *error = nullptr);
    // The file's text with CR LF line ends.
    static QString toText(const FormatFileContent &content);

    // Line 3: " 3 " or "-1 ".
    static QString fontIndexLine(int fontIndex);

private:
    static void writeLines(const FormatFileContent &content, const std::function<void(QStringView)> &writeLine);
};

} // namespace zitavo
