/*
 * Carries out the import and export commands and holds the state of the two import panels. A
 * direct import asks for a file and goes straight to run(); the panel imports first open a panel,
 * gather a mapping or tags there, and call run() when the user confirms. These ways all leave the
 * chosen path in m_workPath, which run() reads together with the mapping, the tags and the
 * encoding, so the path must be set before run() is called. Signals tell the interface which form,
 * panel or text to show.
 */
#include "exchange/ImportCommands.h"

#include "base/BusyScope.h"
#include "exchange/AsciiPreview.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/FileExport.h"
#include "exchange/FileImport.h"
#include "exchange/ImportEncodings.h"
#include "exchange/StoreImportSink.h"
#include "base/UserPort.h"
#include "library/RecordStore.h"

namespace zitavo {

ImportCommands::ImportCommands(RecordStore &store, UserPort &port, QObject *parent)
    : QObject(parent), m_store(store), m_port(port)
{
}

qint64 ImportCommands::run(ImportFormat format)
{
    // The hooks turn the sink's calls into signals of this object. They capture this, and the sink
    // that gets them lives only until run() returns.
    StoreImportSink::Hooks hooks;
    hooks.setRecordFormVisible = [this](bool visible) { emit recordFormVisibleRequested(visible); };
    hooks.showRecordPanel = [this](const QString &text) { emit recordPanelTextRequested(text); };
    StoreImportSink sink(m_store, hooks);
    ImportOptions options;
    // Mapping, tags and encoding are handed over whatever the format is, so this one method serves
    // the direct imports and both panels.
    options.mapping = m_mapping;
    options.tags = m_tags;
    options.encoding = m_encoding;
    FileImport::run(format, m_workPath, options, sink, m_port, m_port);
    // The last record stored is shown, and the info line says how many were stored.
    if (sink.storedCount() > 0) {
        m_store.findNumber(sink.lastStored());
        emit infoTextRequested(ExchangeMessages::recordsImported(sink.storedCount()));
    }
    return sink.storedCount();
}

void ImportCommands::importFile(ImportFormat format)
{
    if (!m_store.isBound())
        return;
    m_workPath = m_port.chooseFile(ExchangeFormat::importDialog(format));
    qint64 stored = 0;
    // An empty path skips the import but not the closing move below.
    if (!m_workPath.isEmpty())
        stored = run(format);
    // The first record is shown even when the dialog was cancelled.
    if (format == ImportFormat::BiologicalAbstracts && stored == 0)
        m_store.moveFirst();
}

void ImportCommands::exportFile(ExportFormat format)
{
    if (!m_store.isBound())
        return;
    const QString path = m_port.chooseFile(ExchangeFormat::exportDialog(format));
    if (path.isEmpty())
        return;
    // The first move passes a changed record through the save rules before it is written.
    m_store.moveFirst();
    BusyScope busy(m_port);
    FileExport::run(
        format, path,
        [this](const FileExport::RecordVisitor &visit) {
            m_store.scanRecords([&](qsizetype, const LiteratureRecord &record) {
                visit(record);
                return true;
            });
        },
        m_port, m_port);
    // Released by hand, so that the busy state is over before the store goes back to its first
    // record.
    busy.release();
    m_store.moveFirst();
}

void ImportCommands::openAsciiPanel()
{
    if (!m_store.isBound())
        return;
    m_workPath = m_port.chooseFile(ExchangeFormat::importDialog(ImportFormat::Ascii));
    if (m_workPath.isEmpty())
        return;
    m_port.processEvents();
    emit recordFormVisibleRequested(false);
    // Preview, choices and mapping start afresh together: chooseEntry() moves entries from the
    // choices to the mapping, so resetting only one of them would lose entries or offer them
    // twice. The change signal goes out before the panel is made visible, so the panel opens on
    // the new state.
    m_preview = AsciiPreview::text(m_workPath, m_encoding);
    m_choices = LineMapping::initialChoices();
    m_mapping.clear();
    emit asciiPanelChanged();
    setAsciiVisible(true);
}

void ImportCommands::chooseEntry(int row)
{
    if (row < 0 || row >= m_choices.size())
        return;
    // An accepted entry leaves the choices and the rows after it move up by one. A refused one
    // stays where it is, and no signal goes out.
    if (m_mapping.append(m_choices.at(row))) {
        m_choices.removeAt(row);
        emit asciiPanelChanged();
    }
}

void ImportCommands::runAsciiImport()
{
    if (!m_asciiVisible)
        return;
    // An empty mapping is refused with a message and the panel stays open.
    if (m_mapping.isEmpty()) {
        m_port.message(ExchangeMessages::emptyMapping, programTitle, Buttons::Ok);
        return;
    }
    run(ImportFormat::Ascii);
    setAsciiVisible(false);
    emit recordFormVisibleRequested(true);
}

void ImportCommands::cancelAsciiPanel()
{
    setAsciiVisible(false);
    emit recordFormVisibleRequested(true);
}

void ImportCommands::openFieldsPanel()
{
    if (!m_store.isBound())
        return;
    m_workPath = m_port.chooseFile(ExchangeFormat::importDialog(ImportFormat::FieldFormat));
    if (m_workPath.isEmpty())
        return;
    emit recordFormVisibleRequested(false);
    setFieldsVisible(true);
}

void ImportCommands::setSourceMode(SourceMode mode)
{
    if (m_tags.mode == mode)
        return;
    m_tags.mode = mode;
    emit sourceModeChanged(mode);
}

void ImportCommands::setTag(int box, const QString &tag)
{
    if (box >= 0 && box < FieldTags::kBoxCount)
        m_tags.tags[size_t(box)] = tag;
}

void ImportCommands::runFieldImport()
{
    if (!m_fieldsVisible)
        return;
    BusyScope busy(m_port);
    m_port.processEvents();
    // The panel goes before the closing message, which the import shows.
    setFieldsVisible(false);
    run(ImportFormat::FieldFormat);
    busy.release();
    emit recordFormVisibleRequested(true);
}

void ImportCommands::cancelFieldsPanel()
{
    emit recordFormVisibleRequested(true);
    setFieldsVisible(false);
}

void ImportCommands::setEncoding(const QString &name)
{
    // Only the names offered are taken: an import never starts in an encoding it cannot read.
    if (name == m_encoding || !ImportEncodings::names().contains(name))
        return;
    m_encoding = name;
    // The preview of an open panel shows the file as the import will read it.
    if (m_asciiVisible) {
        m_preview = AsciiPreview::text(m_workPath, m_encoding);
        emit asciiPanelChanged();
    }
    emit encodingChanged(name);
}

void ImportCommands::setAsciiVisible(bool visible)
{
    // Calls that change nothing emit nothing, so cancelling a panel that is already closed sends
    // no visibility signal.
    if (m_asciiVisible == visible)
        return;
    m_asciiVisible = visible;
    emit asciiPanelVisibleChanged(visible);
}

void ImportCommands::setFieldsVisible(bool visible)
{
    if (m_fieldsVisible == visible)
        return;
    m_fieldsVisible = visible;
    emit fieldsPanelVisibleChanged(visible);
}

} // namespace zitavo
