#include "exchange/MedlineExport.h"

#include "exchange/MedlineConversion.h"

namespace zitavo {

void MedlineExport::recordLines(const LiteratureRecord &record, QStringList &lines)
{
    appendLines(lines, QStringLiteral("TI: ") + record[Field::Title]);
    appendLines(lines, QStringLiteral("AU: ") + exportMedlineAuthors(record[Field::Author]));
    appendLines(lines, QStringLiteral("SO: ") + exportMedlineSource(record[Field::Source]) + QStringLiteral(". ") +
                           record[Field::Year] + QStringLiteral("; ") + record[Field::Issue] + QStringLiteral(": ") +
                           record[Field::Page]);
    appendLines(lines, QStringLiteral("PY: ") + record[Field::Year]);
    appendLines(lines, QStringLiteral("MESH: ") + record[Field::Keywords]);
    appendLines(lines, QStringLiteral("AB: ") + record[Field::Abstract]);
}

} // namespace zitavo
