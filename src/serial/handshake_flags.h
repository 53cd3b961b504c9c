// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the download run (user-interface thread) and the receive thread share about a
// handshake with the printer. Every flag is an atomic word holding 0 or 1. Beginning a wait
// and ending it meet on two words (the handshake number and awaitingAnswer), so those two
// change together under one small lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace lorvane {

inline constexpr size_t kModelNameSize = 128;  // 127 characters and the terminating zero

struct HandshakeFlags {
  std::atomic<uint32_t> awaitingAnswer{0};   // an answer to the query or the header is expected
  std::atomic<uint32_t> answerReceived{0};   // its '_' arrived; the next tick goes on
  std::atomic<uint32_t> timerRunning{0};     // a response timer (1 or 3) runs
  std::atomic<uint32_t> headerSent{0};       // store header out, run not ended: typed keys wait
  std::atomic<uint32_t> logosDownloaded{0};  // the last run ended while connected

  // Bumped by the user-interface thread just before it writes a handshake command; the
  // receive thread then drops whatever it had gathered, so each handshake starts empty.
  std::atomic<uint32_t> handshakeNumber{0};

  // Test seam: runs on the receive thread once it has taken an answer and is about to end
  // the wait for it. Set before the port opens; empty in the program.
  std::function<void()> beforeAnswerWaitEnds;

  // Marks the start of a handshake: a fresh number and an empty model name.
  void BeginHandshake() {
    SetModelName({});
    std::lock_guard lock(waitMutex_);
    handshakeNumber.fetch_add(1);
  }

  // A new handshake waits for its answer: a fresh number first, then awaitingAnswer, in one
  // step against the receive thread's end of a wait. User-interface thread.
  void BeginAwaitingAnswer() {
    SetModelName({});
    std::lock_guard lock(waitMutex_);
    handshakeNumber.fetch_add(1);
    awaitingAnswer = 1;
  }

  // The handshake number and awaitingAnswer as they stood together.
  struct Awaiting {
    uint32_t handshakeNumber = 0;
    bool awaitingAnswer = false;
  };
  Awaiting ReadAwaiting() const {
    std::lock_guard lock(waitMutex_);
    return {handshakeNumber.load(), awaitingAnswer.load() != 0};
  }

  // The answer to handshake `number` is complete: answerReceived := 1 and awaitingAnswer := 0,
  // in one step, and only while no newer handshake has begun (its wait is not ours to end).
  // Receive thread.
  void CompleteAnswer(uint32_t number) {
    if (beforeAnswerWaitEnds) beforeAnswerWaitEnds();
    std::lock_guard lock(waitMutex_);
    if (handshakeNumber.load() != number) return;
    answerReceived = 1;
    awaitingAnswer = 0;
  }

  // Handshake `number` stopped waiting without an answer (awaitingAnswer := 0), unless a
  // newer handshake has begun. Receive thread.
  void GiveUpWaiting(uint32_t number) {
    std::lock_guard lock(waitMutex_);
    if (handshakeNumber.load() == number) awaitingAnswer = 0;
  }

  std::string ModelName() const {
    std::lock_guard lock(modelNameMutex_);
    return std::string(modelName_.data());
  }
  // Keeps at most 127 characters and the terminating zero.
  void SetModelName(std::string_view name) {
    std::lock_guard lock(modelNameMutex_);
    modelName_.fill(0);
    name = name.substr(0, kModelNameSize - 1);
    name.copy(modelName_.data(), name.size());
  }

 private:
  mutable std::mutex waitMutex_;  // the handshake number and awaitingAnswer change together
  mutable std::mutex modelNameMutex_;
  std::array<char, kModelNameSize> modelName_{};
};

}  // namespace lorvane
