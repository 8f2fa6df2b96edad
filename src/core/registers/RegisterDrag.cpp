/*
 * Collects the text of a drag from the registers and writes it into the record form. pressEntry
 * fills m_dragText, and a later drop reads it: keywords are added to their field, while a source
 * replaces what was there. insertEntry makes the same changes directly from an entry, without
 * touching the drag text.
 */
#include "registers/RegisterDrag.h"

#include "library/RecordForm.h"

namespace zitavo {

namespace {
const QString kSeparator = QStringLiteral("; ");

struct ListName {
    DragList list;
    const char16_t *name;
};
// Read in both directions, so a name changed here changes for listName and listFromName together.
// A list without a row gets an empty name.
constexpr ListName kListNames[] = {{DragList::KeyRegister, u"key_register"},
                                   {DragList::SourceRegister, u"source_register"},
                                   {DragList::HitRegister, u"hit_register"},
                                   {DragList::FoundRegister, u"found_register"}};
} // namespace

QString RegisterDrag::listName(DragList list)
{
    for (const ListName &entry : kListNames)
        if (entry.list == list)
            return QString::fromUtf16(entry.name);
    return QString();
}

DragList RegisterDrag::listFromName(QStringView name)
{
    // The match is exact, including case; other names give None.
    for (const ListName &entry : kListNames)
        if (name == QStringView(entry.name))
            return entry.list;
    return DragList::None;
}

void RegisterDrag::pressEntry(DragList list, const QString &entry, bool ctrlHeld)
{
    if (list == DragList::None)
        return;
    m_dragValid = true;
    if (list == DragList::SourceRegister) {
        m_dragText = entry;
    } else if (list == DragList::KeyRegister) {
        // Nothing collected yet: the first keyword stands alone, without a leading "; ".
        if (ctrlHeld && !m_dragText.isEmpty())
            m_dragText += kSeparator + entry;
        else
            m_dragText = entry;
    }
}

QString RegisterDrag::keywordsAfterDrop(const QString &keywords, const QString &dragText)
{
    // "a; b" and "c" give "a; b; c". The drag text may itself hold several keywords, and
    // duplicates are not filtered.
    return keywords.isEmpty() ? dragText : keywords + kSeparator + dragText;
}

void RegisterDrag::dropOnKeywords(RecordForm &form) const
{
    // The drag text is kept after the drop.
    form.setText(Field::Keywords, keywordsAfterDrop(form.text(Field::Keywords), m_dragText));
}

void RegisterDrag::insertEntry(DragList list, const QString &entry, RecordForm &form)
{
    if (list == DragList::KeyRegister)
        form.setText(Field::Keywords, keywordsAfterDrop(form.text(Field::Keywords), entry));
    else if (list == DragList::SourceRegister)
        form.setText(Field::Source, entry);
}

void RegisterDrag::dropOnSource(RecordForm &form) const
{
    form.setText(Field::Source, m_dragText);
}

} // namespace zitavo
