// Whole files in the documents directory. The progress record is rewritten on
// every change the player makes, so a write goes to a temporary file beside the
// record first and is renamed over it: a crash or a full disk leaves the old
// record or the new one, never half of one. The temporary file has one fixed
// name, so a save cut short leaves one file at most, which the next save
// replaces and the next start removes.
//
// Two games may run on one documents folder (a double launch on a desktop). Each
// save and each start's clean-up hold an advisory lock on the folder (flock on
// the folder itself, so nothing more stands in it) from before they touch the
// temporary name until after the folder's flush: no game removes, or renames
// into place, a temporary file that another game is still writing. The lock goes
// with the descriptor, so a game killed mid-save leaves no lock behind.
#include <fcntl.h>
#include <sys/file.h>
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
        .rmdir = [](const char* path) { return ::rmdir(path); },
        .flock = [](int fd, int operation) { return ::flock(fd, operation); },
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

// The folder of `file`, opened and locked against the other games on it for as
// long as the value lives. A folder that cannot be opened or locked (no such
// folder, no locks on its file system) gives no lock: a save then goes on as a
// lone game's would, since a lock that cannot be had must not cost the save.
struct FolderLock {
    int fd = -1;
    explicit FolderLock(const std::filesystem::path& folder) {
        fd = gCalls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0) return;
        while (gCalls.flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd >= 0) gCalls.close(fd); // the lock goes with the descriptor
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};

// Clears a name for a save's temporary file: a file, a link, a pipe or a socket
// is unlinked, an empty folder removed. True when nothing stands there any more.
bool clearName(const char* path) {
    if (gCalls.unlink(path) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    return gCalls.rmdir(path) == 0 || errno == ENOENT;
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

// The steps in their order: lock the folder, clear the temporary name, write the
// temporary file, flush it to disk, close it, rename it over the file (the
// commit), flush the folder, unlock it. The name is cleared first and then made
// afresh (O_EXCL), so whatever stood there, a leftover, a link to the record or a
// link elsewhere, is never written through.
bool writeWholeAtomic(const std::filesystem::path& file, std::string_view contents) {
    std::error_code ec;
    const auto folder = file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec); // the first write makes the folder
    if (ec) return false;

    const FolderLock lock(folder);
    const auto temp = temporaryFor(file);
    if (!clearName(temp.c_str())) return false;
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
    if (lock.fd >= 0) gCalls.fsync(lock.fd);
    return true;
}

// A leftover never holds the only good copy of anything: the rename is a save's
// commit, so until it happened the file itself still held the last whole save.
// Under the folder's lock no other game is in the middle of a save, so a
// temporary file found then is a leftover, never another game's save in progress.
bool removeLeftovers(const std::filesystem::path& file) {
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::string of = file.filename().string();
    const std::string temp = temporaryFor(file).filename().string();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return true; // no folder: no save has been made
    const FolderLock lock(folder);
    bool clear = true;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == temp) clear = clearName(it->path().c_str());
        else if (isOldTemporary(name, of)) clearName(it->path().c_str());
    }
    return clear;
}

// ---- The seam for tests -----------------------------------------------------------

SystemCalls& systemCalls() { return gCalls; }
void resetSystemCalls() { gCalls = realSystemCalls(); }

} // namespace engine::files
