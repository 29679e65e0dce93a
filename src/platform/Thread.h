// Work shared among the machine's cores.
#pragma once

#include <cstddef>
#include <functional>

// The number of the machine's cores, at least 1.
size_t CoreCount();

// Splits the indices below count into contiguous ranges, a few for each core of the machine, and
// runs work(begin, end) for each, in parallel on the calling thread and a few helper threads made
// once, on first use, and ended at exit; returns once every range is done. The ranges must not
// write anything in common. Without helpers (one core, no thread to be had, or all of them busy
// with another call, as for a call from inside work) the calling thread works through them all.
// A range that throws has the ranges not yet begun skipped; once every range begun has ended, the
// first exception is thrown again on the calling thread. No thread runs work after the return.
void SplitAcrossCores(size_t count, const std::function<void(size_t begin, size_t end)>& work);
