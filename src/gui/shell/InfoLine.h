#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

namespace zitavo {

// The info line `Panel3D10` of the status bar. The splitter handle `Picture3` moves along the
// status bar and may stand over the line: the text then continues behind the handle instead of
// being drawn under it.
class InfoLine : public QLabel {
    Q_OBJECT
public:
    explicit InfoLine(QWidget *parent = nullptr);
    void setHandle(QWidget *handle);
    // The record count, drawn at the right end of the line; the message text stops before it.
    void setCountText(const QString &text);
    QString countText() const { return m_count; }
    QRect countRect() const;

    // Where the text is drawn, in this widget's coordinates: one run, or two around the handle.
    QList<QRect> textRuns() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Run {
        QRect rect;
        QString text;
    };
    QList<Run> runs() const;

    QPointer<QWidget> m_handle;
    QString m_count;
};

} // namespace zitavo
