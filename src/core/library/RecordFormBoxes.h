#pragma once

#include "library/LiteratureRecord.h"

#include <array>

namespace zitavo {

// The nine boxes of the record form, each with the label panel before it: the label's index
// (index 6 has no box), the box's object name, the label's caption, and whether the box holds
// a single line. The form builds its boxes from this table and the window layout places them
// by it.
struct RecordFormBox {
    Field field;
    int labelIndex;
    const char *boxName;
    const char *caption;
    bool oneLine;
};

// In the order of the label panels.
// clang-format off
inline constexpr std::array<RecordFormBox, kFieldCount> kRecordFormBoxes = {{
    {Field::Title, 0, "Title_text", "TI", false},
    {Field::Author, 1, "Author_text", "AU", false},
    {Field::Source, 2, "source_Text", "SO", false},
    {Field::Keywords, 3, "keywords_Text", "KY", false},
    {Field::Issue, 4, "Issue_Text", "IS", true},
    {Field::Abstract, 5, "Abstract_Text", "AB", false},
    {Field::Year, 7, "Year_text", "YE", true},
    {Field::Page, 8, "page_Text", "PA", true},
    {Field::Storage, 9, "storage_text", "NO", true},
}};
// clang-format on

// The box behind label panel `labelIndex`; null for an index without a box.
constexpr const RecordFormBox *recordFormBoxAt(int labelIndex)
{
    for (const RecordFormBox &box : kRecordFormBoxes)
        if (box.labelIndex == labelIndex)
            return &box;
    return nullptr;
}

constexpr const RecordFormBox &recordFormBox(Field field)
{
    for (const RecordFormBox &box : kRecordFormBoxes)
        if (box.field == field)
            return box;
    return kRecordFormBoxes[0];
}

} // namespace zitavo
