#pragma once

#include "base/UserPort.h"

#include <QString>

namespace zitavo {

enum class ImportFormat { Ascii, FieldFormat, Medline, BiologicalAbstracts, Medlars, Www, PubMed, Ris, BibTex };
enum class ExportFormat { Ascii, MedlineLike, Ris, BibTex };

// The formats by name (as the batch tool spells them) and the file dialogs of their commands.
class ExchangeFormat {
public:
    // Names: ascii, fields, medline, ba, medlars, www, pubmed, ris, bibtex.
    static bool importFormatFromName(const QString &name, ImportFormat &format);
    // Names: ascii, medline, ris, bibtex.
    static bool exportFormatFromName(const QString &name, ExportFormat &format);
    static QString name(ImportFormat format);
    static QString name(ExportFormat format);

    static FileDialogRequest importDialog(ImportFormat format);
    // Export dialogs accept the name of a file that does not exist yet; an existing file is
    // replaced without a question.
    static FileDialogRequest exportDialog(ExportFormat format);
    // True for the formats whose import ends with the note to refresh the registers.
    static bool asksRegisterRefresh(ImportFormat format) { return format != ImportFormat::Ascii; }
};

} // namespace zitavo
