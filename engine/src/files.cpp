// Whole files in the documents directory. The progress record is rewritten on
// every change the player makes, so a write goes to a temporary file beside the
// record first and is renamed over it: a crash or a full disk leaves the old
// record or the new one, never half of one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/files.h"

namespace engine::files {

namespace {

std::filesystem::path gDocuments;
bool gDocumentsSet = false;

bool writeAll(int fd, std::string_view contents) {
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void setDocumentsDir(const std::filesystem::path& dir) {
    gDocuments = dir;
    gDocumentsSet = true;
}

const std::filesystem::path& documentsDir() {
    if (!gDocumentsSet) setDocumentsDir(defaultDocumentsDir("crossroads"));
    return gDocuments;
}

std::filesystem::path defaultDocumentsDir(const std::string& app) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return std::filesystem::path(data) / app;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / app;
    return std::filesystem::path(".") / app;
}

// Only a regular file has contents: a folder opens and reads as empty on Linux,
// and a pipe or a device could hold the reader up, so anything else answers
// nothing, like a file that is not there. The kind is asked of the opened file
// itself; O_NONBLOCK keeps the open of a pipe from waiting for a writer first.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

bool writeWholeAtomic(const std::filesystem::path& file, std::string_view contents) {
    std::error_code ec;
    const auto folder = file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec); // the first write makes the folder
    if (ec) return false;

    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Best effort: the rename itself reaches the disk with the folder.
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace engine::files
