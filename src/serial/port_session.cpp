// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/port_session.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "config/port_list.h"
#include "config/settings_store.h"
#include "serial/answer_rules.h"
#include "serial/receive_thread.h"
#include "serial/serial_link.h"
#include "serial/write_timeout.h"
#include "serial/stall_watch.h"
#include "terminal/posted_text.h"

namespace lorvane {
namespace {

// Log and status texts are cut at 2048 characters.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[kLogLineCapacity + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

// Everything that exists only while a port is open.
struct OpenLink {
  std::unique_ptr<SerialLink> device;
  std::thread receiver;
  // A write ended before its bytes were out: what it left queued is dropped at the close.
  // Under the write mutex.
  bool writeAbandoned = false;
};

struct PortSession::Impl {
  explicit Impl(PortSessionLinks l) : links(l) {}

  PortSessionLinks links;
  ConnectionSettings settings;
  std::string deviceOverride;
  std::string shownAs;  // the port's name in the log; empty: "COMn"
  std::string lastOpenError;
  std::atomic<bool> connected{false};
  std::atomic<int64_t> stallLimitMs{0};
  const bool showCommErrors = true;
  // One write at a time; also held while `link` changes, so a writer never sees it go.
  std::mutex writeMutex;
  std::unique_ptr<OpenLink> link;
  // The open device for Interrupt, which must not wait for a writer.
  std::mutex wakeMutex;
  SerialLink* wakeTarget = nullptr;
  bool interrupted = false;  // a stop came; kept for the life of the session

  void Post(const std::string& text) { PostTextToView(links.host, text); }
  void Pane(int pane, const std::string& text) { links.host.SetStatusPaneText(pane, text); }

  std::string PortName() const {
    return shownAs.empty() ? Format("COM%u", settings.portNumber) : shownAs;
  }

  std::string BaseLine() const {
    const ConnectionSettings& s = settings;
    return Format("Base %s,%u,%u,%u,%u", PortName().c_str(), s.baudRate, s.dataBits, s.parity,
                  s.stopBits);
  }

  void ReportOpenFailure() {
    const ConnectionSettings& s = settings;
    const std::string portName = PortName() + ":";
    const uint32_t downloadBaud =
        s.printerSet.useCurrentSetting ? s.baudRate : s.printerSet.downloadBaud;
    Post(Format("Connection failure %s,%u,%u,%u,%u\r\n", PortName().c_str(), s.baudRate, s.dataBits,
                s.parity, s.stopBits));
    Pane(0, "Connection failure");
    Pane(1, Format("Base %s,%u,%u,%u,%u", portName.c_str(), s.baudRate, s.dataBits, s.parity,
                   s.stopBits));
    Pane(2, Format("Download %s,%u,%u,%u,%u", portName.c_str(), downloadBaud, s.dataBits, s.parity,
                   s.stopBits));
  }

  void ReportOpenResult(bool success) {
    const ConnectionSettings& s = settings;
    const char* word = success ? "success" : "failed";
    Post(Format("Connection %s %s,%u,%u,%u,%u\r\n", word, PortName().c_str(), s.baudRate,
                s.dataBits, s.parity, s.stopBits));
    Pane(0, Format("Connection %s", word));
    Pane(1, BaseLine());
  }

  // Ends the receive thread and any write in progress, then closes the port.
  void ShutDown() {
    connected = false;
    if (!link) return;
    {
      std::lock_guard wakeLock(wakeMutex);
      wakeTarget = nullptr;  // the device closes below
    }
    // A writer waits for the wake-up too. A write still under way is abandoned: dropping
    // what it queued also ends a drain that flow control holds up.
    SerialLink& device = *link->device;
    device.Wake();
    std::unique_lock lock(writeMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
      device.PurgeAll();
      lock.lock();
    }
    // Completed writes have left for the far end (a pseudo-terminal may still hold them for
    // its reader): only what a write given up on left behind is dropped, and unread input.
    if (link->writeAbandoned) device.DiscardOutput();
    if (link->receiver.joinable()) link->receiver.join();
    device.SetDtr(false);
    device.PurgeInput();
    std::unique_ptr<OpenLink> closing = std::move(link);
    lock.unlock();
    closing.reset();  // gives the device up
  }

  std::optional<std::string> DeviceToOpen() {
    if (!deviceOverride.empty()) return deviceOverride;
    auto device = DevicePathOfPort(settings.portNumber);
    if (!device) lastOpenError = Format("COM%u is not in the port list", settings.portNumber);
    return device;
  }
};

PortSession::PortSession(PortSessionLinks links) : impl_(std::make_unique<Impl>(links)) {}

PortSession::~PortSession() {
  impl_->ShutDown();
}

void PortSession::InitPortSession() {
  LoadConnectionSettings(impl_->settings);
}

bool PortSession::OpenPort() {
  Impl& s = *impl_;
  s.ShutDown();  // a port left behind by a device that went away
  s.lastOpenError.clear();
  const auto device = s.DeviceToOpen();
  if (!device) {
    s.ReportOpenFailure();
    return false;
  }
  Result<std::unique_ptr<SerialLink>, std::string> opened =
      SerialLink::Open(*device, WriteTimeoutPerByte(s.settings.baudRate));
  if (!opened.ok()) {
    s.lastOpenError = opened.error();
    s.ReportOpenFailure();
    return false;
  }
  std::unique_ptr<SerialLink> port = std::move(opened.value());
  if (s.links.whileOpening) s.links.whileOpening();
  // A step failed: the reason, the port closed (giving the device up puts its line back as
  // it was found).
  const auto fail = [&](const std::string& why) {
    s.connected = false;
    s.lastOpenError = *device + ": " + why;
    s.ReportOpenResult(false);
    return false;
  };
  port->PurgeAll();
  const bool configured = port->Configure(s.settings);
  s.Pane(1, s.BaseLine());
  if (!configured) return fail("the line settings were refused");
  auto link = std::make_unique<OpenLink>();
  s.connected = true;  // before the thread: it may find the device gone at once
  try {
    link->receiver = std::thread(
        ReceiveThread, ReceiveContext{*port, s.links, s.connected, s.PortName(), *device});
  } catch (const std::system_error& e) {
    return fail(e.what());
  }
  port->SetDtr(true);
  link->device = std::move(port);
  {
    std::lock_guard lock(s.writeMutex);
    std::lock_guard wakeLock(s.wakeMutex);
    s.wakeTarget = link->device.get();
    s.link = std::move(link);
    // A stop that came while the port was opening ends it now, as if it had come just after.
    if (s.interrupted) {
      s.connected = false;
      s.wakeTarget->Wake();
    }
  }
  s.ReportOpenResult(true);
  return true;
}

void PortSession::ClosePort() {
  impl_->ShutDown();
  impl_->links.host.Beep();
  impl_->Post("Disconnection\r\n");
}

void PortSession::CloseQuietly() {
  impl_->ShutDown();
}

void PortSession::Interrupt() {
  Impl& s = *impl_;
  std::lock_guard wakeLock(s.wakeMutex);
  s.interrupted = true;
  s.connected = false;
  if (s.wakeTarget != nullptr) s.wakeTarget->Wake();
}

bool PortSession::ApplyLineSettings() {
  Impl& s = *impl_;
  const bool applied = s.link && s.connected && s.link->device->Configure(s.settings);
  s.Pane(1, s.BaseLine());
  return applied;
}

bool PortSession::connected() const {
  return impl_->connected;
}

ConnectionSettings& PortSession::settings() {
  return impl_->settings;
}
const ConnectionSettings& PortSession::settings() const {
  return impl_->settings;
}

void PortSession::SetDeviceOverride(std::string devicePath, std::string shownAs) {
  impl_->deviceOverride = std::move(devicePath);
  impl_->shownAs = std::move(shownAs);
}

void PortSession::SetStallLimit(std::chrono::milliseconds limit) {
  impl_->stallLimitMs = limit.count();
}

std::string PortSession::lastOpenError() const {
  return impl_->lastOpenError;
}

WriteOutcome PortSession::WriteBlock(std::span<const uint8_t> bytes) {
  Impl& s = *impl_;
  if (bytes.empty()) return {true, 0};
  std::lock_guard lock(s.writeMutex);
  OpenLink* link = s.link.get();
  if (link == nullptr || !s.connected) return {false, 0};  // no port: nothing to report
  const std::chrono::milliseconds stallLimit(s.stallLimitMs.load());
  const LinkWrite result = link->device->Write(bytes, stallLimit);
  if (result.complete()) return {true, result.written};
  link->writeAbandoned = true;
  if (result.stalled) {
    // Not a driver error: the line took nothing for the whole stall limit.
    PostLineToView(s.links.host, StalledText(stallLimit) + "\r\n");
    return {false, result.written, true};
  }
  s.Post(Format("<CE-%u>", unsigned(result.error)));
  const uint32_t flags = link->device->TakeLineErrors();
  if (flags != 0 && s.showCommErrors) s.Post(Format("<CE-%u>", flags));
  return {false, result.written};
}

}  // namespace lorvane
