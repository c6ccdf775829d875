#pragma once
#include <QHash>
#include <QPointF>
#include <QString>

#include <deque>
#include <vector>

// The readings of a live session over time, for the trend plot: a bounded history per reading and
// the few points a plot of a time window needs.
namespace monitor {

class Trend_Buffer {
public:
    static constexpr qint64 Default_Span_Ms = 8LL * 3600 * 1000;  // the longest window the plot offers
    // Samples of a reading further apart than this (five poll rounds) have a gap between them.
    static constexpr qint64 Max_Sample_Gap_Ms = 5000;

    // Keeps what is younger than `span_ms` before the newest sample, and never more than
    // `max_samples` per reading (a faster poll cannot make it grow without bound).
    explicit Trend_Buffer(qint64 span_ms = Default_Span_Ms, int max_samples = 8 * 3600 + 60);

    // One reading's value at a time (ms since the epoch); times are expected in order.
    void Add(const QString& key, qint64 ms, double value);
    // A time without readings (the link was lost): every line breaks there instead of bridging it.
    void Add_Gap(qint64 ms);

    int Sample_Count(const QString& key) const;
    // Bytes held by the samples (not by the hash's bookkeeping), for the memory bound.
    size_t Sample_Bytes() const;

    // The samples of [from_ms, to_ms] as plot points (x in ms). At most about 2 x `buckets` points:
    // where more samples fall in the window, each bucket of time keeps its lowest and highest value,
    // so a short spike still shows. A gap is a point whose y is NaN.
    std::vector<QPointF> Points(const QString& key, qint64 from_ms, qint64 to_ms, int buckets) const;

private:
    // Eight bytes a sample: the time from the first sample of the session (49 days fit), and the
    // value (a reading has at most five significant digits).
    struct Sample {
        quint32 ms;
        float value;
    };
    qint64 base_ms_ = -1;
    qint64 span_ms_;
    int max_samples_;
    QHash<QString, std::deque<Sample>> series_;
};

}  // namespace monitor
