#pragma once

class QString;
struct sqlite3;

namespace zitavo {

// Names of the SQL functions that compiled criteria and finds call; registerCriteriaFunctions()
// defines them.
inline constexpr const char *kCriteriaLikeFunction = "zitavo_like";
inline constexpr const char *kCriteriaCollation = "zitavo_nocase";
inline constexpr const char *kPackedTextsFunction = "zitavo_texts";
inline constexpr const char *kIndexTextFunction = "zitavo_index_text";

// Registers on a connection what compiled criteria need: zitavo_like(pattern, text, ...) (true when
// the joined texts match the like pattern; NULL counts as empty text) and the collation
// zitavo_nocase (comparison without regard to letter case); and zitavo_texts(text, ...), which
// packs its texts into one value (NULL as empty text) that unpackTexts() takes apart again, so
// that one result column gives a row's texts only where a condition holds for it; and
// zitavo_index_text(value), the value as the search index takes it in: a text or blob with a NUL
// byte behind three U+0001, any other value as it is (the same as "CASE WHEN instr(value,
// char(0)) > 0 THEN char(1, 1, 1) || value ELSE value END", in one pass). False when SQLite
// refused one.
bool registerCriteriaFunctions(sqlite3 *db);

// The texts of a zitavo_texts() value of count texts, into texts[0] to texts[count - 1];
// false when the value is no such value.
bool unpackTexts(const char *data, int length, QString *texts, int count);

} // namespace zitavo
