// Whole files in the app's documents directory. On the desktop that is an XDG
// data folder for the game unless a command-line option names another.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

void setDocumentsDir(const std::filesystem::path& dir);
const std::filesystem::path& documentsDir();
// $XDG_DATA_HOME/<app> or ~/.local/share/<app>
std::filesystem::path defaultDocumentsDir(const std::string& app);

// ---- Reading ----------------------------------------------------------------

// What reading a whole file found.
struct WholeFile {
    enum class Status { Read, Unreadable, TooLarge };
    Status status = Status::Unreadable;
    std::string contents; // the whole file, when Read
};
// A regular file's contents when it holds at most `limit` bytes. Unreadable for a
// path that is missing, cannot be read or is not a regular file (a folder, a pipe);
// TooLarge for a longer file, of which no more than `limit` + 1 bytes are read.
WholeFile readWholeUpTo(const std::filesystem::path& file, std::size_t limit);
// The same without a limit: nothing for a file that is Unreadable.
std::optional<std::string> readWhole(const std::filesystem::path& file);

// ---- Saving -----------------------------------------------------------------

// The one temporary file a save writes beside `file`: "<file>.tmp".
std::filesystem::path temporaryFor(const std::filesystem::path& file);
// Writes the temporary file, flushes it to disk, renames it over `file` and
// flushes the folder, so that a crash leaves either the old or the new contents.
// A failure before the rename removes the temporary file and leaves `file` as it was.
// The whole save holds an advisory lock on the folder (it waits while another
// process on the folder saves), so two games on one folder never meet in the
// temporary file: the file is always the whole save of one of them.
bool writeWholeAtomic(const std::filesystem::path& file, std::string_view contents);
// Removes what a save cut short can leave beside `file`: its temporary file (an
// empty folder of that name too), and the "<file>.tmp-<pid>" files that earlier
// versions of the game wrote instead. Never `file` itself, and never the
// temporary file of a save another process is making: it takes the saves' lock.
// False when something still stands at the temporary name (a folder with
// something in it), which then blocks every save.
bool removeLeftovers(const std::filesystem::path& file);

// ---- The seam for tests -------------------------------------------------------

// The system calls behind reading and saving. A test puts wrappers in to watch
// the order of a save's steps or to make one of them fail; resetSystemCalls()
// puts the real ones back.
struct SystemCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void* buffer, std::size_t size)> read;
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
    std::function<int(const char* path)> rmdir;
    std::function<int(int fd, int operation)> flock;
};
SystemCalls& systemCalls();
void resetSystemCalls();

} // namespace engine::files
