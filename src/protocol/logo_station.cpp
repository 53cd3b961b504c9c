#include "protocol/logo_station.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "config/dialog_forms.h"
#include "config/port_list.h"
#include "config/settings_store.h"
#include "imaging/load_command.h"
#include "imaging/logo_slots.h"
#include "protocol/command_bytes.h"
#include "protocol/download_run.h"
#include "terminal/posted_text.h"

namespace lorvane {

struct LogoStation::State {
  explicit State(StationServices s)
      : services(s),
        port(
            PortSessionLinks{s.host, s.timers, enables, handshake, [this] { run.NoteLineLost(); }}),
        run(DownloadRunLinks{s.host, s.timers, s.progress, s.questions, port, handshake, enables,
                             image, [this] { return port.connected(); }}) {}

  StationServices services;
  CommandEnables enables;
  HandshakeFlags handshake;
  DownloadImage image;
  PortSession port;
  // Declared after the port: the run and its worker go first, while the port still exists.
  DownloadRun run;
  bool loadBusy = false;  // user-interface thread only
  std::vector<LoadedLogo> logos;
  uint64_t logosVersion = 0;
  PaperSettings paper = LoadPaperSettings();

  void Post(const std::string& text) { PostTextToView(services.host, text); }
  void RunLoad(UserQuestions& questions);
  bool CanEditLogos() const { return !loadBusy && enables.loadImage == 1; }
  void Repack();
  void ApplyLoadRule();
};

namespace {

// The load command's questions for files dropped on the window: they are chosen one after
// another, then the dialog is cancelled. Messages go to the window as for any load.
class DroppedFiles : public UserQuestions {
 public:
  DroppedFiles(const std::vector<std::string>& paths, UserQuestions& window)
      : paths_(paths), window_(window) {}

  std::optional<std::string> ChooseImageFile(const std::string&) override {
    if (next_ >= paths_.size()) return std::nullopt;
    return paths_[next_++];
  }
  void ShowMessage(const UserMessage& message) override { window_.ShowMessage(message); }
  bool AskYesNo(const UserMessage& question) override { return window_.AskYesNo(question); }

 private:
  const std::vector<std::string>& paths_;
  UserQuestions& window_;
  size_t next_ = 0;
};

// The port items as the dialogs list them.
std::vector<std::string> PortItems() {
  return SortedItemTexts(EnumerateComPorts());
}

}  // namespace

LogoStation::LogoStation(StationServices services) : state_(std::make_unique<State>(services)) {
  state_->port.InitPortSession();
}

LogoStation::~LogoStation() {
  state_->services.timers.StopTimer(kQueryTimerId);
  state_->services.timers.StopTimer(kHeaderTimerId);
  // Close before joining: a worker may wait in a write that a stalled line never finishes.
  state_->run.StopWorkers();
  state_->port.CloseQuietly();
  state_.reset();  // joins the download worker
}

void LogoStation::Connect() {
  State& s = *state_;
  if (s.port.OpenPort() == 0) return;
  CommandEnablesValues values = kPortOpenPattern;
  values.testPrint = s.handshake.logosDownloaded == 1 ? 1 : s.enables.testPrint.load();
  s.enables.Set(values);
}

void LogoStation::Disconnect() {
  State& s = *state_;
  s.run.NotePortClosingByUser();
  if (s.port.ClosePort() != 0) s.enables.Set(kPortClosedPattern);
}

void LogoStation::State::RunLoad(UserQuestions& questions) {
  if (loadBusy) return;
  loadBusy = true;
  logos = LoadImageFiles(image, services.host, questions, paper).logos;
  ++logosVersion;
  loadBusy = false;
  ApplyLoadRule();
}

void LogoStation::State::Repack() {
  PackLogos(logos, image, services.host, paper);
  ++logosVersion;
  ApplyLoadRule();
}

// Loading anything but exactly one logo withdraws Logo Test Print until the next run has
// stored what is loaded now.
void LogoStation::State::ApplyLoadRule() {
  if (image.lastIndex != 0) {
    enables.testPrint = 0;
    handshake.logosDownloaded = 0;
  }
}

void LogoStation::LoadImageFile() {
  state_->RunLoad(state_->services.questions);
}

bool LogoStation::LoadFiles(const std::vector<std::string>& paths) {
  State& s = *state_;
  if (!s.CanEditLogos()) return false;
  DroppedFiles dropped(paths, s.services.questions);
  s.RunLoad(dropped);
  return true;
}

bool LogoStation::UseLoadedLogos(const DownloadImage& packed, std::span<const LoadedLogo> logos) {
  State& s = *state_;
  if (!s.CanEditLogos()) return false;
  DownloadImage& image = s.image;
  std::copy_n(packed.area.get(), kAreaSize, image.area.get());
  image.length = packed.length;
  image.checksum = packed.checksum;
  image.modeByte = packed.modeByte;
  image.lastIndex = packed.lastIndex;
  s.logos.assign(logos.begin(), logos.end());
  ++s.logosVersion;
  s.ApplyLoadRule();
  return true;
}

bool LogoStation::RemoveLogo(int index) {
  State& s = *state_;
  if (!s.CanEditLogos() || index < 0 || index >= int(s.logos.size())) return false;
  s.logos.erase(s.logos.begin() + index);
  s.Repack();
  return true;
}

bool LogoStation::MoveLogo(int from, int to) {
  State& s = *state_;
  const int count = int(s.logos.size());
  if (!s.CanEditLogos() || from == to || from < 0 || from >= count || to < 0 || to >= count)
    return false;
  LoadedLogo moving = std::move(s.logos[size_t(from)]);
  s.logos.erase(s.logos.begin() + from);
  s.logos.insert(s.logos.begin() + to, std::move(moving));
  s.Repack();
  return true;
}

bool LogoStation::RestoreLogos(std::span<const LoadedLogo> logos) {
  State& s = *state_;
  if (!s.CanEditLogos() || logos.size() > size_t(kMaxLogos)) return false;
  uint64_t blocks = 0;
  for (const LoadedLogo& logo : logos) blocks += UsedBlocks(logo.pcx.size());
  if (blocks > kAreaBlocks) return false;
  s.logos.assign(logos.begin(), logos.end());
  s.Repack();
  return true;
}

bool LogoStation::loading() const {
  return state_->loadBusy;
}

const std::vector<LoadedLogo>& LogoStation::logos() const {
  return state_->logos;
}

uint64_t LogoStation::logosVersion() const {
  return state_->logosVersion;
}

PaperSettings& LogoStation::paper() {
  return state_->paper;
}

bool LogoStation::ChangePaper(const PaperSettings& paper) {
  state_->paper = paper;
  return SavePaperSettings(paper);
}

void LogoStation::Download() {
  State& s = *state_;
  if (s.run.Start()) s.enables.Set(kDownloadRunningPattern);
}

void LogoStation::SerialPortSetting() {
  State& s = *state_;
  ConnectionSettings& settings = s.port.settings();
  SerialSettingForm form = MakeSerialSettingForm(settings, PortItems(), s.port.connected());
  if (!s.services.questions.AskSerialPortSetting(form)) return;
  if (!ApplySerialSettingForm(form, settings)) return;  // no port chosen: nothing changes
  std::string error;
  if (!SaveConnectionSettings(settings, &error)) {
    s.services.questions.ShowMessage({"The settings could not be saved.\n" + error, "", true});
  }
  const bool applied = s.port.ApplyLineSettings() != 0;
  // "success" only when the open port took the new settings.
  const bool success = applied && s.port.connected();
  std::array<char, 2049> line{};
  std::snprintf(line.data(), line.size(), "Connection %s COM%u,%u,%u,%u,%u\r\n",
                success ? "success" : "failed", unsigned(settings.portNumber),
                unsigned(settings.baudRate), unsigned(settings.dataBits), unsigned(settings.parity),
                unsigned(settings.stopBits));
  s.Post(line.data());
  s.enables.testPrint = 0;
  s.handshake.logosDownloaded = 0;
}

void LogoStation::NewConnection() {
  State& s = *state_;
  if (s.port.connected()) {
    s.run.NotePortClosingByUser();
    s.port.ClosePort();
    s.enables.Set(kPortClosedPattern);
  }
  s.handshake.logosDownloaded = 0;
  // The stored port, not the one in memory: a choice made here reaches the file only
  // through Serial Port Setting.
  NewConnectionForm form =
      MakeNewConnectionForm(PortItems(), ReadSettingValue(kSerialSubkey, "PORT", 1));
  if (!s.services.questions.AskNewConnection(form)) return;
  if (!ApplyNewConnectionForm(form, s.port.settings())) return;
  s.enables.Set(kPortOpenPattern);
  if (!s.port.connected() && s.port.OpenPort() == 0) s.enables.Set(kPortClosedPattern);
}

bool LogoStation::LogoTestPrint() {
  State& s = *state_;
  const std::optional<int> number = s.services.questions.AskLogoNumber();
  if (!number || *number < 0 || *number > kHighestLogoNumber) return false;
  const auto packet = PrintPacket(*number);
  return s.port.WriteBlock(packet).complete;
}

bool LogoStation::OnTimerTick(int timerId) {
  return state_->run.OnTimerTick(timerId);
}

bool LogoStation::SendTypedChar(uint8_t c) {
  State& s = *state_;
  if (!s.port.connected()) return false;
  if (s.handshake.headerSent) return false;  // a download holds the line
  WritePortBlock(s.port, &c, 1);
  if (c == 13) {
    const uint8_t lineFeed = 10;
    WritePortBlock(s.port, &lineFeed, 1);
  }
  return true;
}

CommandEnables& LogoStation::enables() {
  return state_->enables;
}
HandshakeFlags& LogoStation::handshake() {
  return state_->handshake;
}
PortSession& LogoStation::port() {
  return state_->port;
}
ConnectionSettings& LogoStation::settings() {
  return state_->port.settings();
}
const DownloadImage& LogoStation::image() const {
  return state_->image;
}
DownloadRun& LogoStation::run() {
  return state_->run;
}

}  // namespace lorvane
