#include "EndNoteXmlReader.h"

#include "ExchangeMessages.h"
#include "base/UserPort.h"
#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

#include <QXmlStreamReader>

namespace zitavo {

namespace {
const QString kEndTag = QStringLiteral("</record>");

// "<record>" or "<record ...>", not "<records>".
qsizetype findRecordStart(const QString &text, qsizetype from)
{
    for (qsizetype at = text.indexOf(QLatin1String("<record"), from); at >= 0;
         at = text.indexOf(QLatin1String("<record"), at + 1)) {
        if (at + 7 >= text.size())
            return -2; // the tag may go on in the next line
        const QChar next = text.at(at + 7);
        if (next == u'>' || next.isSpace())
            return at;
    }
    return -1;
}
} // namespace

EndNoteXmlReader::EndNoteXmlReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages)
{
}

void EndNoteXmlReader::addLine(const QString &line)
{
    ++m_lineNumber;
    if (!m_buffer.isEmpty())
        m_buffer += u'\n';
    m_buffer += line;
    scan();
}

void EndNoteXmlReader::scan()
{
    for (;;) {
        if (!m_inRecord) {
            const qsizetype start = findRecordStart(m_buffer, 0);
            if (start < 0) {
                // Only what could be the beginning of a start tag is kept.
                m_buffer = start == -2 ? m_buffer.right(8) : m_buffer.right(6);
                return;
            }
            m_buffer.remove(0, start);
            m_inRecord = true;
            m_searchFrom = 0;
            m_recordLine = m_lineNumber;
        }
        const qsizetype end = m_buffer.indexOf(kEndTag, m_searchFrom);
        if (end < 0) {
            m_searchFrom = qMax<qsizetype>(0, m_buffer.size() - kEndTag.size());
            return;
        }
        LiteratureRecord record;
        if (!parseRecord(m_buffer.left(end + kEndTag.size()), record))
            m_messages.message(ExchangeMessages::endNoteRecordSkipped.arg(m_recordLine), ExchangeMessages::programTitle,
                               Buttons::Ok);
        else if (!record.hasNoText())
            m_sink.addRecord(record);
        m_buffer.remove(0, end + kEndTag.size());
        m_inRecord = false;
    }
}

void EndNoteXmlReader::finish()
{
    if (m_inRecord)
        m_messages.message(ExchangeMessages::endNoteRecordSkipped.arg(m_recordLine), ExchangeMessages::programTitle,
                           Buttons::Ok);
    m_buffer.clear();
    m_inRecord = false;
}

bool EndNoteXmlReader::parseRecord(const QString &xml, LiteratureRecord &record)
{
    QXmlStreamReader reader(xml);
    QStringList path;
    QString *target = nullptr;
    qsizetype targetDepth = 0;
    QString text;
    QStringList authors, editors, keywords, urls, notes;
    QString title, secondary, fullTitle, abbreviation, year, volume, number, pages, abstract, doi, note, accession;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            const QString parent = path.isEmpty() ? QString() : path.last();
            path.append(name);
            if (target)
                continue;
            text.clear();
            targetDepth = path.size();
            if (name == u"author" || name == u"keyword" || name == u"url")
                target = &text;
            else if (parent == u"titles" && name == u"title")
                target = &title;
            else if (parent == u"titles" && name == u"secondary-title")
                target = &secondary;
            else if (parent == u"periodical" && name == u"full-title")
                target = &fullTitle;
            else if (parent == u"periodical" && name == u"abbr-1")
                target = &abbreviation;
            else if (parent == u"dates" && name == u"year")
                target = &year;
            else if (parent == u"record" && name == u"volume")
                target = &volume;
            else if (parent == u"record" && name == u"number")
                target = &number;
            else if (parent == u"record" && name == u"pages")
                target = &pages;
            else if (parent == u"record" && name == u"abstract")
                target = &abstract;
            else if (parent == u"record" && name == u"electronic-resource-num")
                target = &doi;
            else if (parent == u"record" && name == u"notes")
                target = &note;
            else if (parent == u"record" && name == u"accession-num")
                target = &accession;
        } else if (reader.isCharacters()) {
            if (target)
                *target += reader.text();
        } else if (reader.isEndElement()) {
            if (target && path.size() == targetDepth) {
                if (target == &text) {
                    const QString value = text.simplified();
                    const QString parent = path.value(path.size() - 2);
                    if (path.last() == u"keyword")
                        keywords.append(text);
                    else if (path.last() == u"url")
                        urls.append(value);
                    else if (parent == u"authors")
                        authors.append(value);
                    else if (parent == u"secondary-authors")
                        editors.append(value);
                }
                target = nullptr;
            }
            if (!path.isEmpty())
                path.removeLast();
        }
    }
    if (reader.hasError())
        return false;
    QStringList names;
    for (const QString &a : authors.isEmpty() ? editors : authors)
        if (!a.isEmpty())
            names.append(PersonName::fromAnyOrder(a));
    record[Field::Author] = names.join(QStringLiteral(", "));
    record[Field::Title] = title.simplified();
    record[Field::Source] = (!secondary.trimmed().isEmpty()   ? secondary
                             : !fullTitle.trimmed().isEmpty() ? fullTitle
                                                              : abbreviation)
                                .simplified();
    record[Field::Year] = ReferenceParts::year(year);
    record[Field::Issue] = ReferenceParts::joinIssue(volume.simplified(), number.simplified());
    record[Field::Page] = pages.simplified();
    // One keyword element may hold several, a line each.
    QStringList keywordList;
    for (QString k : std::as_const(keywords))
        keywordList += k.replace(u'\n', u';').replace(u'\r', u';').split(u';');
    record[Field::Keywords] = ReferenceParts::joinKeywords(keywordList);
    record[Field::Abstract] = abstract.trimmed();
    StorageParts storage;
    QStringList notePieces;
    storage.addAccession(accession, notePieces);
    storage.doi = StorageParts::bareDoi(doi);
    storage.url = urls.value(0);
    if (!note.trimmed().isEmpty())
        notePieces.append(note.simplified());
    storage.note = notePieces.join(QStringLiteral("; "));
    record[Field::Storage] = storage.join();
    return true;
}

} // namespace zitavo
