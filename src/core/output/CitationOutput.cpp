#include "CitationOutput.h"

#include "CitationFormatter.h"
#include "ClipboardOutput.h"
#include "FormatLibrary.h"
#include "base/UserPort.h"
#include "library/RecordStore.h"

namespace zitavo {

CitationOutput::CitationOutput(FormatLibrary &formats, RecordStore &store, StatusModel &status, UserPort &port,
                               QObject *parent)
    : QObject(parent), m_formats(formats), m_store(store), m_status(status), m_port(port)
{
}

void CitationOutput::setCitationText(const QString &text)
{
    m_citationText = text;
    emit citationTextChanged(m_citationText);
}

void CitationOutput::FormatCurrentRecord()
{
    setCitationText(CitationFormatter::formatRecord(m_formats.activeTemplate(), m_store.form().record()));
}

bool CitationOutput::citationOf(qint32 pnum, QString &citation)
{
    if (!m_store.findNumber(pnum))
        return false;
    FormatCurrentRecord();
    citation = m_citationText;
    return true;
}

void CitationOutput::copyCitationToClipboard()
{
    FormatCurrentRecord();
    ClipboardOutput::CopyCitationToClipboard(m_port, m_citationText);
}

void CitationOutput::addCitationToClipboard()
{
    FormatCurrentRecord();
    ClipboardOutput::AddCitationToClipboard(m_port, m_citationText);
}

int CitationOutput::copyListToClipboard(const QList<qint32> &pnums)
{
    return ClipboardOutput::CopyListToClipboard(
        pnums, [this](qint32 pnum, QString &citation) { return citationOf(pnum, citation); }, m_port, m_status, m_port);
}

} // namespace zitavo
