/*
 * Turns a storage text into labelled identifiers plus a note, and back. parse() takes pieces from
 * the front until one does not fit, and join() writes the filled parts in a fixed order, so labels
 * that came in another order are rearranged by a round trip.
 */
#include "library/StorageParts.h"

#include <QStringList>

namespace zitavo {

namespace {
const QString kSeparator = QStringLiteral("; ");
} // namespace

StorageParts StorageParts::parse(const QString &storage)
{
    StorageParts parts;
    qsizetype pos = 0;
    const QString text = storage.trimmed();
    while (pos < text.size()) {
        qsizetype end = text.indexOf(kSeparator, pos);
        if (end < 0)
            end = text.size();
        const QStringView piece = QStringView(text).mid(pos, end - pos);
        QString *slot = nullptr;
        qsizetype labelSize = 0;
        if (piece.startsWith(u"PMID:")) {
            slot = &parts.pmid;
            labelSize = 5;
        } else if (piece.startsWith(u"DOI:")) {
            slot = &parts.doi;
            labelSize = 4;
        } else if (piece.startsWith(u"URL:")) {
            slot = &parts.url;
            labelSize = 4;
        }
        const QString value = slot ? piece.mid(labelSize).trimmed().toString() : QString();
        // Stopping before pos moves on leaves the refused piece in the note, label included: "DOI:
        // a; DOI: b" gives the DOI "a" and the note "DOI: b". A label without a value ends the
        // parts in the same way.
        if (!slot || !slot->isEmpty() || value.isEmpty())
            break;
        *slot = value;
        // Behind the last piece this lies past the end of the text, which ends the loop and leaves
        // the note empty.
        pos = end + kSeparator.size();
    }
    if (pos < text.size())
        parts.note = text.mid(pos).trimmed();
    return parts;
}

QString StorageParts::bareDoi(const QString &text)
{
    QString doi = text.trimmed();
    for (const char *prefix : {"https://doi.org/", "http://doi.org/", "https://dx.doi.org/", "http://dx.doi.org/",
                               "doi:", "DOI:", "doi ", "DOI "})
        if (doi.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            doi = doi.mid(qsizetype(qstrlen(prefix))).trimmed();
            // At most one prefix is cut off.
            break;
        }
    return doi;
}

void StorageParts::addAccession(const QString &accession, QStringList &notes)
{
    const QString an = accession.trimmed();
    bool digits = !an.isEmpty();
    for (const QChar c : an)
        digits = digits && c >= u'0' && c <= u'9';
    // A number never replaces a PMID already set: it then goes to the caller's list as "AN: 123",
    // as do accessions with other characters. The note member stays untouched here.
    if (digits && pmid.isEmpty())
        pmid = an;
    else if (!an.isEmpty())
        notes.append(QStringLiteral("AN: ") + an);
}

QString StorageParts::join() const
{
    QStringList pieces;
    // Blank parts are left out, so no label stands without a value and no separator is doubled.
    if (!pmid.trimmed().isEmpty())
        pieces.append(QStringLiteral("PMID: ") + pmid.trimmed());
    if (!doi.trimmed().isEmpty())
        pieces.append(QStringLiteral("DOI: ") + doi.trimmed());
    if (!url.trimmed().isEmpty())
        pieces.append(QStringLiteral("URL: ") + url.trimmed());
    if (!note.trimmed().isEmpty())
        pieces.append(note.trimmed());
    return pieces.join(kSeparator);
}

} // namespace zitavo
