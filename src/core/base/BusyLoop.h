#pragma once

#include "base/BusyScope.h"

#include <QElapsedTimer>

#include <optional>

namespace zitavo {

class StatusModel;

// The busy/break protocol of every long loop: the break flag cleared, hourglass and Stop panel at the start, the
// progress fill and pending events before each step, an end at the first step that finds
// the break flag set (which it clears), and the panel hidden at the end.
// Events are processed at most every 20 ms so that a step stays cheap.
class BusyLoop {
public:
    BusyLoop(StatusModel &status, FeedbackPort &feedback, bool showStopPanel = true);
    ~BusyLoop();
    BusyLoop(const BusyLoop &) = delete;
    BusyLoop &operator=(const BusyLoop &) = delete;

    // Before each step: false when the user asked to break (the flag is then cleared).
    bool step(int percent);
    // Hides the Stop panel and restores the pointer; runs at destruction if not called.
    void finish();

private:
    StatusModel &m_status;
    FeedbackPort &m_feedback;
    std::optional<BusyScope> m_busy;
    QElapsedTimer m_sinceEvents;
    bool m_finished = false;
    bool m_first = true;
};

} // namespace zitavo
