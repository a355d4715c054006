#pragma once
// `bladeroute validate` and `bladeroute schema`: tools for level designers.

#include <string>
#include <vector>

namespace app {

/// Checks every content file under `contentRoot`, or only `paths`; prints each
/// error with its file and JSON pointer. Returns 0 when all is sound, else 1.
int RunValidate(const std::string& contentRoot, const std::vector<std::string>& paths);

/// Prints the JSON Schema of the content files. Returns 0.
int RunSchema();

}  // namespace app
