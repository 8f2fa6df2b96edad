#include "exchange/RisReader.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

namespace zitavo {

namespace {
// "AU  - Smith, J.", "ER  -": two letters or digits, two blanks, a hyphen, then a blank and the value.
bool splitTag(const QString &line, QString &tag, QString &value)
{
    if (line.size() < 5 || line.at(2) != u' ' || line.at(3) != u' ' || line.at(4) != u'-')
        return false;
    for (int i = 0; i < 2; ++i) {
        const QChar c = line.at(i);
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    tag = line.left(2);
    value = line.mid(5).trimmed();
    return true;
}
} // namespace

RisReader::RisReader(RecordSink &sink) : ImportReader(sink) {}

QString RisReader::first(std::initializer_list<const char *> tags) const
{
    for (const char *tag : tags) {
        const QStringList values = m_values.value(QLatin1String(tag));
        for (const QString &v : values)
            if (!v.isEmpty())
                return v;
    }
    return QString();
}

void RisReader::addLine(const QString &input)
{
    // Some programs put a byte-order mark or blanks before the first tag.
    QString line = input;
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    QString tag, value;
    if (!splitTag(line, tag, value)) {
        if (m_inReference && !m_lastTag.isEmpty() && !line.trimmed().isEmpty()) {
            QString &last = m_values[m_lastTag].last();
            last += (last.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
        }
        return;
    }
    if (tag == u"TY") {
        // A new reference before the end of the last one: the last one is complete.
        storeReference();
        m_inReference = true;
    }
    if (!m_inReference)
        return;
    if (tag == u"ER") {
        storeReference();
        return;
    }
    m_values[tag].append(value);
    m_lastTag = tag;
}

void RisReader::storeReference()
{
    if (!m_inReference)
        return;
    LiteratureRecord r;
    r[Field::Title] = first({"TI", "T1", "ST"});
    QStringList authorLines = m_values.value("AU") + m_values.value("A1");
    if (authorLines.isEmpty())
        authorLines = m_values.value("A2");
    QStringList authors;
    for (const QString &a : std::as_const(authorLines))
        if (!a.isEmpty())
            authors.append(PersonName::fromAnyOrder(a));
    r[Field::Author] = authors.join(QStringLiteral(", "));
    r[Field::Source] = first({"JO", "JA", "T2", "JF"});
    r[Field::Year] = ReferenceParts::year(first({"PY", "Y1", "DA"}));
    r[Field::Issue] = ReferenceParts::joinIssue(first({"VL", "VO"}), first({"IS"}));
    r[Field::Page] = ReferenceParts::joinPages(first({"SP"}), first({"EP"}));
    r[Field::Keywords] = ReferenceParts::joinKeywords(m_values.value("KW"));
    r[Field::Abstract] = first({"AB", "N2"});
    StorageParts storage;
    QStringList notes;
    // An accession number of digits is a PubMed number; others are kept in the note.
    for (const QString &an : m_values.value("AN"))
        storage.addAccession(an, notes);
    storage.doi = StorageParts::bareDoi(first({"DO"}));
    storage.url = first({"UR", "L1", "L2", "L3", "L4"});
    for (const QString &n : m_values.value("N1"))
        if (!n.isEmpty())
            notes.append(n);
    storage.note = notes.join(QStringLiteral("; "));
    r[Field::Storage] = storage.join();
    // A lone "TY" line, or a reference of tags this program does not keep, gives no record.
    if (!r.hasNoText())
        m_sink.addRecord(r);
    m_values.clear();
    m_lastTag.clear();
    m_inReference = false;
}

void RisReader::finish()
{
    storeReference();
}

} // namespace zitavo
