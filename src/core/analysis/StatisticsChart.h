#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace zitavo {

class FeedbackPort;
class RecordStore;
class StatusModel;
class UserPort;

// The statistics as a picture: records per year and the most frequent sources and keywords of
// the bound record set, counted in one walk over it, and the file dialogs of the chart's
// export. The chart window draws what it counts.
class StatisticsChart : public QObject {
    Q_OBJECT
public:
    // One bar: its label and its number of records.
    struct Entry {
        QString label;
        qint64 count = 0;
        bool operator==(const Entry &other) const = default;
    };
    struct Counts {
        qint64 records = 0;
        // Records whose year is empty or not a number: they have no bar.
        qint64 withoutYear = 0;
        // Every year from the first to the last in order, those without records at 0 (years
        // listed one by one when they lie implausibly far apart).
        QList<Entry> years;
        // The most frequent first; equal counts in the order of their labels.
        QList<Entry> sources;
        // Keywords as the register writes them (in upper case), counted once per record.
        QList<Entry> keywords;
    };
    enum class Kind { Years, Sources, Keywords };
    enum class ImageFormat { Png, Svg };
    static constexpr int kTopCount = 20;

    StatisticsChart(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent = nullptr);

    // Counts the bound set; step(percent) runs before each record and stops the walk when it
    // returns false (the counts are then empty). The current record is not touched.
    static Counts count(RecordStore &store, int top = kTopCount, const std::function<bool(int)> &step = {});

    // The chart command: counts the bound set under the busy/break protocol and asks the
    // window to show the result (not when the user broke the walk).
    void showChart();
    const Counts &counts() const { return m_counts; }

    // The save dialog for exporting the chart of this kind; empty when cancelled.
    QString chooseExportFile(Kind kind, ImageFormat format);
    // The export could not write its file.
    void reportExportFailure(const QString &path);

    static QString kindTitle(Kind kind);

signals:
    void chartReady();

private:
    RecordStore &m_store;
    StatusModel &m_status;
    UserPort &m_port;
    Counts m_counts;
};

} // namespace zitavo
