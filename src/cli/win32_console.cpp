// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/console.h"
#include "files/win32_text.h"

namespace lorvane::cli {

std::vector<std::string> ProgramArguments(int, char**) {
  // The narrow argv holds the ANSI code page's guess at each name; the wide one holds it all.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

void PrepareProcess() {
  // The log's bytes go out as they are: no line ends turned into CR LF on the way.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // Names and texts are UTF-8; a console shows them as such.
  ::SetConsoleOutputCP(CP_UTF8);
}

bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))), &mode) != 0;
}

size_t TerminalColumns(std::FILE* terminal) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(terminal)));
  if (::GetConsoleScreenBufferInfo(h, &info) && info.srWindow.Right > info.srWindow.Left)
    return size_t(info.srWindow.Right - info.srWindow.Left + 1);
  return 80;
}

}  // namespace lorvane::cli
