#pragma once

#include "library/LiteratureRecord.h"
#include "styles/CslItem.h"

#include <QJsonObject>

namespace zitavo {

// A reference as a CSL-JSON item and back: the one mapping shared by the journal styles and the
// CSL-JSON import and export. Authors become family and given parts (particles and suffixes in
// their own parts, bodies as literals), "39(10)" volume and issue, the Storage identifiers PMID,
// DOI and URL and the note their own variables.
QJsonObject recordToCslJson(const LiteratureRecord &record);
// The same item built directly, without the JSON in between: equal to CslItem(recordToCslJson()).
CslItem recordToCslItem(const LiteratureRecord &record);
// The reverse; the record number is left unassigned. Unknown variables are ignored.
LiteratureRecord recordFromCslJson(const QJsonObject &item);

// One author of the record's Author text as a CSL name object, and back to "Last, F.M.".
QJsonObject cslNameFromPerson(const QString &surname, const QString &initials);
// Its parts, before the processor's own reading of name parts.
CslName cslNamePartsFromPerson(const QString &surname, const QString &initials);
QString personFromCslName(const QJsonObject &name);

} // namespace zitavo
