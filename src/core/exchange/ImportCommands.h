#pragma once

#include "exchange/ExchangeFormat.h"
#include "exchange/FieldTags.h"
#include "exchange/LineMapping.h"

#include <QObject>
#include <QStringList>

namespace zitavo {

class RecordStore;
class UserPort;

// The import and export commands of the File menu and the state of the two import panels
// (the plain ASCII panel with its choice list, mapping and preview; the field-format panel
// with its tags and source mode) and the encoding of every import. The panels show this state
// and forward clicks to it.
class ImportCommands : public QObject {
    Q_OBJECT
public:
    ImportCommands(RecordStore &store, UserPort &port, QObject *parent = nullptr);

    // The imports that need no panel: the file dialog, the import, the closing moves.
    void importFile(ImportFormat format);
    void exportFile(ExportFormat format);

    // The plain ASCII panel.
    void openAsciiPanel();
    void chooseEntry(int row);
    void runAsciiImport();
    void cancelAsciiPanel();
    bool isAsciiPanelVisible() const { return m_asciiVisible; }
    const QStringList &choices() const { return m_choices; }
    const LineMapping &mapping() const { return m_mapping; }
    QString mappingBoxText() const { return m_mapping.mappingBoxText(); }
    const QString &previewText() const { return m_preview; }

    // The field-format panel.
    void openFieldsPanel();
    void setSourceMode(SourceMode mode);
    void setTag(int box, const QString &tag);
    void runFieldImport();
    void cancelFieldsPanel();
    bool isFieldsPanelVisible() const { return m_fieldsVisible; }
    const FieldTags &tags() const { return m_tags; }

    // The encoding every import reads its file in, by name; empty for the rule of every text
    // file. It stays as the user left it. The choices are ImportEncodings::names().
    const QString &encoding() const { return m_encoding; }
    void setEncoding(const QString &name);

    // The file chosen last by an import dialog.
    const QString &workPath() const { return m_workPath; }

signals:
    void recordFormVisibleRequested(bool visible);
    void recordPanelTextRequested(const QString &text);
    // The info line's text after an import.
    void infoTextRequested(const QString &text);
    void asciiPanelVisibleChanged(bool visible);
    void asciiPanelChanged();
    void fieldsPanelVisibleChanged(bool visible);
    void sourceModeChanged(zitavo::SourceMode mode);
    void encodingChanged(const QString &name);

private:
    // Runs the import of the file last chosen (workPath()); the number of records stored.
    qint64 run(ImportFormat format);
    void setAsciiVisible(bool visible);
    void setFieldsVisible(bool visible);

    RecordStore &m_store;
    UserPort &m_port;
    QString m_workPath;
    QStringList m_choices;
    LineMapping m_mapping;
    QString m_preview;
    FieldTags m_tags;
    QString m_encoding;
    bool m_asciiVisible = false;
    bool m_fieldsVisible = false;
};

} // namespace zitavo
