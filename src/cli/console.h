// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the command-line tool asks of the system it runs on: its arguments as UTF-8, whether
// a stream is a terminal and how wide, and the process set up before any command runs. One
// file per platform: posix_console.cpp, win32_console.cpp.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace lorvane::cli {

// The arguments after the program's name, as UTF-8 (on Windows from the wide command line,
// so any file name comes through).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Sets the process up for the commands: a reader that went away (`| head -n1`) makes writes
// fail instead of ending the program, and the bytes written are the bytes meant.
void PrepareProcess();

bool IsTerminal(std::FILE* stream);

// The terminal's width in columns; 80 when it does not say.
size_t TerminalColumns(std::FILE* terminal);

}  // namespace lorvane::cli
