// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/logo_loader.h"

#include <algorithm>
#include <cassert>
#include <system_error>

#include "imaging/download_image.h"

namespace lorvane {

namespace {

std::unique_ptr<uint8_t[]> NewStaging() {
  return std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
}

}  // namespace

LogoLoader::LogoLoader(uint32_t fitWidth, unsigned threads, std::function<void()> ready)
    : fitWidth_(fitWidth), ready_(std::move(ready)) {
  // Enough ahead that no worker idles while the owner packs, few enough that the logos
  // done and not yet taken stay a handful.
  lookahead_ = 2 * size_t(std::max(threads, 1u));
  for (unsigned i = 0; i < threads; ++i) {
    try {
      std::lock_guard lock(mutex_);
      workers_.emplace_back([this] { Work(); });
      ++converters_;
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: fewer will do, or the owner alone
    }
  }
}

LogoLoader::~LogoLoader() {
  Stop();
  workers_.clear();  // joins each
}

unsigned LogoLoader::MachineThreads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

void LogoLoader::Add(std::string path) {
  {
    std::lock_guard lock(mutex_);
    files_.push_back({std::move(path)});
  }
  changed_.notify_all();
}

void LogoLoader::SetRoom(uint64_t blocks) {
  std::lock_guard lock(mutex_);
  room_ = std::min(room_, blocks);
}

std::optional<size_t> LogoLoader::StartNext() {
  const size_t end = taken_ + files_.size();
  if (stopping_ || started_ >= end || started_ >= taken_ + lookahead_) return std::nullopt;
  files_[started_ - taken_].state = State::kConverting;
  ++converting_;
  return started_++;
}

void LogoLoader::Convert(size_t number, std::unique_lock<std::mutex>& lock,
                         std::span<uint8_t> staging) {
  const std::string path = files_[number - taken_].path;
  const uint64_t room = room_;
  lock.unlock();
  FileLogo logo = MakeFileLogo(path, staging, fitWidth_, room);
  lock.lock();
  // Files before it may have been taken meanwhile: find it again.
  File& file = files_[number - taken_];
  file.logo = std::move(logo);
  file.state = State::kDone;
  --converting_;
  changed_.notify_all();
}

void LogoLoader::Work() {
  std::unique_ptr<uint8_t[]> staging;
  try {
    staging = NewStaging();
  } catch (const std::bad_alloc&) {
    // No memory for one more worker: the others convert, or the owner when none is left,
    // which the ready call tells it.
    {
      std::lock_guard lock(mutex_);
      if (--converters_ > 0) return;
    }
    if (ready_) ready_();
    return;
  }
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const std::optional<size_t> number = StartNext();
    if (!number) {
      changed_.wait(lock);
      continue;
    }
    Convert(*number, lock, {staging.get(), kAreaSize});
    if (ready_) {
      lock.unlock();
      ready_();
      lock.lock();
    }
  }
}

FileLogo LogoLoader::TakeFirst() {
  FileLogo logo = std::move(files_.front().logo);
  files_.pop_front();
  ++taken_;
  changed_.notify_all();  // the workers may go further ahead now
  return logo;
}

FileLogo LogoLoader::Take() {
  std::unique_lock lock(mutex_);
  assert(!files_.empty());
  while (files_.front().state != State::kDone) {
    if (const std::optional<size_t> number = StartNext()) {
      if (!ownerStaging_) ownerStaging_ = NewStaging();
      Convert(*number, lock, {ownerStaging_.get(), kAreaSize});
    } else {
      changed_.wait(lock);
    }
  }
  return TakeFirst();
}

std::optional<FileLogo> LogoLoader::TryTake() {
  std::unique_lock lock(mutex_);
  if (files_.empty()) return std::nullopt;
  if (files_.front().state == State::kWaiting && converters_ == 0) {
    // Without workers the owner converts; StartNext gives the first file, the only waiting one
    // that may start.
    if (const std::optional<size_t> number = StartNext()) {
      if (!ownerStaging_) ownerStaging_ = NewStaging();
      Convert(*number, lock, {ownerStaging_.get(), kAreaSize});
    }
  }
  if (files_.front().state != State::kDone) return std::nullopt;
  return TakeFirst();
}

void LogoLoader::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
}

bool LogoLoader::Busy() const {
  std::lock_guard lock(mutex_);
  return converting_ > 0;
}

}  // namespace lorvane
