#pragma once
// The command line of `bladeroute`: its commands and options, their defaults
// and ranges, and the exit code of the whole run (see exit_codes.h).

#include <iosfwd>

namespace app {

/// Parses `argv` and runs the command it names. Help and version go to
/// `out`; argument errors go to `err` with exit code 2.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace app
