#pragma once

#include "analysis/StatisticsChart.h"

#include <QDialog>
#include <QSize>
#include <array>

class QChart;
class QChartView;
class QPushButton;
class QTabWidget;

namespace zitavo {

// The window `chart_window` ("Statistics Chart"): the records per year and the most frequent
// sources and keywords as bar charts on three tabs, the chart of the open tab exported as a
// PNG image or an SVG drawing. It shows what the chart command counted; it closes with the
// library.
class StatisticsChartWindow : public QDialog {
    Q_OBJECT
public:
    // The size of an exported chart, in pixels (PNG) or points (SVG).
    static constexpr QSize kExportSize{1200, 800};

    StatisticsChartWindow(StatisticsChart &chart, QWidget *parent);

    QTabWidget *tabs() const { return m_tabs; }
    QChartView *view(StatisticsChart::Kind kind) const { return m_views.at(size_t(kind)); }
    QPushButton *exportButton(StatisticsChart::ImageFormat format) const;
    StatisticsChart::Kind currentKind() const;

    // A chart of these counts, drawn as the window and the export show it, for a width in pixels.
    static QChart *makeChart(StatisticsChart::Kind kind, const StatisticsChart::Counts &counts, qreal width);
    // Writes the chart of this kind to the file; false when it cannot be written.
    static bool writeChart(StatisticsChart::Kind kind, const StatisticsChart::Counts &counts,
                           StatisticsChart::ImageFormat format, const QString &path);

private:
    void showCounts();
    void exportCurrent(StatisticsChart::ImageFormat format);

    StatisticsChart &m_chart;
    QTabWidget *m_tabs;
    std::array<QChartView *, 3> m_views{};
    QPushButton *m_exportPng;
    QPushButton *m_exportSvg;
};

} // namespace zitavo
