/*
 * Draws each record from a random generator seeded with the library's seed mixed with the record's
 * index, so no random state passes from one record to the next. fill() makes the fields in a fixed
 * order: keywords first, then authors, title, abstract, the journal with the year and volume that
 * depend on it, pages and storage. An added, removed or reordered draw shifts the values drawn
 * after it, so such a change needs a new kVersion. generate() passes consecutive indexes through
 * fill() to a writer.
 */
#include "LibraryGenerator.h"

#include "RecordWriter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zitavo::bench {

namespace {

constexpr int kTitleMin = 60, kTitleMax = 200;
constexpr int kAbstractMin = 800, kAbstractMax = 2000;
constexpr int kKeywordsMin = 3, kKeywordsMax = 15;
constexpr int kMaxAuthors = 8;
// Weights of 1 to 8 authors.
constexpr std::array<int, kMaxAuthors> kAuthorWeights{10, 14, 18, 17, 14, 11, 8, 8};
constexpr char kInitials[] = "ABCDEFGHIJKLMNOPRSTW";

// Draws by cumulative weight. The weights add up to 100; a draw of 30 falls to 20, then 6, then
// -12 at the third weight, which means three authors.
int authorCount(BenchRandom &random)
{
    int total = 0;
    for (int w : kAuthorWeights)
        total += w;
    int draw = int(random.below(quint32(total)));
    for (int i = 0; i < kMaxAuthors; ++i) {
        draw -= kAuthorWeights[size_t(i)];
        if (draw < 0)
            return i + 1;
    }
    // The draw is below the total, so the loop has returned by now; this line only completes the
    // function.
    return kMaxAuthors;
}

// A position behind the end is ignored: it occurs when a sentence was begun but got no word.
void capitalizeAt(QString &text, qsizetype pos)
{
    if (pos < text.size())
        text[pos] = text.at(pos).toUpper();
}

// Builds a running text word by word: it ends at the first word that would pass the target
// length once the minimum is reached; below the minimum words are taken up to the maximum.
class TextBuilder {
public:
    // tail is the number of characters the caller will append after the last word: it counts in
    // the lengths, but is not written here.
    TextBuilder(QString &text, qsizetype minimum, qsizetype target, qsizetype maximum, qsizetype tail)
        : m_text(text), m_minimum(minimum), m_target(target), m_maximum(maximum), m_tail(tail)
    {
        m_text.resize(0);
    }
    // Appends a word behind a blank; false when the text is complete, so the caller stops.
    bool add(const QString &word)
    {
        const qsizetype length = m_text.size() + (m_text.isEmpty() ? 0 : 1) + word.size() + m_tail;
        // With minimum 60, target 70 and maximum 200, a word of 25 characters behind a text of 50
        // gives 76: past the target, but taken because 50 is below the minimum. Behind a text of
        // 62 it is refused and the text is complete.
        if (length <= m_target || (m_text.size() + m_tail < m_minimum && length <= m_maximum)) {
            if (!m_text.isEmpty())
                m_text += u' ';
            m_text += word;
            return true;
        }
        // A word refused below the minimum was too long for the maximum: true lets the caller try
        // another one.
        return m_text.size() + m_tail < m_minimum;
    }

private:
    QString &m_text;
    qsizetype m_minimum, m_target, m_maximum, m_tail;
};

} // namespace

LibraryGenerator::LibraryGenerator(quint64 seed) : m_seed(seed), m_vocabulary(Vocabulary::instance()) {}

const std::vector<Vocabulary::CommonKeyword> &LibraryGenerator::commonKeywords()
{
    return Vocabulary::instance().commonKeywords();
}

LiteratureRecord LibraryGenerator::record(qint64 index) const
{
    LiteratureRecord r;
    fill(index, r);
    return r;
}

void LibraryGenerator::fill(qint64 index, LiteratureRecord &r) const
{
    const Vocabulary &v = m_vocabulary;
    BenchRandom random(BenchRandom::mix(m_seed, quint64(index)));
    r.pnum = qint32(index + 1);

    // Keywords first: the title and the abstract mention some of them.
    std::array<const QString *, kKeywordsMax> keywords{};
    // This is the number aimed at; n counts the keywords really chosen, and the code after the
    // selection uses n alone.
    const int keywordCount = random.between(kKeywordsMin, kKeywordsMax);
    int n = 0;
    // Each common keyword is drawn by its own share. The chance stands before the test of n, so
    // this loop uses the same number of draws even when the list is already full.
    for (const Vocabulary::CommonKeyword &c : v.commonKeywords())
        if (random.chance(c.share) && n < keywordCount)
            keywords[size_t(n++)] = &c.term;
    // The limit on attempts ends the loop even if the draws keep hitting terms already chosen; the
    // record then has fewer keywords.
    for (int attempt = 0; n < keywordCount && attempt < 100; ++attempt) {
        const QString *term = &v.keywords()[v.keywordChoice().draw(random)];
        // Compares addresses, not texts: the same vocabulary entry is not taken twice.
        if (std::find(keywords.begin(), keywords.begin() + n, term) == keywords.begin() + n)
            keywords[size_t(n++)] = term;
    }
    // A Fisher-Yates shuffle from the back; without it the common keywords would stand first in
    // each list.
    for (int i = n - 1; i > 0; --i)
        std::swap(keywords[size_t(i)], keywords[random.below(quint32(i + 1))]);
    QString &keywordText = r[Field::Keywords];
    keywordText.resize(0);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            keywordText += QStringLiteral("; ");
        keywordText += *keywords[size_t(i)];
    }

    QString &author = r[Field::Author];
    author.resize(0);
    const int authors = authorCount(random);
    for (int a = 0; a < authors; ++a) {
        if (a > 0)
            author += QStringLiteral(", ");
        author += v.surnames()[v.surnameChoice().draw(random)];
        // The same separator stands between surname and initials and between authors.
        // MedlineWriter splits at it and counts on the alternation.
        author += QStringLiteral(", ");
        // One initial in 40% of the cases, two in about 50% (0.6 * 0.83), three in the remaining
        // 10%.
        const int initials = random.chance(0.4) ? 1 : random.chance(0.83) ? 2 : 3;
        for (int i = 0; i < initials; ++i) {
            // sizeof includes the terminating zero, which must not be drawn.
            author += QChar(kInitials[random.below(sizeof(kInitials) - 1)]);
            author += u'.';
        }
    }

    // Returns a reference to a string of the vocabulary, so no word is copied before the builder
    // appends it.
    auto runningWord = [&]() -> const QString & {
        if (n > 0 && random.chance(0.06))
            return *keywords[random.below(quint32(n))];
        return v.words()[v.wordChoice().draw(random)];
    };

    {
        QString &title = r[Field::Title];
        TextBuilder builder(title, kTitleMin, random.between(kTitleMin, kTitleMax), kTitleMax, 0);
        // A word is one of the record's own keywords with 20%, some vocabulary keyword with 8%
        // (0.8 * 0.1), otherwise a running word.
        for (bool more = true; more;) {
            if (n > 0 && random.chance(0.2))
                more = builder.add(*keywords[random.below(quint32(n))]);
            else if (random.chance(0.1))
                more = builder.add(v.keywords()[v.keywordChoice().draw(random)]);
            else
                more = builder.add(runningWord());
        }
        capitalizeAt(title, 0);
    }

    {
        QString &abstract = r[Field::Abstract];
        // The tail is the closing point; one more for the minimum covers a text that ends on an
        // earlier sentence's point, when the closing one is not added.
        TextBuilder builder(abstract, kAbstractMin + 1, random.between(kAbstractMin, kAbstractMax), kAbstractMax, 1);
        QString fragment;
        for (bool more = true; more;) {
            // The builder puts a blank before the next word unless the text is empty, so the
            // sentence's first letter lands one place further on.
            const qsizetype sentenceStart = abstract.isEmpty() ? 0 : abstract.size() + 1;
            const int words = random.between(8, 25);
            for (int w = 0; w < words && more; ++w) {
                if (random.chance(0.02)) {
                    fragment = random.chance(0.5) ? QStringLiteral("(n = %1)").arg(random.between(5, 2000))
                                                  : QStringLiteral("(P < 0.0%1)").arg(random.between(1, 5));
                    more = builder.add(fragment);
                } else if (random.chance(0.003)) {
                    fragment = u'"' + runningWord() + u'"';
                    more = builder.add(fragment);
                } else {
                    more = builder.add(runningWord());
                }
            }
            capitalizeAt(abstract, sentenceStart);
            if (!abstract.endsWith(u'.'))
                abstract += u'.';
        }
    }

    const Vocabulary::Journal &journal = v.journals()[v.journalChoice().draw(random)];
    r[Field::Source] = journal.name;
    // More papers in recent years: the density of the year grows linearly.
    int year = 1965 + int(60.0 * std::sqrt(random.unit()));
    // The draw gives 1965 to 2024 (0.25 has the root 0.5 and gives 1995). Raising it to the
    // journal's first year also keeps the volume below from going under 1.
    year = std::max(year, journal.firstYear);
    r[Field::Year] = QString::number(year);

    QString &issue = r[Field::Issue];
    // A journal begun in 1980 with two volumes a year has volume 15 * 2 + 1 = 31 or 32 in 1995.
    const int volume = (year - journal.firstYear) * journal.volumesPerYear + 1 +
                       (journal.volumesPerYear > 1 ? int(random.below(2)) : 0);
    issue = QString::number(volume);
    if (journal.numbered) {
        issue += u'(';
        issue += QString::number(random.between(1, random.chance(0.5) ? 12 : 24));
        issue += u')';
    }

    QString &page = r[Field::Page];
    const int first = random.chance(0.5) ? random.between(1, 400) : random.between(1, 4000);
    page = QString::number(first);
    // 3% of the papers have a single page; for the others the last page lies 1 to 17 after the
    // first.
    if (!random.chance(0.03)) {
        page += u'-';
        page += QString::number(first + random.between(1, 17));
    }

    QString &storage = r[Field::Storage];
    // One draw splits into 35% without storage, 40% boxes, 18% PDF and 7% reprints.
    const double kind = random.unit();
    if (kind < 0.35) {
        storage.resize(0);
    } else if (kind < 0.75) {
        storage = QStringLiteral("Box ");
        storage += QString::number(random.between(1, 60));
        storage += u'/';
        storage += QString::number(random.between(1, 400));
    } else if (kind < 0.93) {
        storage = QStringLiteral("PDF");
    } else {
        storage = QStringLiteral("Reprint");
    }
}

// The caller opens the writer before and finishes it afterwards; on failure the records already
// written stay with the writer.
bool LibraryGenerator::generate(RecordWriter &writer, qint64 count, qint64 first, QString *error,
                                const Progress &progress) const
{
    LiteratureRecord record;
    for (qint64 i = 0; i < count; ++i) {
        fill(first + i, record);
        if (!writer.write(record)) {
            if (error)
                *error = writer.errorString();
            return false;
        }
        // For 25000 records the calls report 10000, 20000 and, after the loop, 25000.
        if (progress && (i + 1) % 10000 == 0)
            progress(i + 1);
    }
    if (progress)
        progress(count);
    return true;
}

} // namespace zitavo::bench
