// The records that the kill test's saver writes, numbered: record i holds count i
// and its other entries drawn from i, so that a file names the one save it came
// from and a mix of two saves is no record of the series.
#pragma once

#include <cstdint>

#include "loadSettings.h"

namespace kill_testing {

inline game::Record numbered(std::int64_t i) {
    const int n = static_cast<int>(i);
    const int russian = n % 2;
    return game::Record{russian, (n / 2) % 2, (n / 4) % 2, 1 - russian, n, 1 + n % 64};
}

// What the saver and the test share through a small mapped file: the number of
// the save begun last and of the save finished last.
struct SaverProgress {
    std::int64_t begun;
    std::int64_t saved;
};

} // namespace kill_testing
