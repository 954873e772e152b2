// The JSON text of a whole file, decoded within limits: the progress record and
// the content files are read with it. A file is one JSON value and nothing after
// it but whitespace; one that is too long or nested too deep is refused before it
// is parsed, so a damaged or hostile file costs no more than its first bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

struct TextLimits {
    std::size_t bytes = 0; // the longest text taken
    int depth = 0;         // the most arrays and objects inside one another
};

// The value that is the whole of `text`, or nothing: for a text longer than
// `limits.bytes`, nested deeper than `limits.depth`, holding a NUL byte (JSON has
// none, not even inside a string) or invalid UTF-8, or that is not one JSON value
// followed by whitespace alone.
std::optional<nlohmann::json> decodeWhole(std::string_view text, const TextLimits& limits);

} // namespace game
