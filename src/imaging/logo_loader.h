// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Making the logos of many files at once: the files are decoded, fitted and dithered on
// worker threads, and their logos are handed out strictly in the order the files were
// given, so whoever packs them lists and packs exactly what a load of one file after
// another would, whichever thread finished first. A file whose logo, by its picture's
// header, cannot fit in the room left is refused before its pixels are decoded.
//
// Threads: one owner thread adds the files, sets the room and takes the logos; the workers
// only convert. The owner either waits for each logo (Take), converting files itself while
// it waits, or takes a logo only once it is done (TryTake), after the `ready` call a worker
// makes for each file it finishes. Workers run at most a few files ahead of the owner, so a
// load of sixty large pictures never holds sixty of them in memory.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "imaging/logo_file.h"

namespace lorvane {

class LogoLoader {
 public:
  // Starts `threads` workers (fewer when the system gives fewer; with none, the owner converts
  // every file itself). `ready`, when given, is called on a worker thread after each file it
  // finished; it must return at once and may not call back into the loader.
  LogoLoader(uint32_t fitWidth, unsigned threads, std::function<void()> ready = {});
  // Stops, and waits for the workers to finish the files they hold.
  ~LogoLoader();
  LogoLoader(const LogoLoader&) = delete;
  LogoLoader& operator=(const LogoLoader&) = delete;

  // The number of threads that convert at once on this machine: one per core.
  static unsigned MachineThreads();

  // Adds a file after the others.
  void Add(std::string path);
  // The room the owner's load has left, in blocks; it only ever shrinks. Files started after
  // this are measured against it (all of them, before the first call: no limit).
  void SetRoom(uint64_t blocks);

  // The logo of the next file in order, once it is done. Take waits for it, converting
  // waiting files itself meanwhile; TryTake gives nothing while it is not done, unless no
  // worker runs, in which case it converts the file itself. Both need a file not yet taken.
  FileLogo Take();
  std::optional<FileLogo> TryTake();

  // No file is started any more; those being converted are finished.
  void Stop();
  // True while a worker still converts a file.
  bool Busy() const;

 private:
  enum class State { kWaiting, kConverting, kDone };
  struct File {
    std::string path;
    State state = State::kWaiting;
    FileLogo logo = {};
  };

  void Work();
  // Marks the next file as started and returns its number, when one may start now (a worker
  // stays at most `lookahead_` files ahead of the owner). Holding mutex_.
  std::optional<size_t> StartNext();
  // Converts file `number` with `staging`, letting go of `lock` meanwhile.
  void Convert(size_t number, std::unique_lock<std::mutex>& lock, std::span<uint8_t> staging);
  // Hands out the first file, which is done. Holding mutex_.
  FileLogo TakeFirst();

  const uint32_t fitWidth_;
  const std::function<void()> ready_;
  size_t lookahead_ = 1;  // files a worker may start past the next one to take

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<File> files_;  // from the next file to take on
  size_t taken_ = 0;        // files taken before files_.front()
  size_t started_ = 0;      // files started, counted from the first
  int converting_ = 0;
  int converters_ = 0;  // workers able to convert: started, with a buffer of their own
  uint64_t room_ = UINT64_MAX;
  bool stopping_ = false;
  std::unique_ptr<uint8_t[]> ownerStaging_;  // the owner's buffer, once it converts

  std::vector<std::jthread> workers_;  // last: they go first
};

}  // namespace lorvane
