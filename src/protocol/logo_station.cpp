// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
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

// Holds everything the commands share. Members are destroyed in reverse order of declaration, so
// the finishing loaders and the load go first, then the run and its worker, then the port, and
// last the image, flags and enables that all of them point into.
struct LogoStation::State {
  // The port reports a lost line straight to the run, and the run writes through the port and asks
  // it whether it is connected. The enables, handshake and image are declared before both, so they
  // already exist when they are handed over.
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
  std::vector<LoadedLogo> logos;
  uint64_t logosVersion = 0;
  // Read from the settings file once, when the station is built; ChangePaper and the paper()
  // reference change it later.
  PaperSettings paper = LoadPaperSettings();
  std::function<void()> logosReady;
  // Last: a load, and the loaders of ended loads whose workers still finish a file no one
  // takes, go first, while what they point into still exists.
  std::unique_ptr<LoadJob> load;
  // Loaders released by ended loads while a worker still held a file; PumpLoad drops each one once
  // Busy() turns false.
  std::vector<std::unique_ptr<LogoLoader>> finishing;

  void Post(const std::string& text) { PostTextToView(services.host, text); }
  // Loads and panel edits need both: no load running, and the Load Image enable exactly 1.
  bool CanEditLogos() const { return !load && enables.loadImage == 1; }
  template <class Files>
  void StartLoad(Files files);
  void PumpLoad();
  void EndLoad();
  void Repack();
  void ApplyLoadRule();
};

namespace {

// The port items as the dialogs list them.
std::vector<std::string> PortItems() {
  return SortedItemTexts(EnumerateComPorts());
}

}  // namespace

// The session is set up here but not opened; Connect or NewConnection opens it.
LogoStation::LogoStation(StationServices services) : state_(std::make_unique<State>(services)) {
  state_->port.InitPortSession();
}

LogoStation::~LogoStation() {
  // Both timers stop first, so no tick reaches the run while the rest is torn down.
  state_->services.timers.StopTimer(kQueryTimerId);
  state_->services.timers.StopTimer(kHeaderTimerId);
  // Close before joining: a worker may wait in a write that a stalled line never finishes.
  state_->run.StopWorkers();
  state_->port.CloseQuietly();
  state_.reset();  // joins the download worker
}

void LogoStation::Connect() {
  State& s = *state_;
  // A failed open leaves the enables untouched.
  if (!s.port.OpenPort()) return;
  CommandEnablesValues values = kPortOpenPattern;
  // A download that stored the logos keeps Logo Test Print on across a reconnect; otherwise its
  // current value is kept.
  values.testPrint = s.handshake.logosDownloaded == 1 ? 1 : s.enables.testPrint.load();
  s.enables.Set(values);
}

void LogoStation::Disconnect() {
  State& s = *state_;
  // Noted before the close, so a worker whose write then fails ends as a closed port and not as a
  // failed download.
  s.run.NotePortClosingByUser();
  s.port.ClosePort();
  s.enables.Set(kPortClosedPattern);
}

template <class Files>
void LogoStation::State::StartLoad(Files files) {
  load = std::make_unique<LoadJob>(image, services.host, services.questions, paper,
                                   std::move(files), logosReady);
  // One pump straight away: a load that finishes at once ends here, before its command returns.
  PumpLoad();
}

void LogoStation::State::PumpLoad() {
  // Loaders whose workers have let go of their last file are done with.
  std::erase_if(finishing, [](const std::unique_ptr<LogoLoader>& l) { return !l->Busy(); });
  // Pump returns true once the load has ended; only then are its logos taken.
  if (load && load->Pump()) EndLoad();
}

void LogoStation::State::EndLoad() {
  // The load's logos replace the held ones completely; AddFiles has already put the old ones at
  // the front of the load.
  logos = load->TakeResult().logos;
  ++logosVersion;
  // No waiting here for a worker that still converts a file the run dropped.
  if (std::unique_ptr<LogoLoader> loader = load->ReleaseLoader(); loader->Busy())
    finishing.push_back(std::move(loader));
  load.reset();
  // The load rule is applied after every change to the logos, so Logo Test Print always matches
  // the current count.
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
    // Clearing this flag as well stops Connect from turning Logo Test Print back on for logos that
    // were never stored.
    handshake.logosDownloaded = 0;
  }
}

void LogoStation::SetLogosReady(std::function<void()> logosReady) {
  state_->logosReady = std::move(logosReady);
}

void LogoStation::LoadImageFile() {
  State& s = *state_;
  // Only a running load blocks this command; the Load Image enable is not checked here.
  if (s.load) return;
  s.StartLoad(LoadJob::FromDialog{});
}

bool LogoStation::LoadFiles(const std::vector<std::string>& paths) {
  State& s = *state_;
  if (!s.CanEditLogos()) return false;
  // An empty list of earlier logos: the loaded files replace what is held.
  s.StartLoad(LoadJob::FromList{paths, {}});
  return true;
}

bool LogoStation::AddFiles(const std::vector<std::string>& paths) {
  State& s = *state_;
  if (!s.CanEditLogos()) return false;
  // The held logos go in as the first entries of the run, so the 60-logo limit counts them too.
  s.StartLoad(LoadJob::FromList{paths, s.logos});
  return true;
}

bool LogoStation::AddPictures() {
  State& s = *state_;
  if (!s.CanEditLogos()) return false;
  const std::vector<std::string> chosen = s.services.questions.ChooseImageFiles();
  // An empty choice (Cancel) returns false without starting a load; AddFiles checks the enables
  // again.
  return !chosen.empty() && AddFiles(chosen);
}

void LogoStation::TakeLoadedLogos() {
  state_->PumpLoad();
}

void LogoStation::CancelLoad() {
  State& s = *state_;
  if (!s.load) return;
  // Cancel may not end the load at once; if it has not ended yet, a later TakeLoadedLogos ends it
  // through PumpLoad.
  s.load->Cancel();
  if (s.load->ended()) s.EndLoad();
}

bool LogoStation::loading() const {
  return state_->load != nullptr;
}

std::optional<LoadProgress> LogoStation::loadProgress() const {
  const State& s = *state_;
  return s.load ? s.load->progress() : std::nullopt;
}

bool LogoStation::UseLoadedLogos(const DownloadImage& packed, std::span<const LoadedLogo> logos) {
  State& s = *state_;
  if (!s.CanEditLogos()) return false;
  DownloadImage& image = s.image;
  // The bytes are copied into this station's own area, so each station's run reads its own image
  // even when several stations share one packing.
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
  // Moving A,B,C with from 0 and to 2: after the erase the list is B,C, and inserting at 2 gives
  // B,C,A. `to` counts positions in the shortened list, which always has room for it.
  LoadedLogo moving = std::move(s.logos[size_t(from)]);
  s.logos.erase(s.logos.begin() + from);
  s.logos.insert(s.logos.begin() + to, std::move(moving));
  s.Repack();
  return true;
}

bool LogoStation::RestoreLogos(std::span<const LoadedLogo> logos) {
  State& s = *state_;
  // Checked before anything changes, so a refused list leaves both the logos and the image as they
  // were.
  if (!s.CanEditLogos() || !LogosFit(logos)) return false;
  s.logos.assign(logos.begin(), logos.end());
  s.Repack();
  return true;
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
  // Set before the save, so the new settings hold for this run even when the file cannot be
  // written.
  state_->paper = paper;
  return SavePaperSettings(paper);
}

void LogoStation::Download() {
  State& s = *state_;
  if (s.load) return;  // the image is the load's until it ends
  // The running pattern is applied only after Start accepts; a refused Start has already posted
  // its reason.
  if (s.run.Start()) s.enables.Set(kDownloadRunningPattern);
}

void LogoStation::SerialPortSetting() {
  State& s = *state_;
  ConnectionSettings& settings = s.port.settings();
  SerialSettingForm form = MakeSerialSettingForm(settings, PortItems(), s.port.connected());
  if (!s.services.questions.AskSerialPortSetting(form)) return;
  if (!ApplySerialSettingForm(form, settings)) return;  // no port chosen: nothing changes
  // A failed save is reported, but the settings in memory are still applied to the line below.
  if (const auto saved = SaveConnectionSettings(settings); !saved.ok()) {
    s.services.questions.ShowMessage(
        {"The settings could not be saved.\n" + saved.error(), "", true});
  }
  const bool applied = s.port.ApplyLineSettings();
  // "success" only when the open port took the new settings.
  const bool success = applied && s.port.connected();
  // The buffer is fixed and snprintf cuts off anything longer than it.
  std::array<char, 2049> line{};
  std::snprintf(line.data(), line.size(), "Connection %s COM%u,%u,%u,%u,%u\r\n",
                success ? "success" : "failed", unsigned(settings.portNumber),
                unsigned(settings.baudRate), unsigned(settings.dataBits), unsigned(settings.parity),
                unsigned(settings.stopBits));
  s.Post(line.data());
  // Any accepted setting change withdraws Logo Test Print until a new download stores the logos
  // again.
  s.enables.testPrint = 0;
  s.handshake.logosDownloaded = 0;
}

void LogoStation::NewConnection() {
  State& s = *state_;
  // Closed the same way as Disconnect, so a transfer cut off by the close ends as a closed port.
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
  // The open pattern is set first; if the port is not connected and cannot be opened, the enables
  // fall back to the closed pattern.
  if (!s.port.connected() && !s.port.OpenPort()) s.enables.Set(kPortClosedPattern);
}

bool LogoStation::LogoTestPrint() {
  State& s = *state_;
  const std::optional<int> number = s.services.questions.AskLogoNumber();
  // Cancel gives no number; a number outside 0 to kHighestLogoNumber is refused without writing
  // anything.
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
  // While a store header waits for its answer, typed keys would mix with the download, so they are
  // refused.
  if (s.handshake.headerSent) return false;  // a download holds the line
  WritePortBlock(s.port, &c, 1);
  // A carriage return (13) is followed by a line feed (10) as a second one-byte write.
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
