// Whole files in the app's documents directory. On the desktop that is an XDG
// data folder for the game unless a command-line option names another.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

void setDocumentsDir(const std::filesystem::path& dir);
const std::filesystem::path& documentsDir();
// $XDG_DATA_HOME/<app> or ~/.local/share/<app>
std::filesystem::path defaultDocumentsDir(const std::string& app);

// Nothing for a path that is missing, cannot be read or is not a regular file (a folder).
std::optional<std::string> readWhole(const std::filesystem::path& file);
// Writes a temporary file beside `file`, flushes it to disk and renames it over
// `file`, so that a crash leaves either the old or the new contents.
bool writeWholeAtomic(const std::filesystem::path& file, std::string_view contents);

} // namespace engine::files
