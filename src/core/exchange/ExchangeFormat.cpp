/*
 * Holds the fixed facts about each import and export format: its short name, its display name and
 * its file dialog. Two tables pair the formats with short names, and the lookups in both
 * directions and the name lists all read from them. Display names and dialogs come from switches
 * over the format instead, so a new format has to be entered in the table and in the switches that
 * concern it. Nothing here keeps state between calls.
 */
#include "exchange/ExchangeFormat.h"

#include "exchange/ExchangeMessages.h"

#include <QStringList>

#include <array>
#include <utility>

namespace zitavo {

namespace M = ExchangeMessages;

namespace {
// The row order is the order importNames() lists. The size is written out and must grow with each
// row: too many rows do not compile, but too few do, and leave an entry with a null name at the
// end.
const std::array<std::pair<ImportFormat, const char *>, 12> kImportNames{{
    {ImportFormat::Ascii, "ascii"},
    {ImportFormat::FieldFormat, "fields"},
    {ImportFormat::Medline, "medline"},
    {ImportFormat::BiologicalAbstracts, "ba"},
    {ImportFormat::Medlars, "medlars"},
    {ImportFormat::Www, "www"},
    {ImportFormat::PubMed, "pubmed"},
    {ImportFormat::Ris, "ris"},
    {ImportFormat::BibTex, "bibtex"},
    {ImportFormat::CslJson, "csljson"},
    {ImportFormat::EndNoteXml, "endnote"},
    {ImportFormat::WebOfScience, "wos"},
}};
// Names may occur in both tables, "ris" for one, since import and export names are looked up
// separately.
const std::array<std::pair<ExportFormat, const char *>, 5> kExportNames{{
    {ExportFormat::Ascii, "ascii"},
    {ExportFormat::MedlineLike, "medline"},
    {ExportFormat::Ris, "ris"},
    {ExportFormat::BibTex, "bibtex"},
    {ExportFormat::CslJson, "csljson"},
}};

FileDialogRequest request(const QString &title, const QString &filter, int index, FileDialogRequest::Mode mode,
                          const QString &fileName = QString())
{
    FileDialogRequest r;
    r.title = title;
    r.filter = filter;
    r.filterIndex = index;
    r.fileName = fileName;
    r.mode = mode;
    return r;
}
} // namespace

// The match is exact, so "ris" is found and "RIS" is not. On false, format is left as the caller
// set it.
bool ExchangeFormat::importFormatFromName(const QString &name, ImportFormat &format)
{
    for (const auto &[f, n] : kImportNames)
        if (name == QLatin1String(n)) {
            format = f;
            return true;
        }
    return false;
}

// Works like importFormatFromName() on the export table; "pubmed" is an import name only and gives
// false here.
bool ExchangeFormat::exportFormatFromName(const QString &name, ExportFormat &format)
{
    for (const auto &[f, n] : kExportNames)
        if (name == QLatin1String(n)) {
            format = f;
            return true;
        }
    return false;
}

// The reverse lookup: Ris gives "ris". A format without a row gives an empty string.
QString ExchangeFormat::name(ImportFormat format)
{
    for (const auto &[f, n] : kImportNames)
        if (f == format)
            return QLatin1String(n);
    return QString();
}

QString ExchangeFormat::name(ExportFormat format)
{
    for (const auto &[f, n] : kExportNames)
        if (f == format)
            return QLatin1String(n);
    return QString();
}

// Depends on displayName() alone: true for the six formats named there, false for the rest. Giving
// another format a display name therefore changes this answer as well.
bool ExchangeFormat::needsReferences(ImportFormat format)
{
    return !displayName(format).isEmpty();
}

QString ExchangeFormat::displayName(ImportFormat format)
{
    switch (format) {
    case ImportFormat::PubMed:
        return QStringLiteral("PubMed");
    case ImportFormat::Ris:
        return QStringLiteral("RIS");
    case ImportFormat::BibTex:
        return QStringLiteral("BibTeX");
    case ImportFormat::CslJson:
        return QStringLiteral("CSL-JSON");
    case ImportFormat::EndNoteXml:
        return QStringLiteral("EndNote XML");
    case ImportFormat::WebOfScience:
        return QStringLiteral("Web of Science");
    // The formats without a display name, such as Ascii and Medline, end here; needsReferences()
    // relies on the string being empty.
    default:
        return QString();
    }
}

// Gives the short names that importFormatFromName() accepts, in table order: "ascii, fields,
// medline" and so on.
QString ExchangeFormat::importNames()
{
    QStringList names;
    for (const auto &entry : kImportNames)
        names.append(QLatin1String(entry.second));
    return names.join(QStringLiteral(", "));
}

QString ExchangeFormat::exportNames()
{
    QStringList names;
    for (const auto &entry : kExportNames)
        names.append(QLatin1String(entry.second));
    return names.join(QStringLiteral(", "));
}

FileDialogRequest ExchangeFormat::importDialog(ImportFormat format)
{
    const auto open = FileDialogRequest::Mode::Open;
    // There is no default on purpose of the check it allows: compilers can then warn when an
    // enumerator has no case. A value outside the enumeration gets the empty request below.
    switch (format) {
    case ImportFormat::Ascii:
        return request(M::asciiImportTitle, M::asciiImportFilter, 2, open);
    case ImportFormat::FieldFormat:
        return request(M::fieldImportTitle, M::fieldImportFilter, 1, open);
    case ImportFormat::Medline:
        return request(M::medlineImportTitle, M::medlineImportFilter, 1, open);
    case ImportFormat::BiologicalAbstracts:
        return request(M::baImportTitle, M::baImportFilter, 1, open);
    case ImportFormat::Medlars:
        return request(M::medlarsImportTitle, M::medlarsImportFilter, 1, open);
    case ImportFormat::Www:
        return request(M::wwwImportTitle, M::wwwImportFilter, 1, open);
    case ImportFormat::PubMed:
        return request(M::pubmedImportTitle, M::pubmedImportFilter, 1, open);
    case ImportFormat::Ris:
        // The RIS, BibTeX and CSL-JSON filters are shared with exportDialog(), so a change to one
        // shows in both dialogs.
        return request(M::risImportTitle, M::risFilter, 1, open);
    case ImportFormat::BibTex:
        return request(M::bibtexImportTitle, M::bibtexFilter, 1, open);
    case ImportFormat::CslJson:
        return request(M::cslJsonImportTitle, M::cslJsonFilter, 1, open);
    case ImportFormat::EndNoteXml:
        return request(M::endNoteImportTitle, M::endNoteFilter, 1, open);
    case ImportFormat::WebOfScience:
        return request(M::wosImportTitle, M::wosFilter, 1, open);
    }
    return FileDialogRequest();
}

// The counterpart of importDialog() for saving, with the same empty request for a value that has
// no case.
FileDialogRequest ExchangeFormat::exportDialog(ExportFormat format)
{
    const auto save = FileDialogRequest::Mode::Save;
    switch (format) {
    case ExportFormat::Ascii:
        return request(M::asciiExportTitle, M::asciiExportFilter, 2, save);
    case ExportFormat::MedlineLike:
        // The only request that brings a file name; the others leave it empty through the default
        // argument of request().
        return request(M::medlineExportTitle, M::medlineExportFilter, 2, save, M::medlineExportFileName);
    case ExportFormat::Ris:
        return request(M::risExportTitle, M::risFilter, 1, save);
    case ExportFormat::BibTex:
        return request(M::bibtexExportTitle, M::bibtexFilter, 1, save);
    case ExportFormat::CslJson:
        return request(M::cslJsonExportTitle, M::cslJsonFilter, 1, save);
    }
    return FileDialogRequest();
}

} // namespace zitavo
