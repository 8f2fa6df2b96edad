#include "library/TrigramQuery.h"

#include "library/CriteriaParser.h"
#include "library/SearchIndex.h"

#include <QStringList>
#include <algorithm>
#include <set>
#include <vector>

namespace zitavo {

namespace {

using Node = CriteriaNode;

// Longer literal runs are cut to this length: a part of a run that must occur must occur too,
// and the number of ways a run can cross the boundaries of a join stays small.
constexpr int kMaxRun = 12;
// Joins that allow more ways than this are left to the scan.
constexpr int kMaxSplits = 256;

// The runs of literal ASCII characters of a like pattern, folded to lower case; the wildcards
// "*", "?", "#" and a set "[...]" end a run, and so does any other character (its folding may
// differ from the index's), and a NUL (the index's query text ends at the first).
QStringList literalRuns(const QString &pattern)
{
    QStringList runs;
    QString run;
    auto close = [&] {
        if (run.size() >= 3)
            runs << run.left(kMaxRun);
        run.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'[') {
            // The set ends at the first "]" after its first character (or after "!").
            qsizetype k = i + 1;
            if (k < pattern.size() && pattern.at(k) == u'!')
                ++k;
            const qsizetype end = pattern.indexOf(u']', k + 1);
            close();
            if (end < 0)
                break;
            i = end;
        } else if (c == u'*' || c == u'?' || c == u'#' || c.unicode() >= 0x80 || c.unicode() == 0) {
            close();
        } else {
            run += c.toLower();
        }
    }
    close();
    return runs;
}

QString quoted(const QString &trigram)
{
    QString text = trigram;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// The trigrams of run that must be in the index when the run occurs in a join of parts texts:
// one set for each way the run can cross the joins' boundaries (a trigram crossing a boundary is
// in no field). Empty when some way leaves no trigram whole (nothing narrows), or too many ways.
std::vector<std::vector<int>> requiredSets(int length, int parts, bool &narrows)
{
    narrows = true;
    const int trigrams = length - 2;
    const int cuts = std::min(parts - 1, length - 1); // boundaries inside the run, at positions 1..length-1
    std::set<std::vector<int>> sets;
    std::vector<int> chosen;
    int tried = 0;
    // Every choice of cuts: more cuts never keep more trigrams whole, so only the most count.
    std::vector<bool> mask(size_t(length - 1), false);
    std::fill(mask.begin(), mask.begin() + cuts, true);
    std::sort(mask.begin(), mask.end());
    do {
        if (++tried > kMaxSplits) {
            narrows = false;
            return {};
        }
        std::vector<int> whole;
        for (int j = 0; j < trigrams; ++j) {
            // Trigram j covers characters j..j+2; a cut at position p lies between p-1 and p.
            const bool cut = mask[size_t(j)] || mask[size_t(j) + 1];
            if (!cut)
                whole.push_back(j);
        }
        if (whole.empty()) {
            narrows = false;
            return {};
        }
        sets.insert(std::move(whole));
    } while (std::next_permutation(mask.begin(), mask.end()));
    // A way that needs more trigrams than another adds nothing to the "or" of them.
    std::vector<std::vector<int>> least;
    for (const std::vector<int> &set : sets) {
        const bool wider = std::any_of(sets.begin(), sets.end(), [&set](const std::vector<int> &other) {
            return other != set && std::includes(set.begin(), set.end(), other.begin(), other.end());
        });
        if (!wider)
            least.push_back(set);
    }
    return least;
}

// The number of texts a like term's value joins; 0 when it is not made of fields of the index only.
int joinedFields(const Node &value)
{
    if (value.kind == Node::Kind::Column)
        return value.isPNum || !SearchIndex::covers(value.field) ? 0 : 1;
    if (value.kind != Node::Kind::Concat)
        return 0;
    int count = 0;
    for (const auto &part : value.children) {
        if (part->kind != Node::Kind::Column || part->isPNum || !SearchIndex::covers(part->field))
            return 0;
        ++count;
    }
    return count;
}

QString likeQuery(const Node &node)
{
    const int parts = joinedFields(*node.children.front());
    if (parts == 0)
        return QString();
    QStringList all;
    for (const QString &run : literalRuns(node.text)) {
        bool narrows = false;
        const auto sets = requiredSets(int(run.size()), parts, narrows);
        if (!narrows)
            continue;
        QStringList ways;
        for (const std::vector<int> &set : sets) {
            QStringList trigrams;
            for (int j : set)
                trigrams << quoted(run.mid(j, 3));
            trigrams.removeDuplicates();
            ways << (trigrams.size() == 1 ? trigrams.front() : u'(' + trigrams.join(QStringLiteral(" AND ")) + u')');
        }
        all << (ways.size() == 1 ? ways.front() : u'(' + ways.join(QStringLiteral(" OR ")) + u')');
    }
    return all.join(QStringLiteral(" AND "));
}

QString query(const Node &node)
{
    switch (node.kind) {
    case Node::Kind::Like:
        return likeQuery(node);
    case Node::Kind::And: {
        // Every part holds: the candidates of any part narrowed by those of the others.
        QStringList parts;
        for (const auto &child : node.children) {
            const QString part = query(*child);
            if (!part.isEmpty())
                parts << u'(' + part + u')';
        }
        return parts.join(QStringLiteral(" AND "));
    }
    case Node::Kind::Or: {
        // Some part holds: only when every part narrows.
        QStringList parts;
        for (const auto &child : node.children) {
            const QString part = query(*child);
            if (part.isEmpty())
                return QString();
            parts << u'(' + part + u')';
        }
        return parts.join(QStringLiteral(" OR "));
    }
    default:
        // "not" and comparisons: what they hold says nothing about the texts.
        return QString();
    }
}

} // namespace

QString TrigramQuery::forCondition(const CriteriaNode &condition)
{
    return query(condition);
}

QString TrigramQuery::forCriteria(const QString &criteria)
{
    const std::unique_ptr<CriteriaNode> tree = CriteriaParser::parse(criteria);
    return tree ? query(*tree) : QString();
}

} // namespace zitavo
