#pragma once

#include <QObject>
#include <QString>

namespace zitavo {

// The status bar's state that every subsystem writes: the info line, the Stop panel with
// its progress fill, and the break flag of the busy/break protocol. Widgets listen.
class StatusModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString infoText() const { return m_infoText; }
    // Compare before set: an unchanged text emits nothing.
    void setInfoText(const QString &text);

    bool stopPanelVisible() const { return m_stopVisible; }
    void setStopPanelVisible(bool visible);
    int progress() const { return m_progress; }
    void setProgress(int percent);

    bool breakRequested() const { return m_breakRequested; }
    void setBreakRequested(bool requested) { m_breakRequested = requested; }

signals:
    void infoTextChanged(const QString &text);
    void stopPanelVisibleChanged(bool visible);
    void progressChanged(int percent);

private:
    QString m_infoText;
    bool m_stopVisible = false;
    int m_progress = 0;
    bool m_breakRequested = false;
};

} // namespace zitavo
