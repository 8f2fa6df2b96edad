#pragma once

#include "WeightedChoice.h"

#include <QString>
#include <vector>

namespace zitavo::bench {

// The word stock of generated libraries, built once and always the same: keyword terms
// (a few hundred real ones and thousands of made ones, Zipf-distributed), the running
// words of titles and abstracts, surnames and a few thousand journals.
class Vocabulary {
public:
    // A keyword that a fixed share of the records carries, so that searches for it find a
    // known few percent (e.g. "apoptosis" in about 4% of the records' keywords).
    struct CommonKeyword {
        QString term;
        double share;
    };
    struct Journal {
        QString name;        // "J. Biol. Chem."
        QString medlineName; // "J Biol Chem": the MEDLINE layout ends the name at the first point
        int firstYear;       // volume 1 appeared in this year
        int volumesPerYear;  // 1 or 2
        bool numbered;       // issues carry a number: "270(9)" rather than "270"
    };

    static const Vocabulary &instance();

    const std::vector<CommonKeyword> &commonKeywords() const { return m_common; }
    // Every keyword term; common keywords are among them, the others are drawn by keywordChoice.
    const std::vector<QString> &keywords() const { return m_keywords; }
    const WeightedChoice &keywordChoice() const { return m_keywordChoice; }
    const std::vector<QString> &words() const { return m_words; }
    const WeightedChoice &wordChoice() const { return m_wordChoice; }
    const std::vector<QString> &surnames() const { return m_surnames; }
    const WeightedChoice &surnameChoice() const { return m_surnameChoice; }
    const std::vector<Journal> &journals() const { return m_journals; }
    const WeightedChoice &journalChoice() const { return m_journalChoice; }

private:
    Vocabulary();
    void buildKeywords();
    void buildWords();
    void buildSurnames();
    void buildJournals();

    std::vector<CommonKeyword> m_common;
    std::vector<QString> m_keywords;
    WeightedChoice m_keywordChoice;
    std::vector<QString> m_words;
    WeightedChoice m_wordChoice;
    std::vector<QString> m_surnames;
    WeightedChoice m_surnameChoice;
    std::vector<Journal> m_journals;
    WeightedChoice m_journalChoice;
};

} // namespace zitavo::bench
