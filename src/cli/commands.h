// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The commands of lorvane-cli. Each takes the arguments after its name and returns the
// exit status: 0 done, 1 the job failed or an input was refused, 2 wrong usage.

#include <span>
#include <string>
#include <string_view>

namespace lorvane::cli {

using Args = std::span<const std::string>;

struct Command {
  std::string_view name;
  std::string_view synopsis;  // one line for the overall help
  int (*run)(Args args);
};

int RunConvert(Args args);
int RunPreview(Args args);
int RunPack(Args args);
int RunDownload(Args args);
int RunTestPrint(Args args);
int RunPorts(Args args);

// What an option reader made of args[i] when its value was sound: not its option, or taken
// (with its value). A bad or missing value is the reader's error instead.
enum class OptionTaken { kNo, kYes };

// True when `args` asks for the command's help (-h or --help anywhere).
bool WantsHelp(Args args);

// Wrong usage: "lorvane-cli COMMAND: ERROR", a blank line and `help` on standard error.
// Returns the exit status of wrong usage, 2.
int WrongUsage(std::string_view command, const std::string& error, std::string_view help);

}  // namespace lorvane::cli
