#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace zitavo {

class StatusModel;

// The help sentences of the info line: which text a control of the main window or the search
// window shows when the mouse moves over it (or on the event its entry names).
class InfoTexts {
public:
    enum class Window { Main, Search };
    enum class Event { MouseMove, MouseUp, Click };

    // The text the info line takes; empty for the main window's own background. No value leaves
    // the line unchanged: controls without a help text, the record form's own background, and
    // events a control does not answer. `index` is the element of a control array, -1 otherwise.
    static std::optional<QString> text(Window window, QStringView objectName, int index = -1,
                                       Event event = Event::MouseMove);

    // Shows text() on the info line; the status model rewrites only a changed text.
    static void show(StatusModel &status, Window window, QStringView objectName, int index = -1,
                     Event event = Event::MouseMove);
};

} // namespace zitavo
