#pragma once
// Timing of the benchmarks: medians of repeated runs, in milliseconds.
#include "fb/Statement.h"
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>

namespace bench {

// The middle time (of an even count, the upper of the two middle ones).
inline double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// How long one run of the work takes.
inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The median of `runs` runs of the work.
inline double medianMs(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times.append(elapsedMs(work));
    return median(times);
}

// Fetches every row of the query, touching each column, as the baseline of a report or list that
// reads the same rows; gives the number of rows.
inline int fetchAll(fb::Query &query)
{
    int rows = 0;
    while (query.next()) {
        for (int c = 0; c < query.columnCount(); ++c)
            (void)query[c];
        ++rows;
    }
    return rows;
}

} // namespace bench
