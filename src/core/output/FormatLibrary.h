#pragma once

#include "output/FormatFile.h"
#include "output/PrinterSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zitavo {

class MessagePort;

// The formats of the running program: names and templates by slot, the sorted chooser with
// its selected entry, the active template that the editor shows and the formatter reads, and
// the printer settings stored beside them in format.for.
class FormatLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFormats = 80;

    explicit FormatLibrary(QObject *parent = nullptr);

    // The format names and their templates, indexed by slot (slot 0 belongs to no format).
    const QStringList &formatNames() const { return m_names; }
    const QStringList &formatTemplates() const { return m_templates; }

    // The chooser: entries sorted by name (case-insensitively; equal names keep their order),
    // each carrying its slot.
    const QList<FormatEntry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    // The first entry with exactly this name, or -1.
    int indexOfName(const QString &name) const;

    // The selected entry, or -1.
    int currentIndex() const { return m_current; }
    // Selects an entry (also again the selected one): the active template becomes its template.
    // -1 or an index out of range clears the selection and keeps the active template.
    void setCurrentIndex(int index);

    // The text of the template box, which the formatter reads.
    QString activeTemplate() const { return m_activeTemplate; }
    // An edit of the template box: goes into the selected slot; with none selected, nowhere.
    void setActiveTemplate(const QString &text);

    // "Create new format" after the name dialog: a free slot with an empty template, listed and
    // selected. Refused with a message when kMaxFormats formats are listed.
    bool createFormat(const QString &name, MessagePort &port);
    // The Delete key in the chooser: asks "Do you want to delete format: " and the name; on Yes
    // the entry leaves the chooser (its slot is no longer written) and nothing is selected.
    bool deleteSelectedFormat(MessagePort &port);

    const PrinterSettings &printerSettings() const { return m_printer; }
    void setPrinterSettings(const PrinterSettings &settings);
    void setFontIndex(int index);
    void setPageText(PageSetting setting, const QString &text);
    // Matches the stored font index to the printer's sorted font list (see PrinterSettings).
    void resolveFontIndex(int fontCount)
    {
        setFontIndex(PrinterSettings::resolveFontIndex(m_printer.fontIndex, fontCount));
    }

    // Takes over a read file: a file with fewer than ten lines counts as missing, and one
    // without any listed format gets the default formats (its printer settings are kept).
    // Afterwards the template box shows slot 0 and then the first entry is selected.
    void setContent(const FormatFileContent &content);
    // What save() writes: the entries in chooser order.
    FormatFileContent content() const;

    // Reads the file; a missing file starts from the seed file if one is given,
    // else from the compiled-in defaults, without a message. A file that exists but cannot be
    // read is reported, the defaults are used and the file is not written over later.
    void load(const QString &path, MessagePort &port, const QString &seedPath = QString());
    // Writes the file as a safe replacement; a failure is reported.
    bool save(const QString &path, MessagePort &port);
    // The same at the file's usual place (FormatFileLocation); saving creates its folder.
    void loadFromDefaultLocation(MessagePort &port);
    bool saveToDefaultLocation(MessagePort &port);

    static FormatFileContent defaultContent();

signals:
    // The chooser's entries were replaced, added to or removed from.
    void entriesChanged();
    // An entry was selected (also the same one again) or the selection was cleared (-1).
    void currentIndexChanged(int index);
    void activeTemplateChanged(const QString &text);
    void printerSettingsChanged();

private:
    void setActiveText(const QString &text);
    int freeSlot() const;

    QStringList m_names;
    QStringList m_templates;
    QList<FormatEntry> m_entries;
    int m_current = -1;
    QString m_activeTemplate;
    PrinterSettings m_printer;
    QString m_unreadablePath; // an existing file that could not be read: never written over
};

} // namespace zitavo
