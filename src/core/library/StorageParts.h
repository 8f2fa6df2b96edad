#pragma once

#include <QString>
#include <QStringList>

namespace zitavo {

// The Storage field as the importers write it: the identifiers first, each with its label, then
// the note, all joined by "; " ("PMID: 123; DOI: 10.1/x; URL: https://...; shelf 4").
struct StorageParts {
    QString pmid;
    QString doi;
    QString url;
    QString note;

    // Labelled pieces are taken from the front in any order, the first of each label kept;
    // everything from the first unlabelled piece (or a label met twice) on is the note.
    static StorageParts parse(const QString &storage);
    QString join() const;
    // A DOI as a bare name ("10.1000/x"): a resolver address or "doi:" before it is cut off.
    static QString bareDoi(const QString &text);
    // An accession number of digits alone is a PubMed number; any other one goes to the note,
    // labelled "AN: ".
    void addAccession(const QString &accession, QStringList &notes);
    bool operator==(const StorageParts &o) const
    {
        return pmid == o.pmid && doi == o.doi && url == o.url && note == o.note;
    }
};

} // namespace zitavo
