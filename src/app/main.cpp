// The command-line program: `bladeroute play` runs the game headless;
// `validate` and `schema` serve level designers and their editors.

#include <iostream>

#include "app/command_line.h"

int main(int argc, char** argv) { return app::RunCommandLine(argc, argv, std::cout, std::cerr); }
