/*
 * Changes the case of rendered text in place without altering the shape of the span tree. collect
 * gathers pointers to the leaf texts; apply then either converts whole leaves (lowercase,
 * uppercase) or joins them into one string, finds the words there and writes single letters back
 * to the leaf they came from. That way a word split by formatting is still one word. Title and
 * sentence case do nothing unless the caller says the text is English.
 */
#include "styles/CslTextCase.h"

#include <QSet>

namespace zitavo {

namespace {

struct Slot {
    QString *text;
    bool nocase;
};

void collect(CslSpan &span, bool nocase, std::vector<Slot> &out)
{
    const bool nc = nocase || span.nocase;
    if (span.kids.empty()) {
        out.push_back({&span.text, nc});
        return;
    }
    for (CslSpan &k : span.kids)
        collect(k, nc, out);
}

// Apostrophes and hyphens hold a word together, so "don't" and "well-known" each count as one
// word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'\'' || c == u'\u2019' || c == u'-' || c == u'`';
}

// Title case capitalizes words of the Latin alphabets only: a Greek letter opening a chemical
// name ("β-carotine") stays as written.
bool isLatinLetter(QChar c)
{
    return c.isLetter() && c.unicode() < 0x250;
}

} // namespace

bool CslTextCase::isMinorWord(const QString &w)
{
    static const QSet<QString> minor = {
        "a",      "an",      "and",    "as",      "at",     "but",     "by",     "down",       "for",   "from",
        "in",     "into",    "nor",    "of",      "on",     "onto",    "or",     "over",       "so",    "the",
        "till",   "to",      "up",     "via",     "with",   "yet",     "v",      "vs",         "v.",    "vs.",
        "de",     "d'",      "von",    "van",     "c",      "et",      "ca",     "about",      "above", "across",
        "after",  "against", "along",  "amid",    "among",  "around",  "before", "behind",     "below", "beneath",
        "beside", "between", "beyond", "during",  "except", "inside",  "like",   "near",       "off",   "out",
        "per",    "since",   "than",   "through", "toward", "towards", "under",  "underneath", "until", "unto",
        "upon",   "versus",  "within", "without", "if",     "nor",     "not"};
    return minor.contains(w);
}

QString CslTextCase::capitalizeFirst(const QString &word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word.at(i).isLetter()) {
            QString w = word;
            w[i] = w.at(i).toUpper();
            return w;
        }
    }
    return word;
}

void CslTextCase::apply(CslSpan &span, const QString &mode, bool english, bool turkic)
{
    std::vector<Slot> pieces;
    collect(span, false, pieces);
    if (mode == u"lowercase" || mode == u"uppercase") {
        const bool upper = mode == u"uppercase";
        for (Slot &s : pieces) {
            if (s.nocase)
                continue;
            // toUpper and toLower do not know the language and would turn i into a dotless I, so
            // the Turkic pairs are swapped first; the letters put in then pass through unchanged.
            if (turkic) {
                if (upper)
                    s.text->replace(u'i', u'\u0130');
                else
                    s.text->replace(u'I', u'\u0131').replace(u'\u0130', u'i');
            }
            *s.text = upper ? s.text->toUpper() : s.text->toLower();
        }
        return;
    }
    if ((mode == u"title" || mode == u"sentence") && !english)
        return;
    // Words over the whole text: positions (slot, index) of each character.
    struct Pos {
        int slot;
        qsizetype index;
    };
    // chars[n] tells where character n of all came from: for leaves "ab" and "c", chars[2] is slot
    // 1, index 0.
    std::vector<Pos> chars;
    QString all;
    for (int si = 0; si < int(pieces.size()); ++si)
        for (qsizetype i = 0; i < pieces[size_t(si)].text->size(); ++i) {
            chars.push_back({si, i});
            all += pieces[size_t(si)].text->at(i);
        }
    // Writes to the leaf only, so all keeps the original letters for later tests. One character
    // replaces one, which keeps the stored indexes valid. Letters in protected spans still count
    // when words are found but are not changed.
    auto setChar = [&](qsizetype at, QChar c) {
        const Pos &p = chars[size_t(at)];
        Slot &s = pieces[size_t(p.slot)];
        if (!s.nocase)
            (*s.text)[p.index] = c;
    };
    // words: [start, end)
    std::vector<std::pair<qsizetype, qsizetype>> words;
    for (qsizetype i = 0; i < all.size();) {
        // An apostrophe or hyphen can be inside a word but not start one, so in "'tis" the word
        // begins at t.
        if (!isWordChar(all.at(i)) || all.at(i) == u'-' || all.at(i) == u'\'' || all.at(i) == u'\u2019') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < all.size() && isWordChar(all.at(j)))
            ++j;
        words.emplace_back(i, j);
        i = j;
    }
    bool allUpper = true;
    for (QChar c : all)
        if (c.isLower())
            allUpper = false;
    if (mode == u"capitalize-first" || mode == u"sentence") {
        if (mode == u"sentence" && allUpper) {
            // Capitals throughout give no hint of which words are acronyms, so everything goes
            // down: "DNA REPAIR" ends as "Dna repair".
            for (qsizetype i = 0; i < all.size(); ++i)
                setChar(i, all.at(i).toLower());
        } else if (mode == u"sentence") {
            // words written in title case go back to lower case; acronyms and words with
            // capitals inside ("DNA", "iPhone") keep theirs
            for (size_t k = 1; k < words.size(); ++k) {
                const auto [a, b] = words[k];
                if (!all.at(a).isUpper())
                    continue;
                bool restLower = true;
                for (qsizetype i = a + 1; i < b; ++i)
                    if (all.at(i).isUpper())
                        restLower = false;
                // A word of one letter keeps its capital, and so does "Well-Known", which counts
                // as having a capital inside.
                if (restLower && b - a > 1)
                    setChar(a, all.at(a).toLower());
            }
        }
        // Has to come after the lowering, which may just have taken down this very letter. Only
        // the first word is tried: "3d model" becomes "3D model", but "2001 report" stays.
        if (!words.empty())
            for (qsizetype i = words.front().first; i < words.front().second; ++i)
                if (all.at(i).isLetter()) {
                    setChar(i, all.at(i).toUpper());
                    break;
                }
        return;
    }
    if (mode == u"capitalize-all") {
        for (const auto &w : words)
            if (all.at(w.first).isLetter())
                setChar(w.first, all.at(w.first).toUpper());
        return;
    }
    if (mode != u"title")
        return;
    for (size_t k = 0; k < words.size(); ++k) {
        const auto [a, b] = words[k];
        QString word = all.mid(a, b - a);
        const QString lower = word.toLower();
        bool hasUpperInside = false;
        for (qsizetype i = 1; i < word.size(); ++i)
            if (word.at(i).isUpper())
                hasUpperInside = true;
        // Words such as "iPhone" or "mRNA" keep their spelling, and so do the longer words of a
        // title written all in capitals.
        if (hasUpperInside)
            continue;
        // after a colon or at the start, minor words are capitalized too
        bool afterColon = false;
        // Looks back over spaces and opening marks for the last real character: in "Cells: (the
        // basics" the scan from "the" skips the bracket and the space and meets the colon.
        for (qsizetype i = a - 1; i >= 0; --i) {
            const QChar c = all.at(i);
            if (c.isSpace() || c == u'"' || c == u'\u201C' || c == u'\u2018' || c == u'(')
                continue;
            afterColon = c == u':' || c == u'?' || c == u'!';
            break;
        }
        const bool firstOrLast = k == 0 || k + 1 == words.size();
        if (isMinorWord(lower) && !afterColon && k != 0 && !firstOrLast) {
            for (qsizetype i = a; i < b; ++i)
                if (!allUpper && i == a && all.at(i).isUpper())
                    break;
            continue;
        }
        if (isLatinLetter(all.at(a)))
            setChar(a, all.at(a).toUpper());
        // hyphenated words: capitalize each part of more than one letter
        for (qsizetype i = a + 1; i < b; ++i) {
            if (all.at(i - 1) != u'-' || !isLatinLetter(all.at(i)))
                continue;
            qsizetype e = i;
            while (e < b && all.at(e) != u'-')
                ++e;
            // "state-of-the-art" becomes "State-of-the-Art", as "of" and "the" are minor words; a
            // lone letter, as in "vitamin-c", stays small.
            if (e - i > 1 && !isMinorWord(all.mid(i, e - i).toLower()))
                setChar(i, all.at(i).toUpper());
        }
    }
}

} // namespace zitavo
