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
#include "serial/line_settings.h"
#include "serial/port_writer.h"
#include "serial/posix_port.h"
#include "serial/receive_thread.h"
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
  UniqueFd port;
  UniqueFd wake;  // signalled once, when the port closes
  std::string devicePath;
  std::thread receiver;
  std::chrono::milliseconds timeoutPerByte{0};  // fixed when the port opens
  // The line as last configured; the writer reads these while the dialogs may change it.
  std::atomic<uint32_t> baudRate{0};
  std::atomic<bool> dsrFlow{false};
  std::optional<serial_icounter_struct> counters;  // at the last look, where the driver has them
  std::optional<termios> lineFound;                // put back when the port closes
  // A write ended before its bytes were out: what it left queued is dropped at the close.
  // Under the write mutex.
  bool writeAbandoned = false;

  void NoteLine(const ConnectionSettings& settings) {
    baudRate = settings.baudRate;
    dsrFlow = (settings.flowControl & kFlowDtrDsr) != 0;
  }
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
  // What Interrupt, which must not wait for a writer, needs of the open link.
  std::mutex wakeMutex;
  int wakeFd = -1;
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
      wakeFd = -1;  // the descriptor closes below
    }
    // A writer waits in poll() on the wake-up descriptor too. A write still under way is
    // abandoned: dropping what it queued also ends a drain that flow control holds up.
    SignalWakeDescriptor(link->wake.get());
    std::unique_lock lock(writeMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
      PurgeQueues(link->port.get());
      lock.lock();
    }
    // Completed writes have left for the far end (a pseudo-terminal may still hold them for
    // its reader): only what a write given up on left behind is dropped, and unread input.
    if (link->writeAbandoned) DiscardOutput(link->port.get());
    if (link->receiver.joinable()) link->receiver.join();
    SetDtr(link->port.get(), false);
    PurgeInput(link->port.get());
    if (link->lineFound) RestoreLine(link->port.get(), *link->lineFound);
    ReleaseSerialDevice(link->port.get());
    std::unique_ptr<OpenLink> closing = std::move(link);
    lock.unlock();
    closing.reset();  // closes the port and the wake-up descriptor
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

int PortSession::InitPortSession() {
  LoadConnectionSettings(impl_->settings);
  return 1;
}

int PortSession::OpenPort() {
  Impl& s = *impl_;
  s.ShutDown();  // a port left behind by a device that went away
  s.lastOpenError.clear();
  const auto device = s.DeviceToOpen();
  UniqueFd port = device ? OpenSerialDevice(*device, s.lastOpenError) : UniqueFd{};
  if (!port) {
    s.ReportOpenFailure();
    return 0;
  }
  if (s.links.whileOpening) s.links.whileOpening();
  const std::optional<termios> lineFound = CurrentLine(port.get());
  // A step failed: the line as it was found, the reason, the port closed.
  const auto fail = [&](const std::string& why) {
    if (lineFound) RestoreLine(port.get(), *lineFound);
    s.connected = false;
    s.lastOpenError = *device + ": " + why;
    s.ReportOpenResult(false);
    return 0;
  };
  PurgeQueues(port.get());
  const bool configured = ConfigureLine(port.get(), s.settings);
  s.Pane(1, s.BaseLine());
  if (!configured) return fail("the line settings were refused");
  UniqueFd wake = MakeWakeDescriptor();
  if (!wake) return fail("no wake-up descriptor");
  auto link = std::make_unique<OpenLink>();
  link->devicePath = *device;
  link->timeoutPerByte = WriteTimeoutPerByte(s.settings.baudRate);
  link->NoteLine(s.settings);
  link->counters = ErrorCounters(port.get());
  link->lineFound = lineFound;
  s.connected = true;  // before the thread: it may find the device gone at once
  try {
    link->receiver = std::thread(ReceiveThread, ReceiveContext{port.get(), wake.get(), s.links,
                                                               s.connected, s.PortName(), *device});
  } catch (const std::system_error& e) {
    return fail(e.what());
  }
  SetDtr(port.get(), true);
  link->port = std::move(port);
  link->wake = std::move(wake);
  {
    std::lock_guard lock(s.writeMutex);
    std::lock_guard wakeLock(s.wakeMutex);
    s.wakeFd = link->wake.get();
    s.link = std::move(link);
    // A stop that came while the port was opening ends it now, as if it had come just after.
    if (s.interrupted) {
      s.connected = false;
      SignalWakeDescriptor(s.wakeFd);
    }
  }
  s.ReportOpenResult(true);
  return 1;
}

int PortSession::ClosePort() {
  impl_->ShutDown();
  impl_->links.host.Beep();
  impl_->Post("Disconnection\r\n");
  return 1;
}

void PortSession::CloseQuietly() {
  impl_->ShutDown();
}

void PortSession::Interrupt() {
  Impl& s = *impl_;
  std::lock_guard wakeLock(s.wakeMutex);
  s.interrupted = true;
  s.connected = false;
  if (s.wakeFd >= 0) SignalWakeDescriptor(s.wakeFd);
}

int PortSession::ApplyLineSettings() {
  Impl& s = *impl_;
  const bool applied = s.link && s.connected && ConfigureLine(s.link->port.get(), s.settings);
  if (applied) s.link->NoteLine(s.settings);
  s.Pane(1, s.BaseLine());
  return applied ? 1 : 0;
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
  WriteTarget target;
  target.port = link->port.get();
  target.wake = link->wake.get();
  target.timeoutPerByte = link->timeoutPerByte;
  target.baudRate = link->baudRate;
  target.dsrFlow = link->dsrFlow;
  target.stallLimit = std::chrono::milliseconds(s.stallLimitMs.load());
  const PortWriteResult result = WriteToPort(target, bytes);
  if (result.error == 0) return {true, result.written};
  link->writeAbandoned = true;
  if (result.error == kWriteStalled) {
    // Not a driver error: the line took nothing for the whole stall limit.
    PostLineToView(s.links.host, StalledText(target.stallLimit) + "\r\n");
    return {false, result.written, true};
  }
  s.Post(Format("<CE-%u>", unsigned(result.error)));
  const auto counters = ErrorCounters(link->port.get());
  if (counters && link->counters) {
    const uint32_t flags = LineErrorFlags(*link->counters, *counters);
    if (flags != 0 && s.showCommErrors) s.Post(Format("<CE-%u>", flags));
  }
  if (counters) link->counters = counters;
  return {false, result.written};
}

}  // namespace lorvane
