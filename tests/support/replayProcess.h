// story-replay as a child process, driven line by line through two pipes, the way
// a test or a person at a terminal would drive it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace replay {

struct ReplayProcess {
    explicit ReplayProcess(const std::vector<std::string>& options);
    ~ReplayProcess();
    ReplayProcess(const ReplayProcess&) = delete;
    ReplayProcess& operator=(const ReplayProcess&) = delete;

    void send(const std::string& command);
    // The next line the tool prints; nothing once it has closed its output (or
    // after a generous safety wait, so a hung tool fails the test instead of CI).
    std::optional<std::string> line();
    // The same, waiting at most `ms` for it.
    std::optional<std::string> lineWithin(int ms);
    // Sends a command and collects every line up to and including the first that
    // does not start with "console " (the answer); console lines land in `console`.
    std::string ask(const std::string& command);
    // Lines of a multi-line answer ("dump"), up to the closing "end".
    std::vector<std::string> askAll(const std::string& command);
    // Closes the tool's input and answers its exit status (-1 if it did not exit normally).
    int finish();
    // Kills the tool at once (SIGKILL), wherever it is, as a phone kills an app. A
    // tool that had already ended by itself with a failure (a crash, a sanitizer's
    // report) fails the test: nothing else would tell.
    void kill();

    std::vector<std::string> console;

private:
    int pid = -1, in = -1, out = -1;
    std::string pending;
};

} // namespace replay
