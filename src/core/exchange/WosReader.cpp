#include "WosReader.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

namespace zitavo {

namespace {
// "AU Smith, JA", "ER": two capitals or a capital and a digit, then a blank or the line's end.
bool splitTag(const QString &line, QString &tag, QString &value)
{
    if (line.size() < 2 || (line.size() > 2 && line.at(2) != u' '))
        return false;
    const QChar a = line.at(0);
    const QChar b = line.at(1);
    if (!(a >= u'A' && a <= u'Z') || !((b >= u'A' && b <= u'Z') || (b >= u'0' && b <= u'9')))
        return false;
    tag = line.left(2);
    value = line.mid(3).trimmed();
    return true;
}
} // namespace

WosReader::WosReader(RecordSink &sink) : ImportReader(sink) {}

QString WosReader::joined(const char *tag) const
{
    return m_values.value(QLatin1String(tag)).join(u' ').simplified();
}

void WosReader::addLine(const QString &input)
{
    if (m_ended)
        return;
    QString line = input;
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    if (line.startsWith(QStringLiteral("   "))) {
        if (!m_lastTag.isEmpty() && !line.trimmed().isEmpty())
            m_values[m_lastTag].append(line.trimmed());
        return;
    }
    QString tag, value;
    if (!splitTag(line, tag, value)) {
        m_lastTag.clear();
        return;
    }
    if (tag == u"FN" || tag == u"VR") {
        m_lastTag.clear();
        return;
    }
    if (tag == u"ER" || tag == u"EF") {
        storeReference();
        m_ended = tag == u"EF";
        return;
    }
    // Every reference begins with its publication type; tags outside references are not read.
    if (tag == u"PT") {
        storeReference();
        m_inReference = true;
    }
    if (!m_inReference) {
        m_lastTag.clear();
        return;
    }
    m_values[tag].append(value);
    m_lastTag = tag;
}

void WosReader::storeReference()
{
    if (!m_inReference)
        return;
    LiteratureRecord r;
    QStringList names;
    QStringList authorLines = m_values.value("AU");
    if (authorLines.isEmpty())
        authorLines = m_values.value("AF");
    for (const QString &a : std::as_const(authorLines))
        if (!a.isEmpty())
            names.append(PersonName::fromAnyOrder(a));
    // Group authors stand whole.
    for (const QString &group : m_values.value("CA"))
        if (!group.isEmpty())
            names.append(group);
    r[Field::Author] = names.join(QStringLiteral(", "));
    r[Field::Title] = joined("TI");
    r[Field::Source] = joined("SO");
    r[Field::Year] = ReferenceParts::year(joined("PY"));
    r[Field::Issue] = ReferenceParts::joinIssue(joined("VL"), joined("IS"));
    const QString first = joined("BP");
    // Articles without pages carry an article number.
    r[Field::Page] = first.isEmpty() ? joined("AR") : ReferenceParts::joinPages(first, joined("EP"));
    QStringList keywords = joined("DE").split(u';') + joined("ID").split(u';');
    r[Field::Keywords] = ReferenceParts::joinKeywords(keywords);
    r[Field::Abstract] = m_values.value("AB").join(u' ').trimmed();
    StorageParts storage;
    storage.pmid = joined("PM");
    storage.doi = StorageParts::bareDoi(joined("DI"));
    // The accession number of the database ("WOS:000123456700001") is kept as the note.
    storage.note = joined("UT");
    r[Field::Storage] = storage.join();
    if (!r.hasNoText())
        m_sink.addRecord(r);
    m_values.clear();
    m_lastTag.clear();
    m_inReference = false;
}

void WosReader::finish()
{
    storeReference();
}

} // namespace zitavo
