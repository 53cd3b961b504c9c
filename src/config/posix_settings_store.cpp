// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The settings store on POSIX systems: the per-user INI file that settings_store.h describes.

#include "config/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "config/setting_writes.h"
#include "config/trim.h"
#include "files/folders.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/printable_name.h"

namespace lorvane {
namespace {

// A settings file is a few hundred bytes; anything this large is not ours to rewrite.
constexpr size_t kLargestSettingsFile = 1 << 20;

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "Software\TarvikSystems\TKFw_Download\SERIAL" gives "SERIAL"; anything outside our key
// path, or a name that cannot stand in a section header, gives nothing.
std::optional<std::string> SectionOfSubkey(std::string_view subkeyPath) {
  const size_t prefix = kSettingsKeyPath.size() + 1;
  if (subkeyPath.size() <= prefix || subkeyPath[prefix - 1] != '\\' ||
      !EqualNoCase(subkeyPath.substr(0, prefix - 1), kSettingsKeyPath))
    return std::nullopt;
  const std::string_view section = subkeyPath.substr(prefix);
  if (section.find_first_of("\\[]\r\n") != std::string_view::npos) return std::nullopt;
  if (TrimBlanks(section) != section) return std::nullopt;
  return std::string(section);
}

bool ValidValueName(std::string_view name) {
  return !name.empty() && TrimBlanks(name) == name && name.front() != '[' && name.front() != ';' &&
         name.front() != '#' && name.find_first_of("=\r\n") == std::string_view::npos;
}

// A decimal number of at most 32 bits, nothing else on the line but blanks.
std::optional<uint32_t> ParseValue(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return uint32_t(value);
}

// The file as sections of raw lines. Lines it does not understand (comments, blank lines,
// entries of other programs, garbage) are kept as they are and written back unchanged.
class IniDocument {
 public:
  static IniDocument Parse(std::string_view text) {
    IniDocument doc;
    doc.sections_.push_back({});  // lines before the first header
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (const auto name = HeaderName(line)) {
        doc.sections_.push_back({std::string(line), *name, {}});
      } else {
        doc.sections_.back().lines.emplace_back(line);
      }
    }
    return doc;
  }

  std::optional<std::string_view> Get(std::string_view section, std::string_view name) const {
    const Section* s = Find(section);
    if (s == nullptr) return std::nullopt;
    for (const std::string& line : s->lines) {
      const size_t eq = line.find('=');
      if (IsEntry(line) && EqualNoCase(TrimBlanks(std::string_view(line).substr(0, eq)), name))
        return std::string_view(line).substr(eq + 1);
    }
    return std::nullopt;
  }

  void Set(std::string_view section, std::string_view name, uint32_t value) {
    const std::string entry = std::string(name) + "=" + std::to_string(value);
    Section* s = Find(section);
    if (s == nullptr) {
      // A blank line before a new section, as a person would write it.
      auto& before = sections_.back().lines;
      if (sections_.size() > 1 || !before.empty())
        if (before.empty() || !TrimBlanks(before.back()).empty()) before.emplace_back();
      std::string header(1, '[');
      header.append(section).push_back(']');
      sections_.push_back({std::move(header), std::string(section), {}});
      s = &sections_.back();
    }
    for (std::string& line : s->lines) {
      if (IsEntry(line) &&
          EqualNoCase(TrimBlanks(std::string_view(line).substr(0, line.find('='))), name)) {
        line = entry;
        return;
      }
    }
    // After the section's last non-blank line, so a blank line between sections stays.
    auto at = s->lines.end();
    while (at != s->lines.begin() && TrimBlanks(*(at - 1)).empty()) --at;
    s->lines.insert(at, entry);
  }

  std::string Text() const {
    std::string out;
    for (const Section& s : sections_) {
      if (!s.header.empty()) out += s.header + '\n';
      for (const std::string& line : s.lines) out += line + '\n';
    }
    return out;
  }

 private:
  struct Section {
    std::string header;  // the header line as written; empty for the lines before any header
    std::string name;
    std::vector<std::string> lines;
  };

  static std::optional<std::string> HeaderName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return std::string(TrimBlanks(line.substr(1, line.size() - 2)));
  }
  static bool IsEntry(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    return !t.empty() && t.front() != ';' && t.front() != '#' &&
           t.find('=') != std::string_view::npos;
  }
  Section* Find(std::string_view name) {
    for (size_t i = 1; i < sections_.size(); ++i)
      if (EqualNoCase(sections_[i].name, name)) return &sections_[i];
    return nullptr;
  }
  const Section* Find(std::string_view name) const {
    return const_cast<IniDocument*>(this)->Find(name);
  }

  std::vector<Section> sections_;
};

// The settings file's text; nothing when there is no file, which reads as an empty one.
using SettingsText = std::optional<std::string>;

// Reads the whole settings file. One that exists but is no regular file, cannot be read or
// is far too large is an error, so that a save never replaces it blindly (and a FIFO there
// is never waited on).
Result<SettingsText, std::string> ReadSettingsText() {
  const std::string path = SettingsFilePath();
  if (path.empty()) return std::string("no home folder for the settings file");
  WholeFile file = ReadWholeFile(path, kLargestSettingsFile);
  if (file.failure == InputFailure::kMissing) return SettingsText();
  if (file.failure != InputFailure::kNone) return PrintableName(path) + ": " + file.reason;
  return SettingsText(std::move(file.bytes));
}

Result<IniDocument, std::string> LoadDocumentForSave() {
  const Result<SettingsText, std::string> text = ReadSettingsText();
  if (!text.ok()) return text.error();
  return IniDocument::Parse(text.value().value_or(""));
}

Result<Done, std::string> SaveDocument(const IniDocument& doc) {
  const std::string path = SettingsFilePath();
  if (path.empty()) return std::string("no home folder for the settings file");
  return WriteFileAtomically(path, doc.Text());
}

}  // namespace

std::string SettingsFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return {};
    base = std::string(home) + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/TarvikSystems";
}

std::string SettingsFilePath() {
  const std::string folder = SettingsFolder();
  return folder.empty() ? std::string{} : folder + "/TKFw_Download.conf";
}

uint32_t ReadSettingValue(std::string_view subkeyPath, std::string_view valueName,
                          uint32_t defaultValue) {
  const auto section = SectionOfSubkey(subkeyPath);
  if (!section) return defaultValue;
  const Result<SettingsText, std::string> text = ReadSettingsText();
  if (!text.ok() || !text.value()) return defaultValue;
  const IniDocument doc = IniDocument::Parse(*text.value());
  const auto stored = doc.Get(*section, valueName);
  if (!stored) return defaultValue;
  return ParseValue(*stored).value_or(defaultValue);
}

Result<Done, std::string> WriteSettings(std::span<const SettingWrite> writes) {
  for (const SettingWrite& w : writes) {
    if (!SectionOfSubkey(w.subkey) || !ValidValueName(w.name))
      return std::string("no such setting");
  }
  auto doc = LoadDocumentForSave();
  if (!doc.ok()) return doc.error();
  for (const SettingWrite& w : writes) doc.value().Set(*SectionOfSubkey(w.subkey), w.name, w.value);
  return SaveDocument(doc.value());
}

Result<Done, std::string> WriteFileAtomically(const std::string& path, std::string_view contents) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    if (auto made = MakeFolders(path.substr(0, slash)); !made.ok()) return made;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return PrintableName(path) + ": " + std::strerror(errno);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(contents.data()),
                                       contents.size());
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAllTo(fd, bytes) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return PrintableName(path) + ": " + std::strerror(err != 0 ? err : EIO);
  }
  // The rename itself must reach the disk too, or a crash could bring the old file back.
  const std::string folder =
      slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return Done{};
}

}  // namespace lorvane
