#pragma once

#include "registers/ResultList.h"

namespace zitavo {

// The found list `found_register`: one entry per record found, its text the record's citation
// and its item data (PNumRole) the record's PNum, sorted by text. Successive searches accumulate
// until the list is cleared. It behaves exactly like the hit list, so it is the same model.
using FoundList = ResultList;

} // namespace zitavo
