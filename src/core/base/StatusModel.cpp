/*
 * Each setter that emits stores the value first, so a listener reading the model back sees the new
 * state.
 */
#include "base/StatusModel.h"

#include <algorithm>

namespace zitavo {

void StatusModel::setInfoText(const QString &text)
{
    if (m_infoText == text)
        return;
    m_infoText = text;
    emit infoTextChanged(text);
}

void StatusModel::setStopPanelVisible(bool visible)
{
    if (m_stopVisible == visible)
        return;
    m_stopVisible = visible;
    emit stopPanelVisibleChanged(visible);
}

void StatusModel::setProgress(int percent)
{
    // Clamped before the comparison: 120 after 100 emits nothing.
    percent = std::clamp(percent, 0, 100);
    if (m_progress == percent)
        return;
    m_progress = percent;
    emit progressChanged(percent);
}

} // namespace zitavo
