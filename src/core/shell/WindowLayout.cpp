/*
 * Works out the places and sizes of the main window's elements in twips, purely from the numbers
 * passed in and without touching a widget. design() gives the edges known beforehand, layout()
 * those that follow from the window size and the split ratio. An unset edge means "leave as it
 * is", which appliedTo() resolves against the current rectangle. No state is kept between calls,
 * so the split ratio travels in through the input and back out through the result.
 */
#include "shell/WindowLayout.h"

#include "shell/WindowElement.h"
#include "library/RecordFormBoxes.h"

#include <algorithm>
#include <cmath>

namespace zitavo {

namespace {

constexpr int kIssueRowHeight = 322;
constexpr int kBoxHeightInset = 20;
constexpr int kWideBoxInset = 410;
constexpr int kInfoLineRightGap = 120;
constexpr int kListWidthInset = 150;
constexpr int kListHeightInset = 1000;

constexpr int kHandleHeight = 168;
constexpr int kStatusRowTop = 42;
constexpr int kStatusRowHeight = 252;
constexpr const char *kLabelPanel = WindowLayout::kLabelPanel;

ElementGeometry element(const char *name, int index, std::optional<int> left, std::optional<int> top,
                        std::optional<int> width, std::optional<int> height)
{
    return ElementGeometry{QString::fromLatin1(name), index, left, top, width, height};
}
const char *const kLists[] = {"out_text", "hit_register", "found_register", "source_register", "key_register"};
const char *const kWorkPanels[] = {"import_frame", "import_fields_frame", "format_frame", "print_frame",
                                   "doublet_frame"};

int roundTwips(double twips)
{
    return int(std::lround(twips));
}
int nonNegative(int twips)
{
    return std::max(twips, 0);
}

// Collects the changes per element, one entry per element in the order first touched.
class Changes {
public:
    explicit Changes(std::vector<ElementGeometry> &out) : m_out(out) {}
    // The reference points into the vector, and a later call may append and move its elements.
    // Finish with one reference before asking for the next, as layout() does with the form and the
    // panel.
    ElementGeometry &operator()(const char *name, int index = -1)
    {
        const QString n = QString::fromLatin1(name);
        for (ElementGeometry &e : m_out)
            if (e.index == index && e.name == n)
                return e;
        m_out.push_back(ElementGeometry{n, index, {}, {}, {}, {}});
        return m_out.back();
    }

private:
    std::vector<ElementGeometry> &m_out;
};

} // namespace

TwipsRect ElementGeometry::appliedTo(TwipsRect current) const
{
    return {left.value_or(current.left), top.value_or(current.top), width.value_or(current.width),
            height.value_or(current.height)};
}

// Returns nullptr for an element the layout did not touch, which is every element when the window
// is minimized. The pointer holds only as long as the elements vector is unchanged.
const ElementGeometry *LayoutResult::find(QStringView name, int index) const
{
    for (const ElementGeometry &e : elements)
        if (e.index == index && e.name == name)
            return &e;
    return nullptr;
}

LayoutResult WindowLayout::layout(const LayoutInput &in)
{
    LayoutResult out;
    out.searchWindowMinimized = in.minimized;
    out.outerWidth = in.outerWidth;
    out.outerHeight = in.outerHeight;
    out.splitRatio = in.splitRatio;
    if (in.minimized)
        return out;
    out.laidOut = true;
    Changes set(out.elements);

    out.outerWidth = std::max(in.outerWidth, kMinimumOuterSize);
    out.outerHeight = std::max(in.outerHeight, kMinimumOuterSize);
    // Inner width and record form grow with the outer size, so the rest lays out the raised window.
    const int W = in.innerWidth + (out.outerWidth - in.outerWidth);
    // If the outer height is raised by 300 to reach the minimum, the form counts as 300 higher
    // too.
    const int F = in.formHeight + (out.outerHeight - in.outerHeight);
    const int B = in.navBarHeight;
    const int handle = in.handleWidth;
    const int labelWidth = in.labelPanelWidth;

    double ratio = in.splitRatio;
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = kStartSplitRatio;
    // The clamp keeps a tiny ratio from overflowing the int. With W 9000 and ratio 1.5 the handle
    // lands at 6000; at 15 twips to a pixel, 6010 would be cut back to 6000 below.
    int x = roundTwips(std::clamp(W / ratio, 0.0, 1e9));
    if (in.pixelTwips > 1)
        x -= x % in.pixelTwips;
    // The right edge is applied after the minimum and so wins: in a very narrow window the handle
    // goes left of kSplitterMinimum rather than out of sight.
    x = std::max(x, kSplitterMinimum);
    if (x + handle > W)
        x = W - handle;
    set(elementName(WindowElement::SplitHandle)).left = x;

    // R is the handle's right edge, where the record form ends and the register panel begins, so
    // their widths add up to W.
    const int R = x + handle;
    ElementGeometry &form = set(elementName(WindowElement::RecordForm));
    form.width = R;
    form.height = nonNegative(F);
    ElementGeometry &panel = set(elementName(WindowElement::RegisterPanel));
    panel.left = R;
    panel.width = W - R;
    // Too narrow for its lists: they keep their widths, and the panel its height.
    int panelHeight = in.registerPanelHeight;
    if (W - R >= kNarrowRegisterPanel) {
        panel.height = nonNegative(F);
        panelHeight = F;
        for (const char *list : kLists)
            set(list).width = W - R - kListWidthInset;
    }

    set("Data1").width = R;
    for (int index : {0, 1, 2, 3, 5})
        set(recordFormBoxAt(index)->boxName).width = nonNegative(R - kWideBoxInset);

    // Issue, Year, Page and Storage side by side, each behind the label panel before it.
    // The row ends where the wide boxes above it end, inside the record form.
    // Cut down, never rounded up, so that the Storage box never passes that edge.
    const int cell = nonNegative((R - kWideBoxInset - 3 * labelWidth) / 4);
    set(recordFormBox(Field::Issue).boxName).width = cell;
    // With R 8410, label width 300 and the Issue box at 300, cell is (8000 - 900) / 4 = 1775.
    // Issue ends at 2075, and the last box runs from 6525 to 8300, just where a wide box of 8000
    // starting at 300 ends.
    int left = in.issueBoxLeft + cell;
    for (int index : {7, 8, 9}) {
        set(kLabelPanel, index).left = left;
        left += labelWidth;
        ElementGeometry &box = set(recordFormBoxAt(index)->boxName);
        box.left = left;
        box.width = cell;
        left += cell;
    }

    // Dividing by x + 1 keeps the handle in place when the ratio is fed back: 9000 / 6001 leads to
    // 6001, which the cut to whole pixels of 15 twips brings back to 6000. Without a positive
    // divisor the ratio passed in stays.
    if (W > 0 && x + 1 > 0)
        out.splitRatio = double(W) / (x + 1);

    const int infoWidth = nonNegative(out.outerWidth - in.infoLineLeft - kInfoLineRightGap);
    set("Panel3D10").width = infoWidth;
    set("SSPanel3").width = infoWidth;

    // An eighth of the form height. With F 8000 and B 300, rows are 1000 high, the Issue row
    // starts at 3300, Keywords at 3622 and the last row at 4622.
    const int rowHeight = roundTwips(F / 16.0 * 2);
    const int issueTop = B + 3 * rowHeight;
    const int keywordsTop = issueTop + kIssueRowHeight;
    struct Row {
        int index, top, height;
    };
    // Indexes 4, 7, 8 and 9 share one row. Row 5 takes what is left, 8000 - 4000 - 322 - 300 =
    // 3378 in the example above, so it ends exactly at the form's bottom and absorbs the rounding
    // of the others.
    const Row rows[] = {
        {0, B, rowHeight},
        {1, B + rowHeight, rowHeight},
        {2, B + 2 * rowHeight, rowHeight},
        {4, issueTop, kIssueRowHeight},
        {7, issueTop, kIssueRowHeight},
        {8, issueTop, kIssueRowHeight},
        {9, issueTop, kIssueRowHeight},
        {3, keywordsTop, rowHeight},
        {5, keywordsTop + rowHeight, F - 4 * rowHeight - kIssueRowHeight - B},
    };
    for (const Row &row : rows) {
        ElementGeometry &label = set(kLabelPanel, row.index);
        label.top = row.top;
        label.height = nonNegative(row.height);
        ElementGeometry &box = set(recordFormBoxAt(row.index)->boxName);
        box.top = row.top;
        box.height = nonNegative(row.height - kBoxHeightInset);
    }

    // For a panel too narrow for its lists, panelHeight is still the height passed in, so the
    // lists match the panel that was left alone.
    for (const char *list : kLists)
        set(list).height = nonNegative(panelHeight - kListHeightInset);
    // The work panels get the record form's size and, from design(), its left and top, so each
    // covers it exactly.
    for (const char *work : kWorkPanels) {
        ElementGeometry &e = set(work);
        e.width = R;
        e.height = nonNegative(F);
    }
    return out;
}

int WindowLayout::dragHandle(int handleLeft, int mouseOffset, int innerWidth, int handleWidth)
{
    int left = std::max(handleLeft + mouseOffset, kSplitterMinimum);
    // Same order of limits as in layout(), so a dragged handle stops where the next layout would
    // put it at the window's edge.
    return std::min(left, innerWidth - handleWidth);
}

double WindowLayout::splitRatioAfterDrag(int innerWidth, int handleLeft, double currentRatio)
{
    // A width or place that gives no usable ratio keeps the current one.
    if (innerWidth <= 0 || handleLeft <= 0)
        return currentRatio;
    return double(innerWidth) / handleLeft;
}

LabelClick WindowLayout::clickLabelPanel(int index, int labelHeight, int formHeight, int navBarHeight)
{
    LabelClick click;
    const RecordFormBox *lb = recordFormBoxAt(index);
    if (!lb)
        return click;
    // A label as high as the form is one that was maximized by the geometry below, so this click
    // takes it back. Only the action is filled in here.
    if (labelHeight == formHeight) {
        click.action = LabelClick::Action::Normalize;
        return click;
    }
    // Boxes of one line gain nothing from more height, so the click returns with its default
    // action.
    if (lb->oneLine)
        return click;
    click.action = LabelClick::Action::Maximize;
    click.label =
        ElementGeometry{QString::fromLatin1(kLabelPanel), index, {}, navBarHeight, {}, nonNegative(formHeight)};
    click.box = ElementGeometry{QString::fromLatin1(lb->boxName),         -1, {}, navBarHeight, {},
                                nonNegative(formHeight - kBoxHeightInset)};
    return click;
}

QStringList WindowLayout::fieldElementNames()
{
    // The label panels share one object name and differ by index, so the name is listed once.
    QStringList names{QString::fromLatin1(kLabelPanel)};
    for (const RecordFormBox &box : kRecordFormBoxes)
        names.append(QString::fromLatin1(box.boxName));
    return names;
}

std::vector<ElementGeometry> WindowLayout::design(int W, int H)
{
    // Marks the edges that layout() works out from the window size and the splitter.
    const std::optional<int> keep;
    std::vector<ElementGeometry> d = {
        element("Panel3D4", -1, 0, 0, W, kToolbarHeight),
        element("Help_panel", -1, 0, H - kStatusHeight, W, kStatusHeight),
        element(elementName(WindowElement::RecordForm), -1, 0, kToolbarHeight, keep, keep),
        element(elementName(WindowElement::RegisterPanel), -1, keep, kToolbarHeight, keep, keep),
        element("Data1", -1, 0, 0, keep, kNavBarHeight),
        element("Record_Panel", -1, 36, kStatusRowTop, 1056, kStatusRowHeight),
        element("Filter_Label", -1, 1116, kStatusRowTop, 440, kStatusRowHeight),
        element("Panel3D10", -1, kInfoLineLeft, kStatusRowTop, keep, kStatusRowHeight),
        element("SSPanel3", -1, kInfoLineLeft, kStatusRowTop, keep, kStatusRowHeight),
        element(elementName(WindowElement::SplitHandle), -1, keep, (kStatusHeight - kHandleHeight) / 2, kHandleWidth,
                kHandleHeight),
    };
    for (int index : {0, 1, 2, 3, 4, 5})
        d.push_back(element(kLabelPanel, index, 0, keep, kLabelWidth, keep));
    for (int index : {7, 8, 9})
        d.push_back(element(kLabelPanel, index, keep, keep, kLabelWidth, keep));
    // The boxes of indexes 7, 8 and 9 are left out because layout() sets all four of their edges.
    for (Field field : {Field::Title, Field::Author, Field::Source, Field::Keywords, Field::Abstract, Field::Issue})
        d.push_back(element(recordFormBox(field).boxName, -1, kLabelWidth, keep, keep, keep));
    for (const char *work : kWorkPanels)
        d.push_back(element(work, -1, 0, kToolbarHeight, keep, keep));
    return d;
}

} // namespace zitavo
