/*
 * Keeps formats in two parallel lists indexed by slot, while m_entries holds the sorted chooser
 * and points into them through each entry's slot. Slot 0 is the text shown when nothing is
 * selected after loading; formats made here use slots 1 to kMaxFormats. Loading runs through
 * setContent, which replaces the whole state before selecting an entry, and saving writes what
 * content() gathers. Edits go to the active text and to the selected entry's slot, so m_current
 * must be a valid index into m_entries or -1.
 */
#include "output/FormatLibrary.h"

#include "output/DefaultFormatFile.h"
#include "output/FormatFileLocation.h"
#include "output/OutputMessages.h"
#include "base/UserPort.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace zitavo {

namespace {
bool byName(const FormatEntry &a, const FormatEntry &b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
}
} // namespace

FormatLibrary::FormatLibrary(QObject *parent) : QObject(parent)
{
    // Slot 0 exists from the start, so the first format created gets slot 1.
    m_names.append(QString());
    m_templates.append(QString());
}

int FormatLibrary::indexOfName(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (m_entries.at(i).name == name)
            return i;
    return -1;
}

void FormatLibrary::setActiveText(const QString &text)
{
    // Without this check, a listener that writes the text back would set off the signal again and
    // again.
    if (text == m_activeTemplate)
        return;
    m_activeTemplate = text;
    emit activeTemplateChanged(m_activeTemplate);
}

void FormatLibrary::setCurrentIndex(int index)
{
    // Clearing leaves m_activeTemplate alone, so later edits change only the box text and no slot.
    if (index < 0 || index >= count()) {
        m_current = -1;
        emit currentIndexChanged(-1);
        return;
    }
    // The index is set before the text signal, so a listener that answers with setActiveTemplate
    // writes into the new slot, not the previous one.
    m_current = index;
    setActiveText(m_templates.value(m_entries.at(index).slot));
    emit currentIndexChanged(index);
}

void FormatLibrary::setActiveTemplate(const QString &text)
{
    setActiveText(text);
    if (m_current >= 0)
        m_templates[m_entries.at(m_current).slot] = text;
}

int FormatLibrary::freeSlot() const
{
    // Sized for slots 0 to kMaxFormats at least, so the search below stays in range while the name
    // list is still short.
    std::vector<bool> used(size_t(std::max<qsizetype>(m_names.size(), kMaxFormats + 1)), false);
    for (const FormatEntry &e : m_entries)
        if (e.slot >= 0 && size_t(e.slot) < used.size())
            used[size_t(e.slot)] = true;
    // Slots are judged by m_entries alone, so a deleted format's slot is free again: with slots 1
    // and 3 listed, 2 is returned.
    for (int slot = 1; slot <= kMaxFormats; ++slot)
        if (!used[size_t(slot)])
            return slot;
    return -1;
}

bool FormatLibrary::createFormat(const QString &name, MessagePort &port)
{
    const int slot = count() < kMaxFormats ? freeSlot() : -1;
    if (slot < 0) {
        port.message(OutputMessages::tooManyFormats.arg(kMaxFormats), OutputMessages::sorryTitle, Buttons::Ok);
        return false;
    }
    // Both lists grow together to keep their indexes parallel.
    while (m_names.size() <= slot) {
        m_names.append(QString());
        m_templates.append(QString());
    }
    // A reused slot still holds the deleted format's template.
    m_templates[slot].clear();
    m_names[slot] = name;
    const FormatEntry entry{name, slot};
    // Needs m_entries sorted by byName. An equal name goes after those present: "Beta" added to
    // "Alpha", "beta" gets index 2.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, byName);
    const int index = int(at - m_entries.begin());
    m_entries.insert(index, entry);
    emit entriesChanged();
    setCurrentIndex(index);
    return true;
}

bool FormatLibrary::deleteSelectedFormat(MessagePort &port)
{
    if (m_current < 0)
        return false;
    const FormatEntry entry = m_entries.at(m_current);
    if (port.message(OutputMessages::deleteFormatQuestion + entry.name, programTitle, Buttons::YesNo) != Answer::Yes)
        return false;
    // The slot keeps its text but is no longer listed, so it is not written at the next save.
    m_entries.removeAt(m_current);
    // The old index would now name the following entry. The active template stays as it was.
    m_current = -1;
    emit entriesChanged();
    emit currentIndexChanged(-1);
    return true;
}

void FormatLibrary::setPrinterSettings(const PrinterSettings &settings)
{
    if (settings == m_printer)
        return;
    m_printer = settings;
    m_printer.pageTexts.resize(kPageSettingCount);
    emit printerSettingsChanged();
}

void FormatLibrary::setFontIndex(int index)
{
    // Works on a copy so that setPrinterSettings can compare it with the old state and signal only
    // a real change.
    PrinterSettings s = m_printer;
    s.fontIndex = index;
    setPrinterSettings(s);
}

void FormatLibrary::setPageText(PageSetting setting, const QString &text)
{
    PrinterSettings s = m_printer;
    s.pageTexts[int(setting)] = text;
    setPrinterSettings(s);
}

FormatFileContent FormatLibrary::defaultContent()
{
    return FormatFile::parse(DefaultFormatFile::text());
}

void FormatLibrary::setContent(const FormatFileContent &content)
{
    FormatFileContent c = content;
    if (c.lineCount < FormatFile::kHeaderLines) {
        c = defaultContent();
    } else if (c.entries.isEmpty()) {
        // Slots, templates and entries are replaced together, since the entries' slot numbers fit
        // only their own lists.
        const FormatFileContent defaults = defaultContent();
        c.names = defaults.names;
        c.templates = defaults.templates;
        c.entries = defaults.entries;
    }
    m_names = c.names;
    m_templates = c.templates;
    // At least one slot, so at(0) below is valid; 3 names and 5 templates give 5 slots, the last
    // two unnamed.
    const qsizetype slotCount = std::max<qsizetype>({m_names.size(), m_templates.size(), 1});
    m_names.resize(slotCount);
    m_templates.resize(slotCount);
    m_entries.clear();
    for (const FormatEntry &e : c.entries)
        if (e.slot >= 0 && e.slot < slotCount)
            m_entries.append(e);
    // The chooser order must match the one createFormat searches by; the stable sort keeps equal
    // names in file order.
    std::stable_sort(m_entries.begin(), m_entries.end(), byName);
    // The old index belongs to the replaced list and must not be seen by the listeners called
    // below.
    m_current = -1;
    m_printer = c.printer;
    m_printer.pageTexts.resize(kPageSettingCount);
    emit entriesChanged();
    emit printerSettingsChanged();
    // With no entries left, slot 0's text stays active.
    setActiveText(m_templates.at(0));
    setCurrentIndex(m_entries.isEmpty() ? -1 : 0);
}

FormatFileContent FormatLibrary::content() const
{
    FormatFileContent c;
    c.names = m_names;
    c.templates = m_templates;
    c.entries = m_entries;
    c.printer = m_printer;
    return c;
}

void FormatLibrary::load(const QString &path, MessagePort &port, const QString &seedPath)
{
    // Each load starts afresh, so a file that can be read now may be saved again.
    m_unreadablePath.clear();
    FormatFileContent content; // no lines: the defaults
    QString error;
    if (QFileInfo::exists(path)) {
        if (!FormatFile::read(path, content, &error)) {
            port.message(OutputMessages::formatFileUnreadable.arg(error), OutputMessages::errorTitle, Buttons::Ok);
            m_unreadablePath = QFileInfo(path).absoluteFilePath();
            // Drops whatever the failed read left behind, so that setContent takes the defaults.
            content = FormatFileContent();
        }
    } else if (!seedPath.isEmpty() && !FormatFile::read(seedPath, content, &error)) {
        content = FormatFileContent();
    }
    setContent(content);
}

// Returns false silently for the file that load could not read, but with a message when writing
// fails. Absolute paths are compared, so a relative spelling of the same path is caught too.
bool FormatLibrary::save(const QString &path, MessagePort &port)
{
    // The user was told at start that this file could not be read; replacing it would lose it.
    if (!m_unreadablePath.isEmpty() && QFileInfo(path).absoluteFilePath() == m_unreadablePath)
        return false;
    QString error;
    if (FormatFile::write(path, content(), &error))
        return true;
    port.message(OutputMessages::formatFileNotSaved.arg(error), OutputMessages::errorTitle, Buttons::Ok);
    return false;
}

void FormatLibrary::loadFromDefaultLocation(MessagePort &port)
{
    load(FormatFileLocation::filePath(), port, FormatFileLocation::seedPath());
}

bool FormatLibrary::saveToDefaultLocation(MessagePort &port)
{
    const QString path = FormatFileLocation::filePath();
    // The result is not checked here; if the file then cannot be written, save reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return save(path, port);
}

} // namespace zitavo
