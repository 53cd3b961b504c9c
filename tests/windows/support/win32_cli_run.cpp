// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// RunCliIn on Windows: lorvane-cli.exe started with CreateProcessW in the scratch folder, its
// standard output and error caught in temporary files that go when closed, nothing on its
// input. Of the conditions only the deadline has a form here; a test that asks for another
// fails rather than run without it.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/win32_handle.h"
#include "files/win32_text.h"
#include "support/cli_run.h"

namespace lorvane::testing_support {
namespace {

SECURITY_ATTRIBUTES Inherited() {
  return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

// An inheritable temporary file that is deleted once every handle to it is closed.
HANDLE CaptureFile() {
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  if (::GetTempPathW(MAX_PATH + 1, folder) == 0 || ::GetTempFileNameW(folder, L"cli", 0, name) == 0)
    return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherit = Inherited();
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
}

std::string ReadAll(HANDLE h) {
  std::string text;
  ::SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  char chunk[4096];
  DWORD n = 0;
  while (::ReadFile(h, chunk, sizeof chunk, &n, nullptr) && n > 0) text.append(chunk, n);
  return text;
}

// One argument as the C runtime's parser reads it back: quoted when it holds a blank or a
// quote, with the backslashes before a quote doubled.
std::wstring Quoted(const std::string& argument) {
  const std::wstring arg = WideFromUtf8(argument);
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

}  // namespace

CliOutcome RunCliIn(const ScratchDir& dir, const std::vector<std::string>& args,
                    const CliConditions& conditions) {
  CliOutcome outcome;
  if (conditions.addressSpace || conditions.closedStdout || conditions.user) {
    ADD_FAILURE() << "RunCliIn on Windows has only the deadline among its conditions";
    return outcome;
  }
  const std::wstring exe = WideFromUtf8(LORVANE_CLI_EXE);
  std::wstring commandLine = Quoted(LORVANE_CLI_EXE);
  for (const std::string& arg : args) commandLine += L" " + Quoted(arg);

  SECURITY_ATTRIBUTES inherit = Inherited();
  const UniqueHandle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inherit, OPEN_EXISTING, 0, nullptr));
  const UniqueHandle out(CaptureFile()), err(CaptureFile());
  if (!input || !out || !err) {
    ADD_FAILURE() << "no files for the program's output: error " << ::GetLastError();
    return outcome;
  }
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = input.get();
  start.hStdOutput = out.get();
  start.hStdError = err.get();
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        WideFromUtf8(dir.dir()).c_str(), &start, &process)) {
    ADD_FAILURE() << "cannot start " << LORVANE_CLI_EXE << ": error " << ::GetLastError();
    return outcome;
  }
  const UniqueHandle running(process.hProcess), thread(process.hThread);
  const auto deadlineMs = DWORD(conditions.deadline.count() * 1000);
  if (::WaitForSingleObject(running.get(), deadlineMs) == WAIT_TIMEOUT) {
    ::TerminateProcess(running.get(), 1);
    ::WaitForSingleObject(running.get(), INFINITE);
    ADD_FAILURE() << "lorvane-cli.exe still ran after " << conditions.deadline.count() << " s";
  } else {
    DWORD code = 0;
    if (::GetExitCodeProcess(running.get(), &code)) outcome.status = int(code);
  }
  outcome.out = ReadAll(out.get());
  outcome.err = ReadAll(err.get());
  return outcome;
}

}  // namespace lorvane::testing_support
