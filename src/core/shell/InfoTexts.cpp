/*
 * Looks up the help sentence for a control in a constant table and passes it to the status model.
 * A lookup is keyed by window, object name, control array index and event, and the first matching
 * row in table order wins. Nothing is stored between calls, so the outcome depends on the
 * arguments and the table alone. A row with an empty text is still a match: it blanks the info
 * line, while a lookup without a match leaves the line as it was.
 */
#include "shell/InfoTexts.h"

#include "shell/WindowElement.h"
#include "base/StatusModel.h"

namespace zitavo {

namespace {

using Window = InfoTexts::Window;
using Event = InfoTexts::Event;

// Has the same value as the default index argument of text() and show(), but the two sides differ.
// In a row it matches whatever index the caller passes; from the caller it matches only rows that
// hold -1 too. A row for one element of a control array is therefore missed when the caller leaves
// out the index.
constexpr int kAnyIndex = -1;

// One row of the table. The rows are written as plain brace lists in this member order, so a
// member that is added or moved means changing every row.
struct HelpEntry {
    Window window;
    // Points to constant text that lives as long as the program, so nothing is copied or freed. It
    // must be spelt exactly like the object name passed in, since the comparison minds letter
    // case: "Title_text" and "source_Text" are not interchangeable with other spellings.
    const char *name;
    int index; // kAnyIndex: every element of a control array, or a single control
    // A row answers this one event only. A control that shows different sentences for two events
    // needs two rows, as the search button has for MouseMove and MouseUp.
    Event event;
    // Decoded as Latin-1, one character per byte, so a character outside that set would come out
    // wrong. An empty string is a valid text and clears the line.
    const char *text;
};

// clang-format off
constexpr HelpEntry kHelp[] = {
    {Window::Main, "form1", kAnyIndex, Event::MouseMove, ""},
    {Window::Main, "Panel3D10", kAnyIndex, Event::MouseMove, "Info Panel"},
    {Window::Main, "Panel3D4", kAnyIndex, Event::MouseMove, "Info Panel"},
    {Window::Main, elementName(WindowElement::OpenButton), kAnyIndex, Event::MouseMove, "Open Database"},
    {Window::Main, elementName(WindowElement::AddButton), kAnyIndex, Event::MouseMove, "Add new record (+ SHIFT: Duplicate record)."},
    {Window::Main, elementName(WindowElement::DeleteButton), kAnyIndex, Event::MouseMove, "Delete current record."},
    {Window::Main, elementName(WindowElement::PrintButton), kAnyIndex, Event::MouseMove, "Print current record."},
    {Window::Main, elementName(WindowElement::SearchButton), kAnyIndex, Event::MouseMove, "Searching."},
    {Window::Main, elementName(WindowElement::SearchButton), kAnyIndex, Event::MouseUp, "Searching for records."},
    {Window::Main, elementName(WindowElement::FormatsButton), kAnyIndex, Event::MouseMove, "Change/Define Formats."},
    {Window::Main, elementName(WindowElement::ClipboardButton), elementIndex(WindowElement::ClipboardButton), Event::MouseMove,
     "Copy currend record to the Clipboard (+ SHIFT: Add to Clipboard)."},
    {Window::Main, "clipboard_button", 1, Event::MouseMove,
     "Drag and Drop copies hit- or found-records to the clipboard."},
    {Window::Main, "Title_text", kAnyIndex, Event::MouseMove, "Title Field"},
    {Window::Main, "Author_text", kAnyIndex, Event::MouseMove, "Author Field"},
    {Window::Main, "source_Text", kAnyIndex, Event::MouseMove, "Source Field"},
    {Window::Main, "Year_text", kAnyIndex, Event::MouseMove, "Year Field"},
    {Window::Main, "Issue_Text", kAnyIndex, Event::MouseMove, "Issue Field"},
    {Window::Main, "page_Text", kAnyIndex, Event::MouseMove, "Page Field"},
    {Window::Main, "storage_text", kAnyIndex, Event::MouseMove, "Number Field"},
    {Window::Main, "keywords_Text", kAnyIndex, Event::MouseMove, "Keywords Field"},
    {Window::Main, "Abstract_Text", kAnyIndex, Event::MouseMove, "Scrollable Abstract Field"},
    {Window::Main, "Panel3D1", kAnyIndex, Event::MouseMove, "Click here to maximize/normalize the text."},
    {Window::Main, "Data1", kAnyIndex, Event::MouseMove, "Control Panel - Move to first/previous/next/last record."},
    {Window::Main, "Record_Panel", kAnyIndex, Event::MouseMove, "Bookmark. Click here to jump to a bookmark."},
    {Window::Main, "Filter_Label", kAnyIndex, Event::MouseMove, "Filterflag."},
    {Window::Main, elementName(WindowElement::SplitHandle), kAnyIndex, Event::MouseMove, "Change ratio textfields/register."},
    {Window::Main, "Panel3D3", kAnyIndex, Event::MouseMove, "Choose register."},
    {Window::Main, "key_register", kAnyIndex, Event::MouseMove, "This is the 'keywords' register."},
    {Window::Main, "source_register", kAnyIndex, Event::MouseMove, "This is the 'sources' register."},
    {Window::Main, "hit_register", kAnyIndex, Event::MouseMove, "This is the 'hit' list."},
    {Window::Main, "found_register", kAnyIndex, Event::MouseMove, "This is the 'found records' register."},
    {Window::Main, "out_text", kAnyIndex, Event::MouseMove, "This is the 'Output' list."},
    {Window::Main, "hit_button", kAnyIndex, Event::MouseMove, "Add current record to hit list."},
    {Window::Main, "out_button", kAnyIndex, Event::MouseMove,
     "Add current record(s) to output list by clicking - or drag hit-/found-records to here."},
    {Window::Main, "refresh_register_button", kAnyIndex, Event::MouseMove, "Refresh current Register."},
    {Window::Main, "open_register_button", kAnyIndex, Event::MouseMove, "Load and existing register..."},
    {Window::Main, "save_register_button", kAnyIndex, Event::MouseMove, "Save the active register."},
    {Window::Main, "clear_register_button", kAnyIndex, Event::MouseMove, "Clear current Register/Text."},
    {Window::Main, "print_register_button", kAnyIndex, Event::MouseMove, "Print list."},
    {Window::Main, "Command16", kAnyIndex, Event::MouseMove, "Start checking."},
    {Window::Main, "Command17", kAnyIndex, Event::MouseMove, "Hide this panel."},
    {Window::Main, "Check3D5", kAnyIndex, Event::MouseMove, "Activate fields to check."},
    {Window::Main, "Command20", kAnyIndex, Event::MouseMove, "Start printing."},
    {Window::Main, "Command21", kAnyIndex, Event::MouseMove, "Hide printing panel."},
    {Window::Main, "List9", kAnyIndex, Event::MouseMove, "Choose font."},
    {Window::Main, "Text11", kAnyIndex, Event::MouseMove, "Choose parameters."},
    {Window::Main, "List5", kAnyIndex, Event::MouseMove, "Choose field for format."},
    {Window::Main, "Text6", kAnyIndex, Event::MouseMove, "You may enter text between fields."},
    {Window::Main, "Command15", kAnyIndex, Event::MouseMove, "Create a new format."},
    {Window::Main, "Command13", kAnyIndex, Event::MouseMove, "Hide format panel."},
    {Window::Main, "List1", kAnyIndex, Event::MouseMove, "Choose field which is equivalent to the line in the text."},
    {Window::Main, "Text3", kAnyIndex, Event::MouseMove, "This is how the file looks like."},
    {Window::Main, "Text4", kAnyIndex, Event::MouseMove, "These fields are equilvalent to the text."},
    {Window::Main, "Command3", kAnyIndex, Event::MouseMove, "Trying to import."},
    {Window::Main, "Command4", kAnyIndex, Event::MouseMove, "Hide import panel."},

    {Window::Search, "Go_Button", kAnyIndex, Event::MouseMove, "Start query."},
    {Window::Search, "Cancel_Button", kAnyIndex, Event::MouseMove, "Hide the search panel."},
    {Window::Search, "List3", kAnyIndex, Event::MouseMove, "Select fields to search."},
    {Window::Search, "Filter_Button", kAnyIndex, Event::MouseMove, "Choose filter-text and fields and activate filter."},
    {Window::Search, "Check3D2", kAnyIndex, Event::MouseMove, "This option will ask befor saving changed records."},
    {Window::Search, "Check3D3", kAnyIndex, Event::Click, "Activates case sensitive replacing."},
};
// clang-format on

} // namespace

// For example, Search with "Check3D3" and Click gives "Activates case sensitive replacing.", but
// the same name with the default MouseMove gives no value, because its only row is for Click. The
// window counts as well: "Check3D3" asked for in Main finds nothing.
std::optional<QString> InfoTexts::text(Window window, QStringView objectName, int index, Event event)
{
    // The scan stops at the first hit, so a kAnyIndex row placed above a row for a single index of
    // the same name, window and event would hide it. The row for "clipboard_button" with index 1
    // matches when 1 is passed, and is skipped for 0 or -1. The name is compared last, after the
    // cheap enum and number tests.
    for (const HelpEntry &e : kHelp)
        if (e.window == window && e.event == event && (e.index == kAnyIndex || e.index == index) &&
            objectName == QLatin1StringView(e.name))
            return QString::fromLatin1(e.text);
    // Kept apart from an empty string, which would make show() wipe the sentence already on the
    // line.
    return std::nullopt;
}

// Window code can call this for any control without first checking that it has a help text.
void InfoTexts::show(StatusModel &status, Window window, QStringView objectName, int index, Event event)
{
    // The condition tests whether a row was found, not whether its text has characters. The main
    // window's "form1" row thus reaches setInfoText with an empty string and removes the sentence
    // of the control the mouse has left; testing for an empty text here would leave that sentence
    // standing.
    if (const std::optional<QString> help = text(window, objectName, index, event))
        status.setInfoText(*help);
}

} // namespace zitavo
