// record-saver DOCUMENTS PROGRESS FIRST: the child that the kill test kills. It
// saves the numbered records FIRST, FIRST + 1, ... into DOCUMENTS/settings.json
// through the settings store, as fast as it can, until it is killed, and notes in
// the file PROGRESS the number of the save it has begun and of the one it has
// finished. A save that fails ends it with status 1.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../numbered.h"
#include "engine/console.h"
#include "engine/files.h"
#include "loadSettings.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: record-saver DOCUMENTS PROGRESS FIRST\n");
        return 2;
    }
    engine::files::setDocumentsDir(argv[1]);
    engine::console::setSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    const int fd = ::open(argv[2], O_RDWR);
    void* shared = fd < 0 ? MAP_FAILED
                          : ::mmap(nullptr, sizeof(kill_testing::SaverProgress), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shared == MAP_FAILED) {
        std::perror("record-saver: progress file");
        return 2;
    }
    auto* begun = reinterpret_cast<std::atomic<std::int64_t>*>(&static_cast<kill_testing::SaverProgress*>(shared)->begun);
    auto* saved = reinterpret_cast<std::atomic<std::int64_t>*>(&static_cast<kill_testing::SaverProgress*>(shared)->saved);
    const std::int64_t first = std::strtoll(argv[3], nullptr, 10);
    // Bounded, should the test never come to kill it.
    for (std::int64_t i = first; i < first + 1'000'000; ++i) {
        begun->store(i);
        if (!game::saveTable(game::tableFromRecord(kill_testing::numbered(i)), game::kRecordFile)) return 1;
        saved->store(i);
    }
    return 0;
}
