#pragma once
// What the download run (user-interface thread) and the receive thread share about a
// handshake with the printer. Every flag is an atomic word holding 0 or 1.

#include <array>
#include <atomic>
#include <cstdint>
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

  // Marks the start of a handshake: a fresh number and an empty model name.
  void BeginHandshake() {
    SetModelName({});
    handshakeNumber.fetch_add(1);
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
  mutable std::mutex modelNameMutex_;
  std::array<char, kModelNameSize> modelName_{};
};

}  // namespace lorvane
