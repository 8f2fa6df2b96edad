/*
 * Brackets a long walk with the busy pointer and Stop panel, and lets each step report progress,
 * take pending events and learn of a break through the shared StatusModel.
 */
#include "base/BusyLoop.h"

#include "base/StatusModel.h"
#include "base/UserPort.h"

namespace zitavo {

BusyLoop::BusyLoop(StatusModel &status, FeedbackPort &feedback, bool showStopPanel)
    : m_status(status), m_feedback(feedback)
{
    // A break left over from an earlier Cancel or Stop must never end this walk.
    m_status.setBreakRequested(false);
    m_busy.emplace(m_feedback);
    m_status.setProgress(0);
    if (showStopPanel)
        m_status.setStopPanelVisible(true);
    m_sinceEvents.start();
}

BusyLoop::~BusyLoop()
{
    finish();
}

bool BusyLoop::step(int percent)
{
    m_status.setProgress(percent);
    if (m_first || m_sinceEvents.elapsed() >= 20) {
        m_first = false;
        m_feedback.processEvents();
        m_sinceEvents.restart();
    }
    if (m_status.breakRequested()) {
        m_status.setBreakRequested(false);
        return false;
    }
    return true;
}

void BusyLoop::finish()
{
    // The destructor comes here again after an explicit call; a second pass could hide the panel
    // of a loop started since.
    if (m_finished)
        return;
    m_finished = true;
    m_status.setStopPanelVisible(false);
    m_busy.reset();
}

} // namespace zitavo
