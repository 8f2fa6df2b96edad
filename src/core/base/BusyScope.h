#pragma once

#include "base/UserPort.h"

namespace zitavo {

// The hourglass pointer for the length of a scope: on at construction, back to the default
// pointer at the end of the scope or at release(), whichever comes first, so that no return
// path leaves the pointer busy. release() lets a message box that ends the work show with the
// default pointer.
class BusyScope {
public:
    explicit BusyScope(FeedbackPort &feedback) : m_feedback(feedback) { m_feedback.setBusy(true); }
    ~BusyScope() { release(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    void release()
    {
        if (!m_busy)
            return;
        m_busy = false;
        m_feedback.setBusy(false);
    }

private:
    FeedbackPort &m_feedback;
    bool m_busy = true;
};

} // namespace zitavo
