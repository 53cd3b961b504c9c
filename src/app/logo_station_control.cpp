// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/logo_station_control.h"

#include "protocol/logo_station.h"

namespace lorvane::app {

namespace {

// LogoStationControl puts a LogoStation behind the StationControl interface: each override hands
// the call straight to station_ and returns its result, so the window drives the station only
// through StationControl and never sees LogoStation itself.
class LogoStationControl : public StationControl {
 public:
  // The window's services are split in two: host, timers, progress and questions make up the
  // station's StationServices, while logosReady is moved into the station after it is built.
  explicit LogoStationControl(WindowServices services)
      : station_(StationServices{services.host, services.timers, services.progress,
                                 services.questions}) {
    station_.SetLogosReady(std::move(services.logosReady));
  }

  void Connect() override { station_.Connect(); }
  void Disconnect() override { station_.Disconnect(); }
  void LoadImageFile() override { station_.LoadImageFile(); }
  void Download() override { station_.Download(); }
  void SerialPortSetting() override { station_.SerialPortSetting(); }
  void NewConnection() override { station_.NewConnection(); }
  void LogoTestPrint() override { station_.LogoTestPrint(); }
  void OnTimerTick(int timerId) override { station_.OnTimerTick(timerId); }
  bool SendTypedChar(uint8_t c) override { return station_.SendTypedChar(c); }
  const ConnectionSettings& settings() override { return station_.settings(); }
  const CommandEnables& enables() override { return station_.enables(); }
  // Files dropped on the window add to the logos held.
  bool LoadFiles(const std::vector<std::string>& paths) override {
    // Whether anything was added is the station's answer, passed back unchanged.
    return station_.AddFiles(paths);
  }
  bool AddPictures() override { return station_.AddPictures(); }
  bool RemoveLogo(int index) override { return station_.RemoveLogo(index); }
  bool MoveLogo(int from, int to) override { return station_.MoveLogo(from, to); }
  bool RestoreLogos(const std::vector<LoadedLogo>& logos) override {
    return station_.RestoreLogos(logos);
  }
  const std::vector<LoadedLogo>& logos() override { return station_.logos(); }
  const DownloadImage& image() override { return station_.image(); }
  uint64_t logosVersion() override { return station_.logosVersion(); }
  const PaperSettings& paper() override { return station_.paper(); }
  void ChangePaper(const PaperSettings& paper) override { station_.ChangePaper(paper); }
  bool loading() const override { return station_.loading(); }
  std::optional<LoadProgress> loadProgress() override { return station_.loadProgress(); }
  void CancelLoad() override { station_.CancelLoad(); }
  void TakeLoadedLogos() override { station_.TakeLoadedLogos(); }

 private:
  // Held by value, so the station is made with this control and destroyed with it.
  LogoStation station_;
};

}  // namespace

// The concrete class sits in an unnamed namespace, so this function is the only way to make one;
// `services` is copied once more into the constructor's parameter.
std::unique_ptr<StationControl> MakeLogoStationControl(WindowServices services) {
  return std::make_unique<LogoStationControl>(services);
}

}  // namespace lorvane::app
