/*
 * Keeps memory samples in the order they were added and works out every figure from them on
 * request. Ending the warm-up stores the index of the first judged sample; the figures for the
 * judged part then work on a copy of the samples from there on. Until a sample follows that point,
 * those figures are 0. Samples must be added with cycle counts that never fall, since lookups and
 * differences rely on their order.
 */
#include "MemoryTrend.h"

#include <algorithm>

namespace {

const size_t kSamplesToMedian = 3;

template <typename Iterator> long medianOf(Iterator first, Iterator last)
{
    std::vector<long> values;
    for (Iterator it = first; it != last; ++it)
        values.push_back(it->kilobytes);
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: 10 and 30 give 30.
    return values[values.size() / 2];
}

} // namespace

void MemoryTrend::add(int cycles, long kilobytes)
{
    mSamples.push_back({cycles, kilobytes});
}

void MemoryTrend::endWarmUp()
{
    // Only the first call counts, so the soak can call this every round once its conditions hold
    // without moving the start.
    if (!warmedUp())
        mFirstJudged = static_cast<long>(mSamples.size());
}

std::vector<MemoryTrend::Sample> MemoryTrend::afterWarmUp() const
{
    if (!warmedUp())
        return {};
    return std::vector<Sample>(mSamples.begin() + mFirstJudged, mSamples.end());
}

bool MemoryTrend::judged() const
{
    return afterWarmUp().size() >= 2;
}

long MemoryTrend::startKilobytes() const
{
    return mSamples.empty() ? 0 : mSamples.front().kilobytes;
}

long MemoryTrend::kilobytesAt(int cycles) const
{
    for (const Sample& sample : mSamples)
        if (sample.cycles >= cycles)
            return sample.kilobytes;
    // When no sample reached that many cycles, the latest one stands in.
    return mSamples.empty() ? 0 : mSamples.back().kilobytes;
}

int MemoryTrend::warmUpCycles() const
{
    std::vector<Sample> after = afterWarmUp();
    return after.empty() ? 0 : after.front().cycles;
}

long MemoryTrend::afterWarmUpKilobytes() const
{
    std::vector<Sample> after = afterWarmUp();
    // The start takes at most half of the samples, rounded up, and the end at most half, rounded
    // down, so the two medians never share a sample. Five samples give three and two.
    size_t count = std::min(kSamplesToMedian, after.size() / 2 + after.size() % 2);
    return medianOf(after.begin(), after.begin() + static_cast<long>(count));
}

long MemoryTrend::endKilobytes() const
{
    std::vector<Sample> after = afterWarmUp();
    size_t count = std::min(kSamplesToMedian, after.size() / 2);
    // A single sample gives 1 / 2 = 0 here; the end then equals the start and the growth is 0.
    if (count == 0)
        return afterWarmUpKilobytes();
    return medianOf(after.end() - static_cast<long>(count), after.end());
}

double MemoryTrend::kilobytesPerCycle() const
{
    std::vector<Sample> after = afterWarmUp();
    if (after.size() < 2)
        return 0;
    double meanX = 0, meanY = 0;
    for (const Sample& sample : after) {
        meanX += sample.cycles;
        meanY += static_cast<double>(sample.kilobytes);
    }
    meanX /= static_cast<double>(after.size());
    meanY /= static_cast<double>(after.size());
    double covariance = 0, variance = 0;
    for (const Sample& sample : after) {
        // For 100, 120 and 140 KB at 10, 20 and 30 cycles the sums are 400 and 200, a slope of 2
        // KB a cycle.
        covariance += (sample.cycles - meanX) * (static_cast<double>(sample.kilobytes) - meanY);
        variance += (sample.cycles - meanX) * (sample.cycles - meanX);
    }
    // The variance is 0 when all samples have the same cycle count, and there is no slope to
    // divide out.
    return variance > 0 ? covariance / variance : 0;
}

int MemoryTrend::cyclesAfterWarmUp() const
{
    std::vector<Sample> after = afterWarmUp();
    return after.empty() ? 0 : after.back().cycles - after.front().cycles;
}
