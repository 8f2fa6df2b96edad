#pragma once

#include "library/CriteriaNode.h"

#include <QString>

namespace zitavo {

// Turns a parsed criteria condition into a query of the search index (SQLite FTS5 with the
// trigram tokenizer) that finds every record satisfying the condition, and usually few others:
// the candidates, which the condition itself then checks. Only like terms whose pattern holds a
// run of three or more literal ASCII characters, over fields the index holds, narrow the search;
// a "not", a comparison, a shorter pattern or the abstract leaves its part to the check, and a
// condition that nothing narrows gives an
// empty query (the caller scans the records).
class TrigramQuery {
public:
    static QString forCondition(const CriteriaNode &condition);
    // The same for a criteria text; empty when it does not parse or nothing narrows it.
    static QString forCriteria(const QString &criteria);
};

} // namespace zitavo
