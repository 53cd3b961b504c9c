#include "support/cli_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace lorvane::testing_support {

CliOutcome RunCliIn(const ScratchDir& dir, const std::vector<std::string>& args) {
  std::string command = "cd '" + dir.dir() + "' && '" LORVANE_CLI_PATH "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >.stdout 2>.stderr </dev/null";
  const int raw = std::system(command.c_str());
  CliOutcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (auto [name, text] : {std::pair{".stdout", &o.out}, std::pair{".stderr", &o.err}}) {
    const Bytes bytes = ReadBytes(dir.Path(name));
    text->assign(bytes.begin(), bytes.end());
    std::remove(dir.Path(name).c_str());
  }
  return o;
}

}  // namespace lorvane::testing_support
