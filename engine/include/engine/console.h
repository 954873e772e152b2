// The console: diagnostics only. Lines go to standard output unless a sink is set.
#pragma once

#include <functional>
#include <string>

namespace engine::console {

void print(const std::string& line);
void setSink(std::function<void(const std::string&)> sink); // empty: standard output

} // namespace engine::console
