/*
 * Lays a record out as tagged lines in a fixed order, each encoded and ended by appendLine().
 * Authors and source are first rebuilt in m_text because the layout punctuates them differently.
 */
#include "MedlineWriter.h"

#include "base/TextCodec.h"

namespace zitavo::bench {

void MedlineWriter::appendLine(const char *tag, const QString &text, QByteArray &out)
{
    out += tag;
    out += ' ';
    out += TextCodec::encodeWindows1252(text);
    out += "\r\n";
}

void MedlineWriter::appendRecord(const LiteratureRecord &record, QByteArray &out)
{
    appendLine("TI:", record[Field::Title], out);

    // "Smith, J.A., Jones, B." alternates surnames and initials between the ", ".
    m_text.resize(0);
    const QStringList parts = record[Field::Author].split(QStringLiteral(", "));
    // Goes in pairs, so a last part without a partner is not written; an empty author text gives
    // an "AU:" line without names.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (i > 0)
            m_text += QStringLiteral("; ");
        m_text += parts.at(i);
        m_text += u'-';
        m_text += QString(parts.at(i + 1)).remove(u'.');
    }
    appendLine("AU:", m_text, out);

    // The layout ends the journal at its first point, so abbreviations lose their points.
    m_text = QString(record[Field::Source]).remove(u'.').simplified();
    // This is now the first point of the line, so a reader finds the year right behind it.
    m_text += QStringLiteral(". ") + record[Field::Year] + QStringLiteral("; ") + record[Field::Issue] +
              QStringLiteral(": ") + record[Field::Page];
    appendLine("SO:", m_text, out);

    // A record without keywords gets no "MESH:" line.
    for (const QString &keyword : record[Field::Keywords].split(QStringLiteral("; "), Qt::SkipEmptyParts))
        appendLine("MESH:", keyword, out);
    appendLine("AB:", record[Field::Abstract], out);
    out += "\r\n";
}

} // namespace zitavo::bench
