#pragma once

#include <QLabel>

namespace zitavo {

// A captioned 3-D panel that reports clicks (label panels, record number, Stop panel).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The Stop panel: a progress fill over the info line with the label " Stop".
class StopPanel : public QWidget {
    Q_OBJECT
public:
    explicit StopPanel(QWidget *parent = nullptr);
    void setProgress(int percent);
    int progress() const { return m_progress; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_progress = 0;
    ClickLabel *m_label;
};

} // namespace zitavo
