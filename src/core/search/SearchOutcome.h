#pragma once

namespace zitavo {

// How a search or a replace ended: records found (also when a break ended it), none found, no
// field chosen, refused before it began, or failed (a criteria text the store rejected, no records).
enum class SearchOutcome { Found, NothingFound, NoField, Refused, Failed };

} // namespace zitavo
