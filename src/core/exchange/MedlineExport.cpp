#include "exchange/MedlineExport.h"

#include "exchange/MedlineConversion.h"

namespace zitavo {

void MedlineExport::recordLines(const LiteratureRecord &record, QStringList &lines)
{
    QString text;
    appendRecord(record, text);
    QStringList own = text.split(QStringLiteral("\r\n"));
    // The text ends in a line end, behind which the split finds nothing.
    own.removeLast();
    lines += own;
}

void MedlineExport::appendRecord(const LiteratureRecord &record, QString &text)
{
    text += u"TI: ";
    appendWithLineEnds(text, record[Field::Title]);
    text += u"AU: ";
    appendWithLineEnds(text, exportMedlineAuthors(record[Field::Author]));
    // The source line is made whole before its breaks are looked at: a CR ending one part and
    // an LF starting the next are one break.
    m_sourceLine.resize(0);
    m_sourceLine += u"SO: ";
    m_sourceLine += exportMedlineSource(record[Field::Source]);
    m_sourceLine += u". ";
    m_sourceLine += record[Field::Year];
    m_sourceLine += u"; ";
    m_sourceLine += record[Field::Issue];
    m_sourceLine += u": ";
    m_sourceLine += record[Field::Page];
    appendWithLineEnds(text, m_sourceLine);
    text += u"PY: ";
    appendWithLineEnds(text, record[Field::Year]);
    text += u"MESH: ";
    appendWithLineEnds(text, record[Field::Keywords]);
    text += u"AB: ";
    appendWithLineEnds(text, record[Field::Abstract]);
}

} // namespace zitavo
