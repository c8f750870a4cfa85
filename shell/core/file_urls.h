// "file://" addresses, as the desktop hands them to the program, turned into paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// For each text beginning with "file://" (lower case), in order: the rest, with %XX decoded
// and ill-formed UTF-8 replaced by U+FFFD. A host part is allowed only when it is empty or
// "localhost" (then the path starts at the slash after it); other hosts name another machine
// and yield nothing, as do other schemes.
std::vector<std::string> paths_from_file_urls(const std::vector<std::string_view>& urls);

}  // namespace shell
