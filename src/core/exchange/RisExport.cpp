/*
 * Writes a record as a run of tagged lines in a fixed order, between an opening and a closing line
 * that are always there. Combined fields are first taken apart by the library helpers, and the
 * parts pass through one local function that leaves out empty values.
 */
#include "exchange/RisExport.h"

#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

namespace zitavo {

void RisExport::recordLines(const LiteratureRecord &record, QStringList &lines)
{
    auto add = [&lines](const char *tag, const QString &value) {
        const QString v = ReferenceParts::oneLine(value).trimmed();
        if (!v.isEmpty())
            lines.append(QLatin1String(tag) + QStringLiteral("  - ") + v);
    };
    lines.append(QStringLiteral("TY  - JOUR"));
    // Surname "Smith" with initials "J.A." gives "AU  - Smith, J.A."; a name without initials is
    // written without the comma.
    for (const PersonName::Parts &p : PersonName::split(ReferenceParts::oneLine(record[Field::Author])))
        add("AU", p.initials.isEmpty() ? p.surname : p.surname + QStringLiteral(", ") + p.initials);
    add("TI", record[Field::Title]);
    add("JO", record[Field::Source]);
    add("PY", record[Field::Year]);
    QString volume, number, first, last;
    ReferenceParts::splitIssue(record[Field::Issue], volume, number);
    add("VL", volume);
    add("IS", number);
    ReferenceParts::splitPages(record[Field::Page], first, last);
    add("SP", first);
    add("EP", ReferenceParts::fullLastPage(first, last));
    for (const QString &k : ReferenceParts::splitKeywords(ReferenceParts::oneLine(record[Field::Keywords])))
        add("KW", k);
    add("AB", record[Field::Abstract]);
    const StorageParts storage = StorageParts::parse(ReferenceParts::oneLine(record[Field::Storage]));
    add("AN", storage.pmid);
    add("DO", storage.doi);
    add("UR", storage.url);
    add("N1", storage.note);
    // Appended directly, as add would drop a tag without a value; the empty line after it sets
    // references apart.
    lines.append(QStringLiteral("ER  - "));
    lines.append(QString());
}

} // namespace zitavo
