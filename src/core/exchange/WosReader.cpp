#include "exchange/WosReader.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

namespace zitavo {

namespace {
// The tags whose values make the record, in the order of WosReader::Tag.
constexpr char kTags[WosReader::kTagCount][3] = {"AU", "AF", "CA", "TI", "SO", "PY", "VL", "IS", "BP",
                                                 "EP", "AR", "DE", "ID", "AB", "PM", "DI", "UT"};

// "AU Smith, JA", "ER": two capitals or a capital and a digit, then a blank or the line's end.
bool isTagged(QStringView line)
{
    if (line.size() < 2 || (line.size() > 2 && line.at(2) != u' '))
        return false;
    const QChar a = line.at(0);
    const QChar b = line.at(1);
    return a >= u'A' && a <= u'Z' && ((b >= u'A' && b <= u'Z') || (b >= u'0' && b <= u'9'));
}

bool is(QStringView line, const char *tag)
{
    return line.at(0) == QLatin1Char(tag[0]) && line.at(1) == QLatin1Char(tag[1]);
}
} // namespace

WosReader::WosReader(RecordSink &sink) : ImportReader(sink) {}

QString WosReader::joined(Tag tag) const
{
    return m_values[tag].join(u' ').simplified();
}

void WosReader::addLine(const QString &input)
{
    if (m_ended)
        return;
    QStringView line(input);
    if (line.startsWith(QChar(0xFEFF)))
        line = line.mid(1);
    if (line.startsWith(u"   ")) {
        const QStringView value = line.trimmed();
        if (m_last >= 0 && !value.isEmpty())
            m_values[m_last].append(value.toString());
        return;
    }
    if (!isTagged(line)) {
        m_last = -1;
        return;
    }
    if (is(line, "FN") || is(line, "VR")) {
        m_last = -1;
        return;
    }
    if (is(line, "ER") || is(line, "EF")) {
        storeReference();
        m_ended = is(line, "EF");
        return;
    }
    // Every reference begins with its publication type; tags outside references are not read.
    if (is(line, "PT")) {
        storeReference();
        m_inReference = true;
    }
    m_last = -1;
    if (!m_inReference)
        return;
    // Tags that give nothing to the record are passed over, their continuation lines with them.
    for (int i = 0; i < kTagCount; ++i)
        if (is(line, kTags[i])) {
            m_last = i;
            m_values[i].append(line.mid(3).trimmed().toString());
            break;
        }
}

void WosReader::storeReference()
{
    if (!m_inReference)
        return;
    LiteratureRecord r;
    QStringList names;
    const QStringList &authorLines = m_values[AU].isEmpty() ? m_values[AF] : m_values[AU];
    for (const QString &a : authorLines)
        if (!a.isEmpty())
            names.append(PersonName::fromAnyOrder(a));
    // Group authors stand whole.
    for (const QString &group : m_values[CA])
        if (!group.isEmpty())
            names.append(group);
    r[Field::Author] = names.join(QStringLiteral(", "));
    r[Field::Title] = joined(TI);
    r[Field::Source] = joined(SO);
    r[Field::Year] = ReferenceParts::year(joined(PY));
    r[Field::Issue] = ReferenceParts::joinIssue(joined(VL), joined(IS));
    const QString first = joined(BP);
    // Articles without pages carry an article number.
    r[Field::Page] = first.isEmpty() ? joined(AR) : ReferenceParts::joinPages(first, joined(EP));
    QStringList keywords = joined(DE).split(u';') + joined(ID).split(u';');
    r[Field::Keywords] = ReferenceParts::joinKeywords(keywords);
    r[Field::Abstract] = m_values[AB].join(u' ').trimmed();
    StorageParts storage;
    storage.pmid = joined(PM);
    storage.doi = StorageParts::bareDoi(joined(DI));
    // The accession number of the database ("WOS:000123456700001") is kept as the note.
    storage.note = joined(UT);
    r[Field::Storage] = storage.join();
    if (!r.hasNoText())
        m_sink.addRecord(r);
    for (QStringList &values : m_values)
        values.clear();
    m_last = -1;
    m_inReference = false;
}

void WosReader::finish()
{
    storeReference();
}

} // namespace zitavo
