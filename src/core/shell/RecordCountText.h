#pragma once

#include <QString>

namespace zitavo {

// The record count of the status bar: the current record's place in the bound set and the
// set's size, "12 of 3 456" (thousands set apart by a blank). Position is zero-based; one
// outside the set (before the first or behind the last record) shows as "-".
QString recordCountText(qsizetype position, qsizetype count);
// The same while the set's size is not known yet: "12 of …". A position below zero shows as "-".
QString recordPlaceText(qsizetype position);

} // namespace zitavo
