#pragma once

#include <QString>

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
    bool operator==(const StorageParts &o) const
    {
        return pmid == o.pmid && doi == o.doi && url == o.url && note == o.note;
    }
};

} // namespace zitavo
