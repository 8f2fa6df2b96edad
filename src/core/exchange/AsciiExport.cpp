/*
 * Turns a record into bare lines, whose order alone tells a reader which field each one holds.
 */
#include "exchange/AsciiExport.h"

namespace zitavo {

void AsciiExport::recordLines(const LiteratureRecord &record, QStringList &lines)
{
    for (const Field f : {Field::Title, Field::Author, Field::Source, Field::Issue, Field::Page, Field::Year,
                          Field::Abstract, Field::Keywords, Field::Storage})
        appendLines(lines, record[f]);
}

} // namespace zitavo
