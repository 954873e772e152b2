// Whole files in the documents directory. The progress record is rewritten on
// every change the player makes, so a write goes to a temporary file beside the
// record first and is renamed over it: a crash or a full disk leaves the old
// record or the new one, never half of one. The temporary file has one fixed
// name, so a save cut short leaves one file at most, which the next save
// replaces and the next start removes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/files.h"

namespace engine::files {

namespace {

std::filesystem::path gDocuments;
bool gDocumentsSet = false;

SystemCalls realSystemCalls() {
    return {
        .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .read = [](int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); },
        .write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        .fsync = [](int fd) { return ::fsync(fd); },
        .close = [](int fd) { return ::close(fd); },
        .rename = [](const char* from, const char* to) { return std::rename(from, to); },
        .unlink = [](const char* path) { return ::unlink(path); },
    };
}

SystemCalls gCalls = realSystemCalls();

bool writeAll(int fd, std::string_view contents) {
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = gCalls.write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false; // a device that takes nothing would hold the save up for ever
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// "settings.json.tmp-1234": the temporary name of earlier versions, one per process.
bool isOldTemporary(const std::string& name, const std::string& of) {
    const std::string prefix = of + ".tmp-";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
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

// ---- Reading ----------------------------------------------------------------------

// Only a regular file has contents: a folder opens and reads as empty on Linux,
// and a pipe or a device could hold the reader up, so anything else is
// unreadable, like a file that is not there. The kind is asked of the opened file
// itself; O_NONBLOCK keeps the open of a pipe from waiting for a writer first.
// A file over the limit is not read whole: its size says so at once, and one that
// grows while it is read stops the read one byte past the limit.
WholeFile readWholeUpTo(const std::filesystem::path& file, std::size_t limit) {
    WholeFile out;
    const int fd = gCalls.open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) return out;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        gCalls.close(fd);
        return out;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        gCalls.close(fd);
        out.status = WholeFile::Status::TooLarge;
        return out;
    }
    char buffer[8192];
    for (;;) {
        const std::size_t room = limit - std::min(limit, out.contents.size()) + 1;
        const ssize_t n = gCalls.read(fd, buffer, std::min(sizeof buffer, room));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            gCalls.close(fd);
            out.contents.clear();
            return out;
        }
        out.contents.append(buffer, static_cast<std::size_t>(n));
        if (out.contents.size() > limit) {
            gCalls.close(fd);
            out.contents.clear();
            out.status = WholeFile::Status::TooLarge;
            return out;
        }
    }
    gCalls.close(fd);
    out.status = WholeFile::Status::Read;
    return out;
}

std::optional<std::string> readWhole(const std::filesystem::path& file) {
    auto whole = readWholeUpTo(file, static_cast<std::size_t>(-1) - 1);
    if (whole.status != WholeFile::Status::Read) return std::nullopt;
    return std::move(whole.contents);
}

// ---- Saving -----------------------------------------------------------------------

std::filesystem::path temporaryFor(const std::filesystem::path& file) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    return temp;
}

// The steps in their order: clear the temporary name, write the temporary file,
// flush it to disk, close it, rename it over the file (the commit), flush the
// folder. The name is cleared first and then made afresh (O_EXCL), so whatever
// stood there, a leftover, a link to the record or a link elsewhere, is never
// written through.
bool writeWholeAtomic(const std::filesystem::path& file, std::string_view contents) {
    std::error_code ec;
    const auto folder = file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec); // the first write makes the folder
    if (ec) return false;

    const auto temp = temporaryFor(file);
    if (gCalls.unlink(temp.c_str()) != 0 && errno != ENOENT) return false;
    const int fd = gCalls.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents) && gCalls.fsync(fd) == 0;
    ok = (gCalls.close(fd) == 0) && ok;
    ok = ok && gCalls.rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        gCalls.unlink(temp.c_str());
        return false;
    }
    // Best effort: the rename itself reaches the disk with the folder. The record
    // is the new one from the rename on, whatever this answers.
    const int dirFd = gCalls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        gCalls.fsync(dirFd);
        gCalls.close(dirFd);
    }
    return true;
}

// A leftover never holds the only good copy of anything: the rename is a save's
// commit, so until it happened the file itself still held the last whole save.
void removeLeftovers(const std::filesystem::path& file) {
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::string of = file.filename().string();
    const std::string temp = temporaryFor(file).filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == temp || isOldTemporary(name, of)) gCalls.unlink(it->path().c_str());
    }
}

// ---- The seam for tests -----------------------------------------------------------

SystemCalls& systemCalls() { return gCalls; }
void resetSystemCalls() { gCalls = realSystemCalls(); }

} // namespace engine::files
