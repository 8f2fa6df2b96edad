/*
 * Measures the main window in twips, has WindowLayout compute the element rectangles, and sets
 * them on the widgets that bear the elements' names. The twips given to each widget are remembered
 * and serve as input for later passes, label clicks and splitter drags. The split ratio is kept in
 * the program: a pass reads it and writes back the result, and the end of a drag changes it and
 * runs a new pass. An event filter on the window and the splitter handle starts this work.
 */
#include "gui/shell/WindowLayoutApplier.h"

#include "gui/base/ScreenDpi.h"
#include "base/Twips.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QDockWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace zitavo {

WindowLayoutApplier::WindowLayoutApplier(MainWindow &window) : QObject(&window), m_window(window)
{
    m_window.installEventFilter(this);

    // The handle is looked up only here, so it must exist before this object is made, or it cannot
    // be dragged.
    if (QWidget *handle = m_window.findChild<QWidget *>(elementObjectName(WindowElement::SplitHandle))) {
        m_handle = handle;
        handle->installEventFilter(this);
    }
}

double WindowLayoutApplier::pixelsPerTwip() const
{
    // At 96 dpi this is 96 / 1440, so 15 twips make one pixel.
    return screenDpi(m_window) / kTwipsPerInch;
}

int WindowLayoutApplier::toPixels(int twips) const
{
    return twipsToPixels(twips, screenDpi(m_window));
}

int WindowLayoutApplier::toTwips(int pixels) const
{
    return pixelsToTwips(pixels, screenDpi(m_window));
}

QRect WindowLayoutApplier::pixelRect(const TwipsRect &r) const
{
    // Edges are converted, not sizes, so that elements that abut in twips abut in pixels.
    const int left = toPixels(r.left);
    const int top = toPixels(r.top);
    // A rectangle with negative width or height in twips becomes an empty one.
    return QRect(left, top, std::max(0, toPixels(r.left + r.width) - left),
                 std::max(0, toPixels(r.top + r.height) - top));
}

TwipsRect WindowLayoutApplier::twipsOf(const QWidget *widget) const
{
    // Converting pixels back loses up to a pixel's worth of twips, and repeated passes would let
    // elements drift. The remembered value is therefore used while it still maps to the widget's
    // geometry; once something else has moved the widget, the pixels count.
    const auto it = m_placed.constFind(widget);
    if (it != m_placed.constEnd() && pixelRect(*it) == widget->geometry())
        return *it;
    const QRect g = widget->geometry();
    return {toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height())};
}

int WindowLayoutApplier::innerWidth() const
{
    const QWidget *client = m_window.centralWidget();
    return client ? toTwips(client->width()) : 0;
}

WindowLayoutApplier::WidgetsByName WindowLayoutApplier::widgetsByName() const
{
    WidgetsByName byName;
    // Only this window's widgets: the search window is a child window with names of its own.
    for (QWidget *w : m_window.findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && w->window() == &m_window)
            byName[w->objectName()].append(w);
    return byName;
}

QList<QWidget *> WindowLayoutApplier::find(const WidgetsByName &widgets, const ElementGeometry &e) const
{
    QList<QWidget *> found = widgets.value(e.name);
    // A negative index takes every widget of that name.
    if (e.index >= 0)
        found.removeIf([&](const QWidget *w) {
            // A missing property reads as 0 with ok false, so testing ok keeps such widgets from
            // matching index 0.
            bool ok = false;
            return w->property("index").toInt(&ok) != e.index || !ok;
        });
    return found;
}

void WindowLayoutApplier::place(QWidget *widget, const TwipsRect &rect)
{
    // Recorded even if the pixels stay the same, since the twips may differ by less than a pixel,
    // and before the move, so that code run by the resize already finds the new value.
    m_placed.insert(widget, rect);
    const QRect pixels = pixelRect(rect);
    if (widget->geometry() != pixels)
        widget->setGeometry(pixels);
}

void WindowLayoutApplier::apply(const WidgetsByName &widgets, const ElementGeometry &e)
{
    for (QWidget *w : find(widgets, e))
        place(w, e.appliedTo(twipsOf(w)));
}

int WindowLayoutApplier::dockedWidth() const
{
    // One docked panel is enough to return: the difference between window and client area covers
    // all side panels together. A window of 1200 with a client area of 900 gives 300.
    for (const QDockWidget *dock : m_window.findChildren<QDockWidget *>())
        if (dock->isVisible() && !dock->isFloating() && m_window.centralWidget())
            return std::max(0, m_window.width() - m_window.centralWidget()->width());
    return 0;
}

void WindowLayoutApplier::layoutWindow()
{
    layoutPass();
}

bool WindowLayoutApplier::layoutPass()
{
    QWidget *client = m_window.centralWidget();
    if (!client)
        return false;
    const WidgetsByName widgets = widgetsByName();
    const QSize outer = m_window.frameGeometry().size();
    // The pass normalizes a maximized field: the fields it covered show again.
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenByMaximize))
        if (w)
            w->show();
    m_hiddenByMaximize.clear();
    const int clientHeight = toTwips(client->height());

    LayoutInput in;
    in.minimized = m_window.isMinimized();
    in.innerWidth = toTwips(client->width());
    // The window's own width around the client area: a docked panel beside it is not counted,
    // so the status bar's info line ends inside the client area.
    in.outerWidth = toTwips(outer.width() - dockedWidth());
    in.outerHeight = toTwips(outer.height());
    // What remains for the record form once the toolbar and the status bar are taken off.
    in.formHeight = clientHeight - WindowLayout::kToolbarHeight - WindowLayout::kStatusHeight;
    in.navBarHeight = WindowLayout::kNavBarHeight;
    in.handleWidth = WindowLayout::kHandleWidth;
    in.splitRatio = m_window.program().splitRatio();
    if (const QWidget *panel = widgets.value(elementObjectName(WindowElement::RegisterPanel)).value(0))
        in.registerPanelHeight = twipsOf(panel).height;
    in.issueBoxLeft = WindowLayout::kLabelWidth;
    in.labelPanelWidth = WindowLayout::kLabelWidth;
    in.infoLineLeft = WindowLayout::kInfoLineLeft;
    // Kept at 1 or more in case a high resolution rounds one pixel down to 0 twips; at 96 dpi it
    // is 15.
    in.pixelTwips = std::max(1, pixelsToTwips(1, screenDpi(m_window)));

    const LayoutResult result = WindowLayout::layout(in);
    // Comes before the early return below, so that minimizing is reported too, and only when the
    // state changes.
    if (result.searchWindowMinimized != m_minimized) {
        m_minimized = result.searchWindowMinimized;
        emit minimizedChanged(m_minimized);
    }
    if (!result.laidOut)
        return false;
    m_window.program().setSplitRatio(result.splitRatio);

    // Raised to the minimum outer size: the pass already laid out the raised window.
    const int growWidth = result.outerWidth - in.outerWidth;
    const int outerWidthPixels = outer.width() - dockedWidth();
    const int growHeight = result.outerHeight - in.outerHeight;
    // The result is in outer size, while resize takes the size without the frame, so the
    // difference is added to the present size. If 9010 twips are needed at 96 dpi, that is 601
    // pixels rounded up; with 560 outer and 540 inner now, the new width is 601 - 560 + 540 = 581.
    // A docked panel is missing from the 560 but not from the window's width, so it keeps its
    // room. The max calls prevent shrinking.
    if (growWidth > 0 || growHeight > 0) {
        const double k = pixelsPerTwip();
        const int width = int(std::ceil(result.outerWidth * k)) - outerWidthPixels + m_window.width();
        const int height = int(std::ceil(result.outerHeight * k)) - outer.height() + m_window.height();
        m_window.resize(std::max(width, m_window.width()), std::max(height, m_window.height()));
    }

    // The client size was measured before the resize, so the growth is added here. The design
    // positions go first, and the computed elements then override them where both name the same
    // widget.
    for (const ElementGeometry &e :
         WindowLayout::design(in.innerWidth + std::max(growWidth, 0), clientHeight + std::max(growHeight, 0)))
        apply(widgets, e);
    for (const ElementGeometry &e : result.elements)
        apply(widgets, e);
    emit laidOut();
    return growWidth > 0 || growHeight > 0;
}

void WindowLayoutApplier::clickLabelPanel(int index)
{
    const WidgetsByName widgets = widgetsByName();
    // Only name and index matter to find, so the geometry stays empty.
    const ElementGeometry labelKey{QString::fromLatin1(WindowLayout::kLabelPanel), index, {}, {}, {}, {}};
    const QWidget *label = find(widgets, labelKey).value(0);
    const QWidget *form = widgets.value(elementObjectName(WindowElement::RecordForm)).value(0);
    if (!label || !form)
        return;
    // The choice rests on the present heights; no flag here records that a field is maximized.
    const LabelClick click =
        WindowLayout::clickLabelPanel(index, twipsOf(label).height, twipsOf(form).height, WindowLayout::kNavBarHeight);
    switch (click.action) {
    case LabelClick::Action::Nothing:
        break;
    case LabelClick::Action::Normalize:
        // A normal pass is enough: it shows the hidden fields again and recomputes the rectangles.
        layoutWindow();
        break;
    case LabelClick::Action::Maximize: {
        // Only the maximized field and its label show; the others come back when it is normalized.
        QList<QWidget *> keep;
        for (const ElementGeometry *e : {&click.label, &click.box}) {
            apply(widgets, *e);
            for (QWidget *w : find(widgets, *e)) {
                w->raise();
                keep.append(w);
            }
        }
        // isVisibleTo asks whether a widget would show with its parent. Fields already hidden for
        // another reason are not recorded, so the next pass does not show them by mistake.
        for (const QString &name : WindowLayout::fieldElementNames())
            for (QWidget *w : widgets.value(name))
                if (!keep.contains(w) && w->isVisibleTo(w->parentWidget())) {
                    w->hide();
                    m_hiddenByMaximize.append(w);
                }
        break;
    }
    }
}

// A left press starts the drag, moves shift only the handle, and the release turns its position
// into a split ratio and lays out the window. True means the event is used up; other buttons, and
// moves without a drag, go on to the handle.
bool WindowLayoutApplier::handleSplitter(QWidget *handle, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_dragging = true;
        return true;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        TwipsRect r = twipsOf(handle);
        // The mouse position is relative to the handle and negative to its left. floor takes -7.4
        // to -8, where a plain cast would give -7.
        r.left = WindowLayout::dragHandle(r.left, toTwips(int(std::floor(mouse->position().x()))), innerWidth(),
                                          WindowLayout::kHandleWidth);
        // Also remembers the exact twips, from which the next move and the release continue.
        place(handle, r);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragging || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        Program &program = m_window.program();
        program.setSplitRatio(
            WindowLayout::splitRatioAfterDrag(innerWidth(), twipsOf(handle).left, program.splitRatio()));
        layoutWindow();
        return true;
    }
    default:
        return false;
    }
}

bool WindowLayoutApplier::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the window still receives it after the pass.
    if (watched == &m_window && event->type() == QEvent::WindowStateChange)
        layoutWindow();

    else if (watched == m_handle)
        return handleSplitter(static_cast<QWidget *>(watched), event) || QObject::eventFilter(watched, event);
    return QObject::eventFilter(watched, event);
}

} // namespace zitavo
