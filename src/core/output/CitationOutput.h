#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace zitavo {

class FormatLibrary;
class RecordStore;
class StatusModel;
class UserPort;

// The citation text, the one output text of the program, and the commands that fill it from the
// record the form shows: formatting with the active template and the clipboard copies.
class CitationOutput : public QObject {
    Q_OBJECT
public:
    CitationOutput(FormatLibrary &formats, RecordStore &store, StatusModel &status, UserPort &port,
                   QObject *parent = nullptr);

    QString citationText() const { return m_citationText; }
    // The output list's print button puts the whole list here.
    void setCitationText(const QString &text);

    // The citation text becomes the active template applied to the record form, edits included.
    void FormatCurrentRecord();
    // Makes the record with this number current and formats it; false when it is not in the
    // record set (the citation text is then left alone).
    bool citationOf(qint32 pnum, QString &citation);

    // "Copy to Clipboard": the current record's citation replaces the clipboard.
    void copyCitationToClipboard();
    // "Add to Clipboard": the citation is appended to the clipboard's plain text.
    void addCitationToClipboard();
    // A hit or found list dropped on a clipboard button, handed down as its record numbers in
    // list order (no numbers for any other list). Records no longer in the set are skipped;
    // follows the busy/break protocol. Returns the number of citations copied.
    int copyListToClipboard(const QList<qint32> &pnums);

signals:
    void citationTextChanged(const QString &text);

private:
    FormatLibrary &m_formats;
    RecordStore &m_store;
    StatusModel &m_status;
    UserPort &m_port;
    QString m_citationText;
};

} // namespace zitavo
