// Runs story-replay with fork/exec and talks to it through pipes.
#include "support/replayProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace replay {

namespace {
// A hung tool must fail the test, never stall CI; a healthy one answers at once.
constexpr int kSafetyWaitMs = 60000;
} // namespace

ReplayProcess::ReplayProcess(const std::vector<std::string>& options) {
    // Index 0 of each pair is the reading end and index 1 the writing end; commands go through
    // toChild, answers come back through fromChild.
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        // If the child kept this writing end, it would hold its own input open and never see the
        // end of it when finish() closes `in`.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv;
        std::string exe = STORY_REPLAY_EXE;
        argv.push_back(exe.data());
        // execv wants writable pointers, and argv only points into these strings, so they must
        // live until the call.
        std::vector<std::string> copies = options;
        for (auto& option : copies) argv.push_back(option.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers
        // inherited from the test, and finish() then reports 127.
        _exit(127);
    }
    close(toChild[0]);
    // While the parent held this end, read() would not report the end of output after the tool had
    // exited.
    close(fromChild[1]);
    in = toChild[1];
    out = fromChild[0];
}

ReplayProcess::~ReplayProcess() {
    kill();
    if (in >= 0) close(in);
    if (out >= 0) close(out);
}

void ReplayProcess::send(const std::string& command) {
    std::string text = command + "\n";
    if (write(in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write to story-replay");
}

std::optional<std::string> ReplayProcess::line() { return lineWithin(kSafetyWaitMs); }

// Hands out one line per call without its newline. One read may bring several lines or half of
// one; the rest stays in `pending`, also after a timeout, so a later call can go on from there.
std::optional<std::string> ReplayProcess::lineWithin(int ms) {
    for (;;) {
        auto newline = pending.find('\n');
        if (newline != std::string::npos) {
            std::string text = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return text;
        }
        pollfd ready{out, POLLIN, 0};
        if (poll(&ready, 1, ms) <= 0) return std::nullopt;
        char buffer[4096];
        ssize_t got = read(out, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string ReplayProcess::ask(const std::string& command) {
    send(command);
    while (auto text = line()) {
        if (text->rfind("console ", 0) == 0) console.push_back(text->substr(8));
        else return *text;
    }
    // line() gave nothing: the output is closed or the wait ran out. askAll() stops on this same
    // text.
    return "<no answer>";
}

std::vector<std::string> ReplayProcess::askAll(const std::string& command) {
    std::vector<std::string> lines{ask(command)};
    while (lines.back() != "end" && lines.back() != "<no answer>") {
        auto text = line();
        lines.push_back(text ? *text : "<no answer>");
    }
    // Drops the closing mark, whether "end" or "<no answer>": the lines "a", "b", "end" give {"a",
    // "b"}, and a lone "end" gives an empty list.
    lines.pop_back();
    return lines;
}

int ReplayProcess::finish() {
    if (in >= 0) {
        close(in);
        in = -1;
    }
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // Forgets the reaped process, so a second finish(), a kill() or the destructor cannot signal a
    // number the system may have given to another process.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ReplayProcess::kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    // A tool that has ended keeps the status it ended with, whatever is sent to it after.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "story-replay had ended by itself with status " << WEXITSTATUS(status);
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        ADD_FAILURE() << "story-replay had ended by itself on signal " << WTERMSIG(status);
}

} // namespace replay
