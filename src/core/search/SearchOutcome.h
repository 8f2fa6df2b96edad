#pragma once

namespace zitavo {

// How a search or a replace ended: records found (also when a break ended it), none found, no
// field chosen, refused before it began (an empty text to replace, or another search or replace
// still running), or failed (a criteria text the store rejected, a record set without records).
enum class SearchOutcome { Found, NothingFound, NoField, Refused, Failed };

} // namespace zitavo
