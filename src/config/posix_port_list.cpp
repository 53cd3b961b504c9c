// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The port list on POSIX systems: the tty devices of /sys/class/tty, numbered in a file
// beside the settings file (port_list.h says how).

#include "config/port_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "config/settings_store.h"
#include "config/trim.h"
#include "files/file_lock.h"
#include "files/folders.h"
#include "files/input_file.h"
#include "files/output_file.h"

namespace lorvane {
namespace {

constexpr std::string_view kNumbersFileName = "TKFw_Download.ports";
// 255 numbers with device paths of any sane length fit many times over; a file larger than
// this is no numbers file of ours, and is neither read in part nor rewritten.
constexpr size_t kLargestNumbersFile = 1 << 20;

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The first few bytes of a sysfs attribute (whose size fstat does not tell).
std::string ReadSmallFile(const std::string& path, size_t limit) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return text;
  std::array<char, 4096> chunk;
  ssize_t n;
  while (text.size() < limit && (n = ::read(fd, chunk.data(), chunk.size())) > 0)
    text.append(chunk.data(), size_t(n));
  ::close(fd);
  if (text.size() > limit) text.resize(limit);
  return text;
}

// by-id link names by the tty name they point at ("ttyUSB0" -> "usb-Maker_Cable_1234-if00-port0").
std::map<std::string, std::string> ByIdNames(const std::string& byIdFolder) {
  std::map<std::string, std::string> names;
  for (const std::string& link : FolderEntries(byIdFolder)) {
    std::array<char, 4096> target{};
    const ssize_t n =
        ::readlink((byIdFolder + "/" + link).c_str(), target.data(), target.size() - 1);
    if (n <= 0) continue;
    std::string_view t(target.data(), size_t(n));
    t = t.substr(t.rfind('/') == std::string_view::npos ? 0 : t.rfind('/') + 1);
    names.emplace(std::string(t), link);  // the first name (in sorted order) wins
  }
  return names;
}

// The serial devices present, as the paths the list shows and the session opens.
std::vector<std::string> PresentDevices(const PortListSources& src) {
  const auto byId = ByIdNames(src.byIdFolder);
  std::vector<std::string> paths;
  for (const std::string& name : FolderEntries(src.sysClassTty)) {
    const std::string base = src.sysClassTty + "/" + name;
    if (!Exists(base + "/device")) continue;  // virtual consoles, ptmx, console
    // A serial-core port reports its UART type; 0 means no UART answered at that address.
    const std::string type(TrimBlanks(ReadSmallFile(base + "/type", 32)));
    if (type == "0" || type == "0\n") continue;
    const auto link = byId.find(name);
    paths.push_back(link != byId.end() ? src.byIdFolder + "/" + link->second
                                       : src.devFolder + "/" + name);
  }
  return paths;
}

constexpr std::string_view kNumbersFileHeading =
    "# Port numbers of the serial devices seen so far, one COMn=device a line.\n";

struct StoredNumbers {
  std::string text;  // the file as read, every line of it
  std::map<uint32_t, std::string> numbers;
  bool mayRewrite = false;  // read whole, or not there yet: a save loses nothing
};

// The numbers file, read whole. One that is there but cannot be read (not a regular file,
// no permission, far too large) gives no numbers and must never be rewritten.
StoredNumbers ReadNumbersFile(const std::string& path) {
  StoredNumbers stored;
  if (path.empty()) return stored;
  WholeFile file = ReadWholeFile(path, kLargestNumbersFile);
  stored.mayRewrite = file.failure == InputFailure::kNone || file.failure == InputFailure::kMissing;
  stored.text = std::move(file.bytes);
  std::string entries = stored.text;
  std::replace(entries.begin(), entries.end(), '\n', ';');
  for (auto& [number, device] : ParseSerialComm(entries))
    stored.numbers.emplace(number, std::move(device));
  return stored;
}

// The file's own text with the new numbers added at its end: lines this program does not
// understand (notes, entries of a later version) stay as they were.
std::string TextWithNewNumbers(std::string text, const std::map<uint32_t, std::string>& added) {
  if (text.empty()) text = kNumbersFileHeading;
  if (text.back() != '\n') text += '\n';
  for (const auto& [number, device] : added)
    text += "COM" + std::to_string(number) + "=" + device + "\n";
  return text;
}

uint32_t FirstFreeNumber(const std::map<uint32_t, std::string>& stored,
                         const std::set<uint32_t>& more) {
  for (uint32_t n = 1; n <= kHighestPortNumber; ++n)
    if (!stored.contains(n) && !more.contains(n)) return n;
  return 0;
}

struct Numbering {
  std::map<uint32_t, std::string> listed;  // number -> device, for this run
  std::map<uint32_t, std::string> added;   // the new numbers to keep in the file
};

// Numbers for the devices present: each keeps its stored number, and a device seen for
// the first time takes the first number free of the stored ones and of the environment's.
// The environment lasts one run, so only a number it did not push aside is kept: a new
// device numbered around an environment entry is numbered again, as if it had never been
// set, by the next run that saves. A device the environment names takes that number for
// this run only and is numbered by nothing else.
Numbering NumberDevices(const std::map<uint32_t, std::string>& stored,
                        const std::vector<std::string>& present,
                        const std::vector<std::pair<uint32_t, std::string>>& extra) {
  std::set<uint32_t> extraNumbers;
  std::set<std::string> extraDevices;
  for (const auto& [number, device] : extra) {
    extraNumbers.insert(number);
    extraDevices.insert(device);
  }
  Numbering numbering;
  std::map<uint32_t, std::string> taken = stored;     // this run's numbers
  std::map<uint32_t, std::string> unpushed = stored;  // the numbers a run without it gives
  for (const std::string& device : present) {
    if (extraDevices.contains(device)) continue;
    const auto known = std::find_if(stored.begin(), stored.end(),
                                    [&](const auto& entry) { return entry.second == device; });
    if (known != stored.end()) {
      numbering.listed[known->first] = device;
      continue;
    }
    const uint32_t number = FirstFreeNumber(taken, extraNumbers);
    if (number == 0) continue;  // all 255 numbers taken
    taken.emplace(number, device);
    numbering.listed[number] = device;
    const uint32_t plain = FirstFreeNumber(unpushed, {});
    if (plain != 0) unpushed.emplace(plain, device);
    if (plain == number) numbering.added.emplace(number, device);
  }
  return numbering;
}

// Saves the new numbers under the file's lock, reading and numbering again first: another
// program may have saved numbers of its own since the first look. The numbering that holds
// afterwards; nothing when the file could not be locked or read (then nothing is saved).
std::optional<Numbering> SaveNewNumbers(const std::string& path,
                                        const std::vector<std::string>& present,
                                        const std::vector<std::pair<uint32_t, std::string>>& extra) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)).ok())
    return std::nullopt;
  const std::optional<FileLock> lock = FileLock::Take(path);
  if (!lock) return std::nullopt;
  const StoredNumbers file = ReadNumbersFile(path);
  if (!file.mayRewrite) return std::nullopt;
  Numbering numbering = NumberDevices(file.numbers, present, extra);
  if (!numbering.added.empty()) {
    const std::string text = TextWithNewNumbers(file.text, numbering.added);
    // When it cannot be written, the numbers still hold for this run.
    std::ignore = WriteFileWhole(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  }
  return numbering;
}

}  // namespace

PortListSources DefaultPortListSources() {
  PortListSources sources;
  const std::string folder = SettingsFolder();
  if (!folder.empty()) sources.numbersFile = folder + "/" + std::string(kNumbersFileName);
  if (const char* env = std::getenv("LORVANE_SERIALCOMM")) sources.serialComm = env;
  return sources;
}

std::vector<ComPort> EnumerateComPorts(const PortListSources& sources) {
  const auto extra = ParseSerialComm(sources.serialComm);
  const std::vector<std::string> present = PresentDevices(sources);
  const StoredNumbers file = ReadNumbersFile(sources.numbersFile);
  Numbering numbering = NumberDevices(file.numbers, present, extra);
  if (!numbering.added.empty() && file.mayRewrite) {
    if (auto saved = SaveNewNumbers(sources.numbersFile, present, extra))
      numbering = std::move(*saved);
  }

  std::map<uint32_t, ComPort> listed;
  for (auto& [number, device] : numbering.listed)
    listed.emplace(number, MakeComPort(number, std::move(device)));
  return WithEnvironmentPorts(std::move(listed), extra);
}

}  // namespace lorvane
