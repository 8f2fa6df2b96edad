#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace zitavo {

// A rectangle in twips (1440 per inch); left and top relative to the element's parent.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect &) const = default;
};

// What the layout sets on one element, by widget object name (and index for the label panels
// `Panel3D1`, -1 for single elements). A member left empty keeps the element's current value.
struct ElementGeometry {
    QString name;
    int index = -1;
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;

    TwipsRect appliedTo(TwipsRect current) const;
};

// What the layout pass reads from the window, in twips.
struct LayoutInput {
    bool minimized = false;
    int innerWidth = 0; // W
    int outerWidth = 0;
    int outerHeight = 0;
    int formHeight = 0;     // F, the record form's height
    int navBarHeight = 252; // B, the navigation bar `Data1`
    int handleWidth = 132;  // the splitter handle `Picture3`
    double splitRatio = 1.5;
    int registerPanelHeight = 0; // its current height: kept when the panel is too narrow for its lists
    int issueBoxLeft = 348;      // the Issue box keeps its left edge; its row is laid out from there
    int labelPanelWidth = 348;
    int infoLineLeft = 1584;
    // Twips per device pixel. The splitter position is snapped down to whole pixels before its
    // stops apply, so the +1 of the ratio update cannot creep the splitter right pass after pass.
    int pixelTwips = 1;
};

// What the layout pass decided.
struct LayoutResult {
    bool searchWindowMinimized = false;
    bool laidOut = false; // false while the main window is minimized: nothing below is set
    int outerWidth = 0;   // raised to the minimum outer size
    int outerHeight = 0;
    double splitRatio = 0;
    std::vector<ElementGeometry> elements; // in the order the pass sets them

    const ElementGeometry *find(QStringView name, int index = -1) const;
};

// What a click on a label panel does.
struct LabelClick {
    enum class Action { Nothing, Normalize, Maximize };
    Action action = Action::Nothing;
    // Maximize only: the label panel and its box; both come to the front.
    ElementGeometry label;
    ElementGeometry box;
};

// The arithmetic of the main window's layout: the layout pass on every resize, the splitter
// between record form and register panel, and maximizing one field over the record form.
class WindowLayout {
public:
    static constexpr int kMinimumOuterSize = 4000;
    static constexpr int kSplitterMinimum = 1400;
    static constexpr int kNarrowRegisterPanel = 300;
    static constexpr double kStartSplitRatio = 1.5;
    // Fixed measures of the element tree, in twips.
    static constexpr int kToolbarHeight = 372;
    static constexpr int kStatusHeight = 336;
    static constexpr int kNavBarHeight = 252;
    static constexpr int kHandleWidth = 132;
    static constexpr int kLabelWidth = 348;
    static constexpr int kInfoLineLeft = 1584;
    static constexpr const char *kLabelPanel = "Panel3D1";

    // The parts of the element tree that the layout pass leaves to the design: the bars fixed to
    // the top and bottom edges of the client area (innerWidth x clientHeight), the left edges of
    // the rows of the record form, the status bar's panels, and the work panels over the record form.
    static std::vector<ElementGeometry> design(int innerWidth, int clientHeight);

    static LayoutResult layout(const LayoutInput &in);

    // The handle's new left while it is dragged: its left plus the mouse's x offset within it,
    // at least the splitter minimum and at most W - handle width.
    static int dragHandle(int handleLeft, int mouseOffset, int innerWidth, int handleWidth);
    // The record form's share of the width when the drag ends (W / handle left); the layout
    // pass runs next.
    static double splitRatioAfterDrag(int innerWidth, int handleLeft, double currentRatio);

    // A click on label panel `index`: a maximized field (its label as high as the record form)
    // is normalized by the layout pass; the one-line fields do nothing; any other is maximized.
    static LabelClick clickLabelPanel(int index, int labelHeight, int formHeight, int navBarHeight);
    // The label panels and field boxes of the record form: all but the maximized one are hidden
    // while a field is maximized.
    static QStringList fieldElementNames();
};

} // namespace zitavo
