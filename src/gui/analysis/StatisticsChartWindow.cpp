#include "gui/analysis/StatisticsChartWindow.h"

#include "library/RecordStore.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace zitavo {

namespace {

using Kind = StatisticsChart::Kind;
using Entry = StatisticsChart::Entry;

constexpr std::array<Kind, 3> kKinds{Kind::Years, Kind::Sources, Kind::Keywords};
// Long names keep their start and end (a journal is known by both), in at most this share of
// the chart's width, so that the bars keep the rest.
constexpr qreal kLabelShare = 0.3;
const QColor kBarColour(0x2f, 0x6f, 0xb0);

QString tabTitle(Kind kind)
{
    switch (kind) {
    case Kind::Years:
        return QStringLiteral("&Years");
    case Kind::Sources:
        return QStringLiteral("&Sources");
    case Kind::Keywords:
        return QStringLiteral("&Keywords");
    }
    return QString();
}

// A count axis from 0 with whole numbers at nice steps.
QValueAxis *countAxis(qint64 highest)
{
    auto *axis = new QValueAxis;
    axis->setRange(0, double(std::max<qint64>(highest, 1)));
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setMinorTickCount(0);
    axis->setTitleText(QStringLiteral("Records"));
    return axis;
}

qint64 highestCount(const QList<Entry> &entries)
{
    qint64 highest = 0;
    for (const Entry &entry : entries)
        highest = std::max(highest, entry.count);
    return highest;
}

// Every year's bar, with a year written under every first, second, fifth or tenth of them so
// that the labels never crowd.
void addYears(QChart &chart, const QList<Entry> &years)
{
    auto *series = new QBarSeries;
    auto *set = new QBarSet(QStringLiteral("Records"));
    set->setColor(kBarColour);
    for (const Entry &entry : years)
        set->append(double(entry.count));
    series->append(set);
    series->setBarWidth(0.8);
    chart.addSeries(series);

    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qsizetype n = years.size();
    const int every = n <= 15 ? 1 : n <= 30 ? 2 : n <= 80 ? 5 : n <= 160 ? 10 : 25;
    for (qsizetype i = 0; i < n; ++i) {
        bool ok = false;
        const int year = years.at(i).label.toInt(&ok);
        if (ok && year % every == 0)
            axis->append(years.at(i).label, double(i));
    }
    axis->setRange(-0.5, double(std::max<qsizetype>(n, 1)) - 0.5);
    axis->setGridLineVisible(false);
    chart.addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    QValueAxis *counts = countAxis(highestCount(years));
    chart.addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
}

// The most frequent first, from the top down, each bar with its count at its end.
void addRanking(QChart &chart, const QList<Entry> &entries, qreal width)
{
    auto *series = new QHorizontalBarSeries;
    auto *set = new QBarSet(QStringLiteral("Records"));
    set->setColor(kBarColour);
    auto *names = new QBarCategoryAxis;
    const QFontMetricsF metrics(names->labelsFont());
    QSet<QString> used;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        QString label = metrics.elidedText(entries.at(i).label, Qt::ElideMiddle, width * kLabelShare);
        // The axis needs distinct names; two long ones may shorten alike.
        while (used.contains(label))
            label += u' ';
        used.insert(label);
        set->append(double(entries.at(i).count));
        names->append(label);
    }
    series->append(set);
    series->setBarWidth(0.7);
    chart.addSeries(series);
    // Set once the series is in the chart (which would otherwise reset them): each bar's count
    // behind its end, black on the white behind the bar.
    set->setLabelColor(Qt::black);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsVisible(true);
    // Shortened above to fit: the axis would cut them down to nothing in a small window.
    names->setTruncateLabels(false);
    names->setGridLineVisible(false);
    chart.addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    // Room behind the longest bar for its count.
    QValueAxis *counts = countAxis(highestCount(entries) + highestCount(entries) / 8 + 1);
    chart.addAxis(counts, Qt::AlignBottom);
    series->attachAxis(counts);
}

} // namespace

StatisticsChartWindow::StatisticsChartWindow(StatisticsChart &chart, QWidget *parent)
    : QDialog(parent), m_chart(chart), m_tabs(new QTabWidget(this)),
      m_exportPng(new QPushButton(QStringLiteral("Export &PNG..."), this)),
      m_exportSvg(new QPushButton(QStringLiteral("Export S&VG..."), this))
{
    setObjectName(QStringLiteral("chart_window"));
    setWindowTitle(QStringLiteral("Statistics Chart"));
    setModal(false);
    m_tabs->setObjectName(QStringLiteral("chart_tabs"));
    for (Kind kind : kKinds) {
        auto *view = new QChartView(m_tabs);
        view->setRenderHint(QPainter::Antialiasing);
        view->setObjectName(QStringLiteral("chart_view%1").arg(int(kind)));
        m_views.at(size_t(kind)) = view;
        m_tabs->addTab(view, tabTitle(kind));
    }
    m_exportPng->setObjectName(QStringLiteral("chart_export_png"));
    m_exportSvg->setObjectName(QStringLiteral("chart_export_svg"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_exportPng, QDialogButtonBox::ActionRole);
    buttons->addButton(m_exportSvg, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_exportPng, &QPushButton::clicked, this, [this] { exportCurrent(StatisticsChart::ImageFormat::Png); });
    connect(m_exportSvg, &QPushButton::clicked, this, [this] { exportCurrent(StatisticsChart::ImageFormat::Svg); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);

    // Large enough to read forty years and twenty names, yet inside the screen.
    QSize size(960, 640);
    if (const QScreen *screen = parent ? parent->screen() : this->screen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size);

    connect(&m_chart, &StatisticsChart::chartReady, this, [this] {
        showCounts();
        show();
        raise();
        activateWindow();
    });
}

QPushButton *StatisticsChartWindow::exportButton(StatisticsChart::ImageFormat format) const
{
    return format == StatisticsChart::ImageFormat::Png ? m_exportPng : m_exportSvg;
}

StatisticsChart::Kind StatisticsChartWindow::currentKind() const
{
    return Kind(std::clamp(m_tabs->currentIndex(), 0, int(kKinds.size()) - 1));
}

void StatisticsChartWindow::showCounts()
{
    for (Kind kind : kKinds) {
        QChartView *view = m_views.at(size_t(kind));
        QChart *old = view->chart();
        view->setChart(makeChart(kind, m_chart.counts(), width()));
        delete old;
    }
}

QChart *StatisticsChartWindow::makeChart(StatisticsChart::Kind kind, const StatisticsChart::Counts &counts, qreal width)
{
    auto *chart = new QChart;
    QString title = StatisticsChart::kindTitle(kind);
    if (kind == Kind::Years && counts.withoutYear > 0)
        title += QStringLiteral(" (%1 without a year)").arg(counts.withoutYear);
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    switch (kind) {
    case Kind::Years:
        addYears(*chart, counts.years);
        break;
    case Kind::Sources:
        addRanking(*chart, counts.sources, width);
        break;
    case Kind::Keywords:
        addRanking(*chart, counts.keywords, width);
        break;
    }
    return chart;
}

bool StatisticsChartWindow::writeChart(StatisticsChart::Kind kind, const StatisticsChart::Counts &counts,
                                       StatisticsChart::ImageFormat format, const QString &path)
{
    // Drawn afresh at the export size, so the file does not depend on the window's size.
    QGraphicsScene scene;
    QChart *chart = makeChart(kind, counts, kExportSize.width());
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(kExportSize)));
    const QRectF area(QPointF(0, 0), QSizeF(kExportSize));
    scene.setSceneRect(area);
    if (format == StatisticsChart::ImageFormat::Png) {
        QImage image(kExportSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            scene.render(&painter, area, area);
        }
        return image.save(path, "PNG");
    }
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(kExportSize);
    // The size is written in millimetres: at the web's 96 dots per inch it is the PNG's.
    svg.setResolution(96);
    svg.setViewBox(area);
    svg.setTitle(StatisticsChart::kindTitle(kind));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, area, area);
    return painter.end();
}

void StatisticsChartWindow::exportCurrent(StatisticsChart::ImageFormat format)
{
    const Kind kind = currentKind();
    const QString path = m_chart.chooseExportFile(kind, format);
    if (path.isEmpty())
        return;
    if (!writeChart(kind, m_chart.counts(), format, path))
        m_chart.reportExportFailure(path);
}

} // namespace zitavo
