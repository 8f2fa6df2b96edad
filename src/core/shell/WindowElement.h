#pragma once

#include <QMetaType>
#include <QString>

#include <array>

namespace zitavo {

// The elements of the main window whose enabled or shown state the command states decide.
// Each has one object name (and, for a control array, its index) in one table, so that the
// window finds its widgets through the enum and a misspelt name shows at start-up.
enum class WindowElement {
    CreateMenu,
    OpenMenu,
    OpenButton,
    RenameMenu,
    KillMenu,
    PrinterSetupMenu,
    ExitMenu,
    FormatChooser,
    FormatsButton,
    SearchButton,
    ReplaceButton,
    ImportMenu,
    ExportMenu,
    CompactMenu,
    CloseMenu,
    EditMenu,
    StatisticsMenu,
    ChartMenu,
    AddButton,
    DeleteButton,
    PrintButton,
    ClipboardButton,
    SplitHandle,
    RecordForm,
    RegisterPanel,
};

struct WindowElementName {
    WindowElement element;
    const char *objectName;
    int index; // -1: a single control, not an element of a control array
};

constexpr int kWindowElementCount = int(WindowElement::RegisterPanel) + 1;

// The one table of object names, in the order of the enum.
// clang-format off
inline constexpr std::array<WindowElementName, kWindowElementCount> kWindowElementNames = {{
    {WindowElement::CreateMenu, "MnuCreate", -1},
    {WindowElement::OpenMenu, "MnuOpen", -1},
    {WindowElement::OpenButton, "Picture1", -1},
    {WindowElement::RenameMenu, "MnuRenameDatabase", -1},
    {WindowElement::KillMenu, "MnuDeleteDatabase", -1},
    {WindowElement::PrinterSetupMenu, "MnuPrinterSetup", -1},
    {WindowElement::ExitMenu, "MnuExit", -1},
    {WindowElement::FormatChooser, "Combo2", -1},
    {WindowElement::FormatsButton, "formats_button", -1},
    {WindowElement::SearchButton, "search_button", -1},
    {WindowElement::ReplaceButton, "SSCommand1", -1},
    {WindowElement::ImportMenu, "MnuImporting", -1},
    {WindowElement::ExportMenu, "MnuExporting", -1},
    {WindowElement::CompactMenu, "MnuCompact", -1},
    {WindowElement::CloseMenu, "MnuCloseDatabase", -1},
    {WindowElement::EditMenu, "MnuAnalyse", -1},
    {WindowElement::StatisticsMenu, "MnuStatistic", -1},
    {WindowElement::ChartMenu, "MnuChart", -1},
    {WindowElement::AddButton, "cmdAdd", -1},
    {WindowElement::DeleteButton, "cmdDelete", -1},
    {WindowElement::PrintButton, "cmdPrint", -1},
    {WindowElement::ClipboardButton, "clipboard_button", 0},
    {WindowElement::SplitHandle, "Picture3", -1},
    {WindowElement::RecordForm, "fields_panel", -1},
    {WindowElement::RegisterPanel, "register_panel", -1},
}};
// clang-format on

constexpr bool windowElementNamesInOrder()
{
    for (int i = 0; i < kWindowElementCount; ++i)
        if (int(kWindowElementNames[size_t(i)].element) != i)
            return false;
    return true;
}
static_assert(windowElementNamesInOrder(), "the name table follows the order of WindowElement");

// The object name of an element, usable in other constant tables of the window.
constexpr const char *elementName(WindowElement element)
{
    return kWindowElementNames[size_t(element)].objectName;
}

constexpr int elementIndex(WindowElement element)
{
    return kWindowElementNames[size_t(element)].index;
}

inline QString elementObjectName(WindowElement element)
{
    return QString::fromLatin1(elementName(element));
}

} // namespace zitavo

Q_DECLARE_METATYPE(zitavo::WindowElement)
