// Decoding a whole file's text within limits.
#include "jsonText.h"

namespace game {

namespace {

// One pass over the text before the parser sees it: no NUL byte, and no deeper
// nesting than allowed. Brackets inside strings do not count; a text that is no
// JSON at all passes or not as it may, since the parser refuses it anyway.
bool withinDepthAndFreeOfNul(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\0') return false;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

std::optional<nlohmann::json> decodeWhole(std::string_view text, const TextLimits& limits) {
    if (text.size() > limits.bytes || !withinDepthAndFreeOfNul(text, limits.depth)) return std::nullopt;
    // Strict: one value and whitespace after it; the parser checks the UTF-8 of
    // every string as it goes.
    auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

} // namespace game
