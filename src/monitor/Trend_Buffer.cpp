/*
 * Keeps a bounded history of samples per key and thins it out for drawing. A sample holds its time
 * as a 32-bit offset from the first sample of any key, and its value as a float, with NaN marking
 * a break in the line. Add stores and trims, and Points reads a time range back. Samples of a key
 * must arrive in time order, because Points finds its range by binary search.
 */
#include "monitor/Trend_Buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace monitor {

Trend_Buffer::Trend_Buffer(qint64 span_ms, int max_samples) : span_ms_(span_ms), max_samples_(max_samples) {}

void Trend_Buffer::Add(const QString& key, qint64 ms, double value)
{
    // The first sample of any key fixes the base for all of them. Earlier times are dropped, as
    // are those more than about 49 days later, which would not fit the offset.
    if (base_ms_ < 0) base_ms_ = ms;
    const qint64 offset = ms - base_ms_;
    if (offset < 0 || offset > std::numeric_limits<quint32>::max()) return;  // outside the session's time
    std::deque<Sample>& samples = series_[key];
    // Nothing was sampled for a while (the page did not show, the tool was busy): the line breaks
    // there rather than drawing a straight stretch across the time without samples.
    if (!samples.empty() && !std::isnan(samples.back().value) && !std::isnan(value) &&
        offset - qint64(samples.back().ms) > Max_Sample_Gap_Ms)
        samples.push_back({samples.back().ms + 1, std::numeric_limits<float>::quiet_NaN()});
    samples.push_back({static_cast<quint32>(offset), static_cast<float>(value)});
    // Drops samples older than the span before the new one: with a span of 60000, a sample at
    // 100000 removes those before 40000. Only the key being added to is trimmed.
    while (!samples.empty() &&
           (qint64(samples.front().ms) < offset - span_ms_ || static_cast<int>(samples.size()) > max_samples_))
        samples.pop_front();
}

void Trend_Buffer::Add_Gap(qint64 ms)
{
    // A series that already ends in a break gets no second one, so repeated calls do not pile up.
    // Add finds the key present, so nothing is inserted during the loop.
    for (auto it = series_.begin(); it != series_.end(); ++it)
        if (!it->empty() && !std::isnan(it->back().value)) Add(it.key(), ms, std::numeric_limits<double>::quiet_NaN());
}

int Trend_Buffer::Sample_Count(const QString& key) const
{
    const auto it = series_.constFind(key);
    return it == series_.cend() ? 0 : static_cast<int>(it->size());
}

size_t Trend_Buffer::Sample_Bytes() const
{
    // Counts the samples alone, not the containers' own overhead.
    size_t bytes = 0;
    for (const std::deque<Sample>& samples : series_) bytes += samples.size() * sizeof(Sample);
    return bytes;
}

std::vector<QPointF> Trend_Buffer::Points(const QString& key, qint64 from_ms, qint64 to_ms, int buckets) const
{
    std::vector<QPointF> points;
    const auto it = series_.constFind(key);
    if (it == series_.cend() || to_ms < from_ms || buckets < 1) return points;
    const std::deque<Sample>& samples = *it;
    // Both ends of the range are included.
    const auto first = std::lower_bound(samples.begin(), samples.end(), from_ms,
                                        [this](const Sample& s, qint64 ms) { return base_ms_ + s.ms < ms; });
    const auto last = std::upper_bound(first, samples.end(), to_ms,
                                       [this](qint64 ms, const Sample& s) { return ms < base_ms_ + s.ms; });
    const auto at = [this](const Sample& s) { return QPointF(double(base_ms_ + s.ms), double(s.value)); };
    const auto count = std::distance(first, last);
    // Few enough samples are returned unthinned: with 100 buckets, up to 200.
    if (count <= 2 * buckets) {
        for (auto s = first; s != last; ++s) points.push_back(at(*s));
        return points;
    }
    points.reserve(2 * static_cast<size_t>(buckets));
    const double width = double(to_ms - from_ms) / buckets;
    auto s = first;
    for (int b = 0; b < buckets && s != last; ++b) {
        // The last bucket ends one past `to_ms`, so a sample exactly there is kept despite
        // rounding. From 0 to 1000 in four buckets the ends are 250, 500, 750 and 1001.
        const qint64 end = b + 1 == buckets ? to_ms + 1 : from_ms + qint64((b + 1) * width);
        // `last` stands for none found. Keeping the lowest and highest of each bucket preserves
        // short spikes that an average would flatten.
        auto low = last, high = last, gap = last;
        for (; s != last && base_ms_ + s->ms < end; ++s) {
            if (std::isnan(s->value)) {
                gap = s;
                continue;
            }
            if (low == last || s->value < low->value) low = s;
            if (high == last || s->value > high->value) high = s;
        }
        if (low != last) {
            // In time order, so the line does not double back.
            const auto [a, z] = std::minmax(low, high, [](auto x, auto y) { return x->ms < y->ms; });
            points.push_back(at(*a));
            // A bucket whose lowest and highest are the same sample gives one point.
            if (z != a) points.push_back(at(*z));
        }
        // Without this NaN point, thinning would join the line across a break.
        if (gap != last) points.push_back(at(*gap));
    }
    return points;
}

}  // namespace monitor
