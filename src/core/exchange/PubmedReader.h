#pragma once

#include "exchange/ImportReader.h"

#include <QStringList>

namespace zitavo {

// Reads PubMed MEDLINE files of many references: tags of four characters padded with blanks
// and "- ", lines of six blanks continuing the tag before them. A "PMID- " line begins each
// reference (in files without PMIDs, the first tag after a blank line). Every record is stored.
class PubmedReader : public ImportReader {
public:
    explicit PubmedReader(RecordSink &sink);
    void addLine(const QString &line) override;
    void finish() override;

private:
    void applyPending();
    void beginReference();
    void storeReference();

    QString m_tag; // the tag whose value is being read, with its continuation lines
    QString m_value;
    bool m_afterBlank = true;
    bool m_fileHasPmids = false;
    bool m_inReference = false;
    // The parts of the reference being read.
    QStringList m_authors;
    QStringList m_keywords;
    QString m_ta, m_jt, m_volume, m_number, m_pmid, m_doi;
};

} // namespace zitavo
