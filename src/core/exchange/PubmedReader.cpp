/*
 * Collects one reference at a time from tagged lines. A tag's value waits in m_tag and m_value,
 * because later lines may continue it, until the next tag, a blank line or the end of the file
 * makes applyPending file it. The parts gather in members, and storeReference joins them into the
 * record, hands it to the sink and resets them.
 */
#include "exchange/PubmedReader.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

namespace zitavo {

namespace {
// "TI  - ", "PMID- ", "AB  -" (an empty value): four characters of letters, digits and blanks, then "-".
bool splitTag(const QString &line, QString &tag, QString &value)
{
    if (line.size() < 5 || line.at(4) != u'-')
        return false;
    // "PMID-12345": some programs leave out the blank after the hyphen.
    const QString t = line.left(4).trimmed();
    // Blanks may pad a tag only on its right: a leading one is refused here, one in the middle by
    // the loop below.
    if (t.isEmpty() || line.at(0) == u' ')
        return false;
    for (const QChar c : t)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    tag = t;
    value = line.mid(5).trimmed();
    return true;
}
} // namespace

PubmedReader::PubmedReader(RecordSink &sink) : ImportReader(sink) {}

void PubmedReader::addLine(const QString &line)
{
    if (line.trimmed().isEmpty()) {
        // A blank line closes the value: with m_tag empty, indented lines after it are dropped.
        applyPending();
        m_afterBlank = true;
        return;
    }
    if (line.startsWith(QStringLiteral("      "))) {
        if (!m_tag.isEmpty())
            m_value += u' ' + line.trimmed();
        return;
    }
    QString tag, value;
    if (!splitTag(line, tag, value))
        return;
    // Must come before a new reference begins, since the waiting value still belongs to the old
    // one.
    applyPending();
    if (tag == u"PMID") {
        // From the first PMID on, a blank line no longer splits references, so one inside a
        // reference does not cut it in two.
        m_fileHasPmids = true;
        beginReference();
    } else if (!m_inReference || (m_afterBlank && !m_fileHasPmids)) {
        beginReference();
    }
    m_afterBlank = false;
    m_tag = tag;
    m_value = value;
}

void PubmedReader::beginReference()
{
    storeReference();
    m_inReference = true;
}

void PubmedReader::applyPending()
{
    if (m_tag.isEmpty())
        return;
    const QString tag = m_tag;
    const QString value = m_value;
    // Cleared at once, so a second call without a new tag, as in finish after a blank line, adds
    // nothing twice.
    m_tag.clear();
    m_value.clear();
    auto append = [&value](QString &field) { field += (field.isEmpty() ? QString() : QStringLiteral(" ")) + value; };
    // Repeated titles and abstracts are joined with a blank. For the DOI the first LID or AID
    // value ending in "[doi]" wins, and those five characters are cut off: "10.1000/1 [doi]" gives
    // "10.1000/1".
    if (tag == u"TI")
        append(m_record[Field::Title]);
    else if (tag == u"AB")
        append(m_record[Field::Abstract]);
    else if (tag == u"AU")
        m_authors.append(PersonName::fromSurnameInitials(value));
    else if (tag == u"CN")
        m_authors.append(value);
    else if (tag == u"TA")
        m_ta = value;
    else if (tag == u"JT")
        m_jt = value;
    else if (tag == u"DP")
        m_record[Field::Year] = ReferenceParts::year(value);
    else if (tag == u"VI")
        m_volume = value;
    else if (tag == u"IP")
        m_number = value;
    else if (tag == u"PG")
        m_record[Field::Page] = value;
    else if (tag == u"MH" || tag == u"OT")
        m_keywords.append(value);
    else if (tag == u"PMID")
        m_pmid = value;
    else if ((tag == u"LID" || tag == u"AID") && m_doi.isEmpty() && value.endsWith(QStringLiteral("[doi]")))
        m_doi = value.chopped(5).trimmed();
}

void PubmedReader::storeReference()
{
    if (!m_inReference)
        return;
    m_record[Field::Author] = m_authors.join(QStringLiteral(", "));
    m_record[Field::Source] = m_ta.isEmpty() ? m_jt : m_ta;
    m_record[Field::Issue] = ReferenceParts::joinIssue(m_volume, m_number);
    m_record[Field::Keywords] = ReferenceParts::joinKeywords(m_keywords);
    StorageParts storage;
    storage.pmid = m_pmid;
    storage.doi = m_doi;
    m_record[Field::Storage] = storage.join();
    m_sink.addRecord(m_record);
    // Title, abstract, year and page are set only when their tag occurs, so old values would show
    // up in the next reference.
    m_record = LiteratureRecord();
    m_authors.clear();
    m_keywords.clear();
    m_ta.clear();
    m_jt.clear();
    m_volume.clear();
    m_number.clear();
    m_pmid.clear();
    m_doi.clear();
    m_inReference = false;
}

void PubmedReader::finish()
{
    applyPending();
    storeReference();
}

} // namespace zitavo
