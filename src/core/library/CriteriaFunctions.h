#pragma once

struct sqlite3;

namespace zitavo {

// Names of the SQL functions that compiled criteria call; registerCriteriaFunctions() defines them.
inline constexpr const char *kCriteriaLikeFunction = "zitavo_like";
inline constexpr const char *kCriteriaCollation = "zitavo_nocase";

// Registers on a connection what compiled criteria need: zitavo_like(pattern, text, ...) (true when
// the joined texts match the like pattern; NULL counts as empty text) and the collation
// zitavo_nocase (comparison without regard to letter case). False when SQLite refused one.
bool registerCriteriaFunctions(sqlite3 *db);

} // namespace zitavo
