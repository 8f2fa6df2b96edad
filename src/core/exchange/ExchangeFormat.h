#pragma once

#include "base/UserPort.h"

#include <QString>

namespace zitavo {

enum class ImportFormat {
    Ascii,
    FieldFormat,
    Medline,
    BiologicalAbstracts,
    Medlars,
    Www,
    PubMed,
    Ris,
    BibTex,
    CslJson,
    EndNoteXml,
    WebOfScience
};
enum class ExportFormat { Ascii, MedlineLike, Ris, BibTex, CslJson };

// The formats by name (as the batch tool spells them) and the file dialogs of their commands.
class ExchangeFormat {
public:
    // Names: ascii, fields, medline, ba, medlars, www, pubmed, ris, bibtex, csljson, endnote, wos.
    static bool importFormatFromName(const QString &name, ImportFormat &format);
    // Names: ascii, medline, ris, bibtex, csljson.
    static bool exportFormatFromName(const QString &name, ExportFormat &format);
    static QString name(ImportFormat format);
    static QString name(ExportFormat format);
    // The formats of many references, whose files must hold at least one: an import that finds
    // none says so ("No RIS reference was found in FILE.") and stores nothing.
    static bool needsReferences(ImportFormat format);
    // The name that message uses ("RIS", "BibTeX", "CSL-JSON"...).
    static QString displayName(ImportFormat format);
    // The names of import and export formats, as a usage text lists them.
    static QString importNames();
    static QString exportNames();

    static FileDialogRequest importDialog(ImportFormat format);
    // Export dialogs accept the name of a file that does not exist yet; an existing file is
    // replaced without a question.
    static FileDialogRequest exportDialog(ExportFormat format);
    // True for the formats whose import ends with the note to refresh the registers.
    static bool asksRegisterRefresh(ImportFormat format) { return format != ImportFormat::Ascii; }
};

} // namespace zitavo
