#pragma once

#include "library/LiteratureRecord.h"
#include "styles/CslLocale.h"
#include "styles/CslStyle.h"
#include "styles/CslWriter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zitavo {

// A journal style ready to cite records: the parsed style and its merged locale, loaded once
// and used for any number of records. Records become CSL items through the CSL-JSON mapping.
class JournalStyle {
public:
    // A style ID from the installed styles (such as "apa") or the path of a .csl file; lang
    // overrides the style's default locale. Null with a message naming the style on failure.
    static std::unique_ptr<JournalStyle> load(const QString &style, const QString &lang, QString *error);
    JournalStyle(std::shared_ptr<const CslStyle> style, std::shared_ptr<const CslLocale> locale);

    // The bibliography of the records, sorted and numbered as the style says: text entries one
    // a line, an HTML block, or an RTF document.
    QString bibliography(const std::vector<LiteratureRecord> &records, CslWriter::Format format) const;
    // One citation for each record alone, as the clipboard gets it.
    QStringList citations(const std::vector<LiteratureRecord> &records, CslWriter::Format format) const;

    // The bibliography's entries in the three forms at once, from one rendering: what the
    // clipboard and the printout take. Entries come in the style's order. Without rich, the
    // plain text alone (the lists need no more); with looks, the formatted stretches of each
    // plain entry too (what the printout draws).
    struct Entries {
        QStringList text;
        QStringList html;
        QStringList rtf;
        QList<QList<CslWriter::Run>> looks;
    };
    Entries bibliographyEntries(const std::vector<LiteratureRecord> &records, bool rich = true,
                                bool looks = false) const;
    // One record's entry as the hit and found lists show it: without the number that a numbering
    // style puts in the margin, since a list of records is no bibliography and "1." before
    // every line would mislead. Plain text.
    QString listEntry(const LiteratureRecord &record) const;
    // The HTML block and the RTF document around entries of the given form.
    static QString htmlBlock(const QStringList &entries);
    static QString rtfDocument(const QStringList &entries);

private:
    // Renders the entries in the style's order and hands each to each as it is made.
    void forEachEntry(const std::vector<LiteratureRecord> &records, const std::function<void(CslSpan &)> &each) const;

    std::shared_ptr<const CslStyle> m_style;
    std::shared_ptr<const CslLocale> m_locale;
};

} // namespace zitavo
