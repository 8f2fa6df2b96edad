#pragma once

#include "shell/WindowLayout.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace zitavo {

class MainWindow;

// Runs the layout pass of the core on the main window and applies its twips to the widgets,
// found by object name (label panels by their "index" property), so that panels and lists of
// later subsystems fall into place as soon as they exist. Also drives the splitter handle
// `Picture3` and the maximizing of one field by a click on its label panel.
class WindowLayoutApplier : public QObject {
    Q_OBJECT
public:
    explicit WindowLayoutApplier(MainWindow &window);

    // The layout pass on the window's current size (and its minimized state).
    void layoutWindow();
    // A click on label panel `index`: maximizes its field, or normalizes a maximized one.
    void clickLabelPanel(int index);

    // Twips to device-independent pixels and back, at the screen's logical resolution.
    int toPixels(int twips) const;
    int toTwips(int pixels) const;
    // Where a widget stands in twips: the value last applied while the widget still sits there.
    TwipsRect twipsOf(const QWidget *widget) const;

signals:
    // The main window was minimized or restored: the search window follows.
    void minimizedChanged(bool minimized);
    // A pass was applied: widgets that follow the record form take its new geometry.
    void laidOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using WidgetsByName = QHash<QString, QList<QWidget *>>;
    WidgetsByName widgetsByName() const;
    QList<QWidget *> find(const WidgetsByName &widgets, const ElementGeometry &e) const;
    void apply(const WidgetsByName &widgets, const ElementGeometry &e);
    void place(QWidget *widget, const TwipsRect &rect);
    QRect pixelRect(const TwipsRect &rect) const;
    double pixelsPerTwip() const;
    int innerWidth() const;
    bool handleSplitter(QWidget *handle, QEvent *event);
    // One pass; true when it had to make the window larger.
    bool layoutPass();
    // The width of the panels docked beside the client area, which the window's rules ignore.
    int dockedWidth() const;

    MainWindow &m_window;
    QHash<const QWidget *, TwipsRect> m_placed;
    bool m_minimized = false;
    bool m_dragging = false;
    bool m_laying = false;

    QObject *m_handle = nullptr;
    QList<QPointer<QWidget>> m_hiddenByMaximize;
};

} // namespace zitavo
