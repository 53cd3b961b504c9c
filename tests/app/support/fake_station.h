// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A stand-in for the window's station in tests that look at the window alone: it records
// the commands, typed keys, dropped files and panel edits it gets, and its flags, terminal
// options, logos and paper are set by the test. It applies no rule of its own.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/station_control.h"

namespace lorvane::app::testing {

class FakeStation : public StationControl {
 public:
  void Connect() override { calls.push_back("Connect"); }
  void Disconnect() override { calls.push_back("Disconnect"); }
  void LoadImageFile() override { calls.push_back("LoadImageFile"); }
  void Download() override { calls.push_back("Download"); }
  void SerialPortSetting() override { calls.push_back("SerialPortSetting"); }
  void NewConnection() override {
    calls.push_back("NewConnection");
    if (onNewConnection) onNewConnection();
  }
  void LogoTestPrint() override { calls.push_back("LogoTestPrint"); }
  void OnTimerTick(int timerId) override { ticks.push_back(timerId); }
  bool SendTypedChar(uint8_t c) override {
    if (!portOpen) return false;
    sent.push_back(static_cast<char>(c));
    return true;
  }
  const ConnectionSettings& settings() override { return settingsValue; }
  const CommandEnables& enables() override { return enablesValue; }
  bool LoadFiles(const std::vector<std::string>& paths) override {
    droppedFiles.push_back(paths);
    return true;
  }
  bool AddPictures() override {
    calls.push_back("AddPictures");
    return true;
  }
  bool RemoveLogo(int index) override {
    calls.push_back("RemoveLogo " + std::to_string(index));
    return true;
  }
  bool MoveLogo(int from, int to) override {
    calls.push_back("MoveLogo " + std::to_string(from) + " " + std::to_string(to));
    return true;
  }
  bool RestoreLogos(const std::vector<LoadedLogo>& logos) override {
    calls.push_back("RestoreLogos " + std::to_string(logos.size()));
    logosValue = logos;
    ++logosVersionValue;
    return true;
  }
  const std::vector<LoadedLogo>& logos() override { return logosValue; }
  const DownloadImage& image() override { return imageValue; }
  uint64_t logosVersion() override { return logosVersionValue; }
  const PaperSettings& paper() override { return paperValue; }
  void ChangePaper(const PaperSettings& paper) override {
    paperValue = paper;
    paperChanges.push_back(paper);
  }
  // A load runs while the test says so, or while it reports a file.
  bool loading() const override { return loadingValue || progressValue.has_value(); }
  std::optional<LoadProgress> loadProgress() override { return progressValue; }
  void CancelLoad() override { calls.push_back("CancelLoad"); }
  void TakeLoadedLogos() override { calls.push_back("TakeLoadedLogos"); }

  std::function<void()> onNewConnection;
  std::vector<std::string> calls;
  std::vector<int> ticks;
  std::string sent;
  bool portOpen = true;
  ConnectionSettings settingsValue;
  CommandEnables enablesValue;
  std::vector<std::vector<std::string>> droppedFiles;
  std::vector<LoadedLogo> logosValue;
  uint64_t logosVersionValue = 0;
  bool loadingValue = false;  // set: a load runs (with or without a file to report)
  DownloadImage imageValue;
  PaperSettings paperValue;
  std::vector<PaperSettings> paperChanges;
  std::optional<LoadProgress> progressValue;  // set: a load runs, at this file
};

// A factory that builds one FakeStation and lets the test reach it.
struct FakeStationFactory {
  FakeStation* station = nullptr;
  std::function<void(FakeStation&)> onCreate;  // runs before the window first uses it
  StationFactory factory() {
    return [this](WindowServices) {
      auto fake = std::make_unique<FakeStation>();
      station = fake.get();
      if (onCreate) onCreate(*fake);
      return std::unique_ptr<StationControl>(std::move(fake));
    };
  }
};

}  // namespace lorvane::app::testing
