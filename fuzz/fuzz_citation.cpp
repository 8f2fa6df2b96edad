// The citation formatter with arbitrary templates and fields. The input, cut at the unit
// separator 0x1F, is the template followed by the nine fields in the order of the table.
#include "FuzzSupport.h"

#include "output/CitationFormatter.h"

#include <algorithm>

using namespace zitavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArrayView> parts = fuzz::partsOf(fuzz::bytesOf(data, size), 1 + kFieldCount);
    const QString templ = TextCodec::decode(parts.first());
    LiteratureRecord record;
    for (int i = 1; i < parts.size(); ++i)
        record.fields[size_t(i - 1)] = TextCodec::decode(parts.at(i));

    const QString citation = CitationFormatter::formatCitation(templ, record);
    // Each "[" gives at most one value: a field, or the authors with a joiner or " et al.".
    qsizetype longest = 0;
    for (const QString &field : record.fields)
        longest = std::max(longest, field.size());
    FUZZ_CHECK(citation.size() <= templ.size() + templ.count(u'[') * (longest + 8));

    const QString &authors = record[Field::Author];
    CitationFormatter::surnameList(authors);
    CitationFormatter::joinBeforeLast(authors, u" & ");
    CitationFormatter::shortList(authors, u" and ");
    CitationFormatter::fullListJoined(authors, u" & ");
    return 0;
}
