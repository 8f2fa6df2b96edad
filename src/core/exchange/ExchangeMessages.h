/*
 * Keeps the wording of imports and exports in one place: message texts, message titles, and the
 * titles and filters of file dialogs. Most are finished texts, while those with %1 or %2 are
 * patterns that the code showing them completes with QString::arg, as FileImport::run and
 * FileExport::run do. Being inline, each constant is one object shared by every source file that
 * includes the header.
 */
#pragma once

#include "base/ProgramTitle.h"

#include <QString>

namespace zitavo::ExchangeMessages {

// The words of the importers and exporters: message texts, titles, file dialogs.
// The info line after an import: "123 records imported."
inline QString recordsImported(qint64 count)
{
    // Only exactly one takes the singular, so an empty import reads "0 records imported." The
    // plain %1 puts in the digits without group separators: 12345 gives "12345 records imported."
    return count == 1 ? QStringLiteral("1 record imported.") : QStringLiteral("%1 records imported.").arg(count);
}
// FieldFormatReader shows this once for each failed step of a source split, so a single line of a
// file can bring it up several times.
inline const QString uploadError = QStringLiteral("An error occured while uploading");
// FileImport::run shows this at the end of a completed import in every format but ASCII.
inline const QString refreshRegisters = QStringLiteral("You should refresh the keyword- and source-register.");
inline const QString notMedlars = QStringLiteral("Sorry, this is not a MEDLARS-Format");
inline const QString notHtm = QStringLiteral("Sorry, this is not a *.htm-Format");
// Used when reading an ASCII import breaks off. The other formats show cannotRead instead, which
// also gives the reason.
inline const QString readError = QStringLiteral("An error occurred while reading");
inline const QString readErrorTitle = QStringLiteral("Oh my god!");
// Shown before the file is opened, so the user can complete the mapping and start again with
// nothing half imported.
inline const QString emptyMapping =
    QStringLiteral("Nothing to import: choose from the list what the lines of a reference hold, "
                   "then press \"Import !\".");
// %1: the path and the reason.
inline const QString cannotOpen = QStringLiteral("The file could not be opened; nothing was imported.\n%1");
// %1 takes the error text of the line reader. The wording differs from cannotOpen because records
// handed over before the failure are not taken back.
inline const QString cannotRead =
    QStringLiteral("The file could not be read to its end; the references read before the failure were kept.\n%1");
// Serves both a failed open and a failed commit of the export file. %1 takes the error text of the
// file writer.
inline const QString cannotWrite = QStringLiteral("The file could not be written; nothing was exported.\n%1");
// Title for failures of the file or its encoding. Hints such as emptyMapping and refreshRegisters
// appear under the program title instead.
inline const QString errorTitle = QStringLiteral("Error");
// %1: the line number where the broken entry began.
inline const QString bibtexEntrySkipped =
    QStringLiteral("The BibTeX entry that begins in line %1 is broken and was skipped.");
// %1: the format ("RIS"), %2: the file.
inline const QString noReference = QStringLiteral("No %1 reference was found in %2.");
// %1: the line number where the broken item began.
inline const QString cslJsonItemSkipped =
    QStringLiteral("The CSL-JSON item that begins in line %1 is broken and was skipped.");
// %1: the line number where the broken record began.
inline const QString endNoteRecordSkipped =
    QStringLiteral("The EndNote record that begins in line %1 is broken and was skipped.");
// %1: the encoding name as given.
inline const QString unknownEncoding = QStringLiteral("The encoding \"%1\" is not known; nothing was imported.");

// Line mapping of the ASCII import.
inline const QString emptyLineEntry = QStringLiteral("Empty Line");
inline const QString mappingMarker = QStringLiteral("---?\?\?--->");
// %1: the entry, %2: "Empty Line".
inline const QString badMappingEntry = QStringLiteral(
    "\"%1\" cannot be a line of the mapping: it is not one of the nine fields or \"%2\", or it was chosen too often.");

// File dialogs of the imports.
inline const QString asciiImportTitle = QStringLiteral("Importing ASCII-File");
// A filter is a row of label and pattern pairs, all parted by bars. This one holds two pairs: "All
// Files (*.*)" with *.* and "ASCII Files (*.txt)" with *.txt. A missing bar would shift every
// later label and pattern.
inline const QString asciiImportFilter = QStringLiteral("All Files (*.*)|*.*|ASCII Files (*.txt)|*.txt");
inline const QString fieldImportTitle = QStringLiteral("Importing Field-Format");
inline const QString fieldImportFilter = QStringLiteral("Field-Format *.txt|*.txt");
inline const QString medlineImportTitle = QStringLiteral("Importing MEDLINE-Format");
inline const QString medlineImportFilter = QStringLiteral("MEDLINE *.txt|*.txt");
inline const QString baImportTitle = QStringLiteral("Importing Biological Abstracts");
inline const QString baImportFilter = QStringLiteral("BA *.txt|*.txt");
inline const QString medlarsImportTitle = QStringLiteral("Importing MEDLARS-Format");
inline const QString medlarsImportFilter = QStringLiteral("MEDLARS *.txt|*.txt");
inline const QString wwwImportTitle = QStringLiteral("Importing WWW-File");
inline const QString wwwImportFilter = QStringLiteral("WWW-Files *.htm|*.htm");
inline const QString pubmedImportTitle = QStringLiteral("Importing PubMed MEDLINE-Format");
// A semicolon joins patterns within one entry, so the first entry lists *.nbib and *.txt files
// together.
inline const QString pubmedImportFilter =
    QStringLiteral("PubMed MEDLINE (*.nbib *.txt)|*.nbib;*.txt|All Files (*.*)|*.*");
inline const QString risImportTitle = QStringLiteral("Importing RIS-Format");
// RIS, BibTeX and CSL-JSON have one filter each here, with no separate one among the export texts,
// so a change affects every dialog that uses it.
inline const QString risFilter = QStringLiteral("RIS Files (*.ris)|*.ris|All Files (*.*)|*.*");
inline const QString bibtexImportTitle = QStringLiteral("Importing BibTeX-Format");
inline const QString bibtexFilter = QStringLiteral("BibTeX Files (*.bib)|*.bib|All Files (*.*)|*.*");
inline const QString cslJsonImportTitle = QStringLiteral("Importing CSL-JSON");
inline const QString cslJsonFilter = QStringLiteral("CSL-JSON Files (*.json)|*.json|All Files (*.*)|*.*");
inline const QString endNoteImportTitle = QStringLiteral("Importing EndNote XML");
inline const QString endNoteFilter = QStringLiteral("EndNote XML Files (*.xml)|*.xml|All Files (*.*)|*.*");
inline const QString wosImportTitle = QStringLiteral("Importing Web of Science");
inline const QString wosFilter = QStringLiteral("Web of Science Files (*.txt)|*.txt|All Files (*.*)|*.*");

// File dialogs of the exports.
inline const QString asciiExportTitle = QStringLiteral("Export ASCII-Text");
inline const QString asciiExportFilter = QStringLiteral("All Files (*.*)|*.*|Library Database (*.txt)|*.txt");
inline const QString medlineExportTitle = QStringLiteral("Export Medline-Format");
inline const QString medlineExportFilter = QStringLiteral("All Files (*.*)|*.*|Library Database (*.doc)|*.doc");
// The extension agrees with the *.doc entry of medlineExportFilter; change the two together.
inline const QString medlineExportFileName = QStringLiteral("download.doc");
inline const QString risExportTitle = QStringLiteral("Export RIS-Format");
inline const QString bibtexExportTitle = QStringLiteral("Export BibTeX-Format");
inline const QString cslJsonExportTitle = QStringLiteral("Export CSL-JSON");

} // namespace zitavo::ExchangeMessages
