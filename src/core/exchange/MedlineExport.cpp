#include "MedlineExport.h"

#include "MedlineConversion.h"

namespace zitavo {

void MedlineExport::recordLines(const LiteratureRecord &record, QStringList &lines)
{
    appendLines(lines, QStringLiteral("TI: ") + record[Field::Title]);
    appendLines(lines, QStringLiteral("AU: ") + ExportMedlineAuthors(record[Field::Author]));
    appendLines(lines, QStringLiteral("SO: ") + ExportMedlineSource(record[Field::Source]) + QStringLiteral(". ") +
                           record[Field::Year] + QStringLiteral("; ") + record[Field::Issue] + QStringLiteral(": ") +
                           record[Field::Page]);
    appendLines(lines, QStringLiteral("PY: ") + record[Field::Year]);
    appendLines(lines, QStringLiteral("MESH: ") + record[Field::Keywords]);
    appendLines(lines, QStringLiteral("AB: ") + record[Field::Abstract]);
}

} // namespace zitavo
