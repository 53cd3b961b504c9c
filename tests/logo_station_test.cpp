// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The logo station: its command handlers and their enabling transitions, and whole runs over
// a real pseudo-terminal with the real port session and receive thread, the test playing the
// printer on the far end. Timer ticks are delivered by the test.

#include "protocol/logo_station.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <future>

#include "config/paper_settings.h"
#include "config/settings_store.h"
#include "imaging/load_command.h"
#include "imaging/pcx_reader.h"
#include "protocol/command_bytes.h"
#include "protocol/download_run.h"
#include "support/config_home.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"
#include "support/pty.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

// Port number of COM7, which the constructor maps to the pseudo-terminal playing the printer.
constexpr uint8_t kPrinterPort = 7;

// Bytes as a string, for comparing with what the printer side receives.
std::string AsText(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Public members: the rows of the transition table reach into the fixture.
class LogoStationTest : public testing::Test {
 public:
  // Sets the variable mapping port names to devices in the constructor body, after the config
  // member has cleared it and before the station is built. The prompt pause is zero so runs do not
  // wait before asking, and port 7 makes Connect open the pseudo-terminal.
  LogoStationTest() {
    // COM7 is the pseudo-terminal; COM8 names a device that is not there.
    const std::string ports = "COM7=" + printer.devicePath() + ";COM8=/dev/lorvane-no-such-tty";
    ::setenv("LORVANE_SERIALCOMM", ports.c_str(), 1);
    station = std::make_unique<LogoStation>(StationServices{host, timers, progress, questions});
    station->run().SetPromptPause(0ms);
    station->settings().portNumber = kPrinterPort;
  }

  // Fails the test, printing the host's log, when the port did not open.
  void Connect() {
    station->Connect();
    ASSERT_TRUE(station->port().connected()) << host.Log();
  }

  // A distinct picture file, written on first use.
  std::string LogoFile(int i) {
    // Each picture is 64 + 8i dots wide and 24 rows high, striped black and white by i, so logos
    // with different i differ. Writing the file again gives the same bytes.
    const std::string path = scratch.Path("logo" + std::to_string(i) + ".bmp");
    WriteBytes(path, Bmp24(64 + 8 * i, 24, [i](int x, int y) {
                 const uint8_t v = ((x / (i + 2) + y) % 3) ? 255 : 0;
                 return Rgb{v, v, v};
               }));
    return path;
  }

  // Loads `count` distinct logos through the load command.
  void Load(int count) {
    questions.files.clear();
    for (int i = 0; i < count; ++i) questions.files.push_back(LogoFile(i));
    station->LoadImageFile();
    ASSERT_EQ(station->image().lastIndex, count - 1) << host.Log();
  }

  // The printer's side of the handshake: reads the query, answers with the model name,
  // lets timer 1 tick, reads the header and answers it.
  void HandshakeAsPrinter(std::string_view headerAnswer = "_") {
    // Reads the three-byte model query and answers with the model name, then waits until the
    // receive thread has counted the answer. It then ticks the query timer so the station sends
    // the store header, checks the header against StoreHeader of the current image, and sends the
    // given answer.
    ASSERT_EQ(printer.Receive(3), AsText(kModelQuery));
    printer.Send("QN-T350_");
    ASSERT_TRUE(WaitFor([&] { return station->handshake().answerReceived == 1; }));
    ASSERT_TRUE(station->OnTimerTick(kQueryTimerId));
    ASSERT_EQ(printer.Receive(kStoreHeaderSize), AsText(StoreHeader(station->image())));
    printer.Send(headerAnswer);
  }

  // Once the header's answer is counted, the header timer's tick starts the transfer of the image.
  void StartTransfer() {
    HandshakeAsPrinter();
    ASSERT_TRUE(WaitFor([&] { return station->handshake().answerReceived == 1; }));
    ASSERT_TRUE(station->OnTimerTick(kHeaderTimerId));
  }

  // A one-logo run, answered Yes ahead, until every byte has reached the printer and the
  // worker waits in the pause before the prompt (an hour long here).
  void RunOneLogoToThePause() {
    // The hour-long pause keeps the worker in the ending phase after the last byte, so a test can
    // act before the prompt.
    station->run().SetPromptPause(std::chrono::hours(1));
    Connect();
    Load(1);
    questions.printAnswer = true;
    station->Download();
    StartTransfer();
    // The whole image must reach the printer before the run can enter its ending phase.
    ASSERT_EQ(printer.Receive(station->image().length), ImageBytes());
    ASSERT_TRUE(WaitFor([&] { return station->run().phase() == RunPhase::kEnding; }));
  }

  // The image's bytes up to its length.
  std::string ImageBytes() const {
    return AsText({station->image().area.get(), station->image().length});
  }

  ScopedConfigHome config;  // first: it clears LORVANE_SERIALCOMM
  ScratchDir scratch;
  PseudoTerminal printer;
  RecordingHost host;
  ManualTimers timers;
  RecordingProgress progress;
  ScriptedQuestions questions;
  std::unique_ptr<LogoStation> station;
};

TEST_F(LogoStationTest, StartsClosedWithNothingLoaded) {
  EXPECT_EQ(station->enables().Get(), kPortClosedPattern);
  EXPECT_EQ(station->handshake().logosDownloaded, 0u);
  EXPECT_FALSE(station->port().connected());
  EXPECT_EQ(station->image().length, 0u);
}

// ---- the enabling transitions of each command ----

using Step = std::function<void(LogoStationTest&)>;

// before prepares the station and may be null, and command is the step under test. The remaining
// fields give the state expected after it.
struct TransitionCase {
  const char* name;
  Step before;
  Step command;
  CommandEnablesValues enables;
  uint32_t logosDownloaded;
  bool connected;
};

class StationTransitionTest : public LogoStationTest,
                              public testing::WithParamInterface<TransitionCase> {};

// Stops if the preparation failed an assertion, so the command never runs on a half-prepared
// station.
TEST_P(StationTransitionTest, CommandSetsTheFlagsOfItsRow) {
  const TransitionCase& c = GetParam();
  if (c.before) c.before(*this);
  ASSERT_FALSE(HasFatalFailure());
  c.command(*this);
  EXPECT_EQ(station->enables().Get(), c.enables) << host.Log();
  EXPECT_EQ(station->handshake().logosDownloaded, c.logosDownloaded);
  EXPECT_EQ(station->port().connected(), c.connected);
}

// Marks what a completed run leaves behind.
void AfterRun(LogoStationTest& t) {
  t.station->enables().testPrint = 1;
  t.station->handshake().logosDownloaded = 1;
}
void Connected(LogoStationTest& t) {
  t.Connect();
}
void ConnectedAfterRun(LogoStationTest& t) {
  t.Connect();
  AfterRun(t);
}
// `count` logos loaded after a completed run, with the port open.
template <int count>
void LoadedAfterRun(LogoStationTest& t) {
  t.Connect();
  t.Load(count);
  AfterRun(t);
}
// Scripts the New Connection form to pick the item whose port number is port and to press OK. If
// no item matches, the form's index stays as offered.
void AcceptPort(LogoStationTest& t, uint8_t port) {
  t.questions.newConnection = [port](NewConnectionForm& form) {
    for (size_t i = 0; i < form.portItems.size(); ++i) {
      if (PortNumberFromItemText(form.portItems[i]) == port) form.portIndex = int(i);
    }
    return true;
  };
}

// A run's marks survive Connect, Disconnect's logo count, a cancelled setting, one-logo loads and
// drops, removals leaving one logo, and a move in place. An accepted setting or connection, and
// any edit leaving more or no logos, clears both marks.
const TransitionCase kTransitions[] = {
    {"connect",
     nullptr,
     [](LogoStationTest& t) { t.station->Connect(); },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"connect_after_a_run",
     [](LogoStationTest& t) { t.station->handshake().logosDownloaded = 1; },
     [](LogoStationTest& t) { t.station->Connect(); },
     {0, 1, 1, 1, 1, 1},
     1,
     true},
    {"connect_fails", [](LogoStationTest& t) { t.station->settings().portNumber = 8; },
     [](LogoStationTest& t) { t.station->Connect(); }, kPortClosedPattern, 0, false},
    {"disconnect", ConnectedAfterRun, [](LogoStationTest& t) { t.station->Disconnect(); },
     kPortClosedPattern, 1, false},
    {"download_starts",
     [](LogoStationTest& t) {
       // Download needs both an open port and at least one logo; each of the refused rows leaves
       // out one of the two.
       t.Connect();
       t.Load(1);
     },
     [](LogoStationTest& t) { t.station->Download(); }, kDownloadRunningPattern, 0, true},
    {"download_refused_closed", [](LogoStationTest& t) { t.Load(1); },
     [](LogoStationTest& t) { t.station->Download(); }, kPortClosedPattern, 0, false},
    {"download_refused_empty", Connected, [](LogoStationTest& t) { t.station->Download(); },
     kPortOpenPattern, 0, true},
    {"serial_setting_ok",
     ConnectedAfterRun,
     [](LogoStationTest& t) {
       // Accepting the form, even unchanged, withdraws test print and clears the logo count, while
       // Cancel in the next row keeps both.
       t.questions.serialSetting = [](SerialSettingForm&) { return true; };
       t.station->SerialPortSetting();
     },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"serial_setting_cancel",
     ConnectedAfterRun,
     [](LogoStationTest& t) { t.station->SerialPortSetting(); },
     {0, 1, 1, 1, 1, 1},
     1,
     true},
    {"new_connection_ok_while_open", ConnectedAfterRun,
     [](LogoStationTest& t) {
       // Accepting the same port while it is open reopens it, giving the port-open pattern with
       // neither of the run's marks.
       AcceptPort(t, kPrinterPort);
       t.station->NewConnection();
     },
     kPortOpenPattern, 0, true},
    {"new_connection_cancel_while_open", ConnectedAfterRun,
     [](LogoStationTest& t) { t.station->NewConnection(); }, kPortClosedPattern, 0, false},
    {"new_connection_open_fails", nullptr,
     [](LogoStationTest& t) {
       // Port 8 names a device that does not exist, so opening fails and the station stays closed.
       AcceptPort(t, 8);
       t.station->NewConnection();
     },
     kPortClosedPattern, 0, false},
    {"load_one_logo_keeps_test_print",
     ConnectedAfterRun,
     [](LogoStationTest& t) { t.Load(1); },
     {0, 1, 1, 1, 1, 1},
     1,
     true},
    {"load_two_logos_withdraws_it",
     ConnectedAfterRun,
     [](LogoStationTest& t) { t.Load(2); },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"load_cancelled_withdraws_it",
     ConnectedAfterRun,
     [](LogoStationTest& t) { t.Load(0); },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"remove_leaving_one_keeps_test_print",
     LoadedAfterRun<2>,
     [](LogoStationTest& t) { EXPECT_TRUE(t.station->RemoveLogo(0)); },
     {0, 1, 1, 1, 1, 1},
     1,
     true},
    {"remove_leaving_two_withdraws_it",
     LoadedAfterRun<3>,
     [](LogoStationTest& t) { EXPECT_TRUE(t.station->RemoveLogo(2)); },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"remove_of_the_last_logo_withdraws_it",
     LoadedAfterRun<1>,
     [](LogoStationTest& t) { EXPECT_TRUE(t.station->RemoveLogo(0)); },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"move_withdraws_it",
     LoadedAfterRun<2>,
     [](LogoStationTest& t) { EXPECT_TRUE(t.station->MoveLogo(1, 0)); },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"move_in_place_changes_nothing",
     LoadedAfterRun<2>,
     [](LogoStationTest& t) { EXPECT_FALSE(t.station->MoveLogo(1, 1)); },
     {0, 1, 1, 1, 1, 1},
     1,
     true},
    {"drop_of_one_file_keeps_test_print",
     ConnectedAfterRun,
     [](LogoStationTest& t) { EXPECT_TRUE(t.station->LoadFiles({t.LogoFile(0)})); },
     {0, 1, 1, 1, 1, 1},
     1,
     true},
    {"drop_of_two_files_withdraws_it",
     ConnectedAfterRun,
     [](LogoStationTest& t) {
       // Dropping two files withdraws test print, just as loading two does.
       EXPECT_TRUE(t.station->LoadFiles({t.LogoFile(0), t.LogoFile(1)}));
     },
     {0, 1, 1, 1, 1, 0},
     0,
     true},
    {"edits_refused_while_a_download_runs",
     [](LogoStationTest& t) {
       // The download is started but nobody answers as the printer, so the run stays in progress
       // while the edits are tried.
       t.Connect();
       t.Load(2);
       t.station->Download();
     },
     [](LogoStationTest& t) {
       // Each edit returns false while a download runs.
       EXPECT_FALSE(t.station->RemoveLogo(0));
       EXPECT_FALSE(t.station->MoveLogo(0, 1));
       EXPECT_FALSE(t.station->LoadFiles({t.LogoFile(0)}));
       // The image still ends at index 1, with both logos in place.
       EXPECT_EQ(t.station->image().lastIndex, 1);
     },
     kDownloadRunningPattern, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, StationTransitionTest, testing::ValuesIn(kTransitions),
                         [](const testing::TestParamInfo<TransitionCase>& info) {
                           return std::string(info.param.name);
                         });

// The stored port is 8 while the settings in memory say 7, and the form must preselect the stored
// one. Returning false cancels the dialog.
TEST_F(LogoStationTest, NewConnectionOfferedTheStoredPortNotTheOneInMemory) {
  ASSERT_TRUE(WriteSettingValue(kSerialSubkey, "PORT", 8));
  std::optional<uint32_t> preselected;
  questions.newConnection = [&](NewConnectionForm& form) {
    // A negative index means no item was preselected.
    if (form.portIndex >= 0)
      preselected = PortNumberFromItemText(form.portItems[size_t(form.portIndex)]);
    return false;
  };
  station->NewConnection();
  EXPECT_EQ(preselected, 8u);
}

// ---- the Logos panel's edits ----

// The listing and image that a load of `files` in this order makes.
struct FreshLoad {
  std::string log;
  std::string image;
};
// Loads files into a fresh image with its own host, giving the listing and image bytes that the
// station's edits must reproduce.
FreshLoad LoadOf(const std::vector<std::string>& files) {
  DownloadImage image;
  RecordingHost host;
  ScriptedQuestions questions;
  questions.files = files;
  LoadImageFiles(image, host, questions);
  return {host.Log(), AsText({image.area.get(), image.length})};
}

// Each edit repacks and relists the logos as a fresh load of the new order would, and raises
// logosVersion by one.
TEST_F(LogoStationTest, RemoveAndMovePackAndListAsALoadInTheNewOrder) {
  Load(4);
  const std::vector<std::string> f{LogoFile(0), LogoFile(1), LogoFile(2), LogoFile(3)};
  const uint64_t loadedVersion = station->logosVersion();

  size_t logged = host.Log().size();
  // Moving index 3 to 0 shifts the others down: 0,1,2,3 becomes 3,0,1,2.
  ASSERT_TRUE(station->MoveLogo(3, 0));
  EXPECT_EQ(host.Log().substr(logged), LoadOf({f[3], f[0], f[1], f[2]}).log);
  EXPECT_EQ(ImageBytes(), LoadOf({f[3], f[0], f[1], f[2]}).image);
  EXPECT_EQ(station->logos()[0].name, "logo3.bmp");

  logged = host.Log().size();
  // Removing index 2 drops file 1: 3,0,1,2 becomes 3,0,2.
  ASSERT_TRUE(station->RemoveLogo(2));
  EXPECT_EQ(host.Log().substr(logged), LoadOf({f[3], f[0], f[2]}).log);
  EXPECT_EQ(ImageBytes(), LoadOf({f[3], f[0], f[2]}).image);

  logged = host.Log().size();
  // Moving index 0 to the end: 3,0,2 becomes 0,2,3.
  ASSERT_TRUE(station->MoveLogo(0, 2));
  EXPECT_EQ(host.Log().substr(logged), LoadOf({f[0], f[2], f[3]}).log);
  EXPECT_EQ(ImageBytes(), LoadOf({f[0], f[2], f[3]}).image);
  EXPECT_EQ(station->image().lastIndex, 2);
  EXPECT_EQ(station->logosVersion(), loadedVersion + 3);
}

// Indexes below zero or equal to the size are refused, and so is a move to the same place. None of
// these logs, repacks or counts as a change.
TEST_F(LogoStationTest, EditsOutOfRangeChangeNothing) {
  Load(2);
  const std::string log = host.Log();
  const std::string image = ImageBytes();
  const uint64_t version = station->logosVersion();
  EXPECT_FALSE(station->RemoveLogo(-1));
  EXPECT_FALSE(station->RemoveLogo(2));
  EXPECT_FALSE(station->MoveLogo(0, 2));
  EXPECT_FALSE(station->MoveLogo(-1, 0));
  EXPECT_FALSE(station->MoveLogo(0, 0));
  EXPECT_EQ(host.Log(), log);
  EXPECT_EQ(ImageBytes(), image);
  EXPECT_EQ(station->logosVersion(), version);
}

// Dropped files load in the order given. A file that is not an image is reported once and skipped,
// so the picture after it moves up to index 1.
TEST_F(LogoStationTest, DroppedFilesLoadAsIfChosenOneAfterAnother) {
  const std::string refused = scratch.Path("notes.txt");
  WriteBytes(refused, Bytes{'h', 'i'});
  const std::vector<std::string> dropped{LogoFile(2), refused, LogoFile(0)};
  ASSERT_TRUE(station->LoadFiles(dropped));
  EXPECT_EQ(host.Log(), LoadOf(dropped).log);
  EXPECT_EQ(ImageBytes(), LoadOf(dropped).image);
  ASSERT_EQ(questions.Messages().size(), 1u);
  EXPECT_NE(questions.Messages()[0].find("Cannot load notes.txt"), std::string::npos);
  ASSERT_EQ(station->logos().size(), 2u);
  EXPECT_EQ(station->logos()[1].name, "logo0.bmp");

  // The load's limit holds for drops too: the 61st file is not taken.
  const std::vector<std::string> many(61, LogoFile(1));
  // Of sixty-one files the first 60 are taken, up to index 59, and the limit's message is the last
  // one shown.
  ASSERT_TRUE(station->LoadFiles(many));
  EXPECT_EQ(station->image().lastIndex, 59);
  EXPECT_EQ(questions.Messages().back(), "Up to 60 logos can be registered.");
}

// Logos loaded once for several stations: each takes them as its own load, and its run
// announces and sends exactly them.
TEST_F(LogoStationTest, LogosLoadedElsewhereAreTakenAsItsOwnLoad) {
  // Loads into a separate image with its own listing host, as a load shared by several stations
  // would.
  DownloadImage shared;
  RecordingHost listing;
  ScriptedQuestions chosen;
  chosen.files = {LogoFile(1), LogoFile(3)};
  const LoadResult loaded = LoadImageFiles(shared, listing, chosen);
  const uint64_t version = station->logosVersion();
  // The station copies the image, checksum, mode byte and last index, takes the logo list, counts
  // one change, and writes nothing to its own log.
  ASSERT_TRUE(station->UseLoadedLogos(shared, loaded.logos));
  EXPECT_EQ(ImageBytes(), AsText({shared.area.get(), shared.length}));
  EXPECT_EQ(station->image().checksum, shared.checksum);
  EXPECT_EQ(station->image().modeByte, shared.modeByte);
  EXPECT_EQ(station->image().lastIndex, 1);
  EXPECT_EQ(station->logos(), loaded.logos);
  EXPECT_EQ(station->logosVersion(), version + 1);
  EXPECT_EQ(host.Log(), "") << "the listing belongs to the load, not to each station";

  station->run().SetPromptPause(std::chrono::hours(1));  // the run holds the image meanwhile
  Connect();
  station->Download();
  ASSERT_NO_FATAL_FAILURE(StartTransfer());
  EXPECT_EQ(printer.Receive(shared.length), AsText({shared.area.get(), shared.length}));
  // While its run reads the image, nothing replaces it.
  EXPECT_FALSE(station->UseLoadedLogos(DownloadImage{}, {}));
  // The refused call left the image as it was, still ending at index 1.
  EXPECT_EQ(station->image().lastIndex, 1);
}

// Paper settings saved to the file are read by a station built afterwards. ChangePaper both
// applies and saves them, while assigning paper() directly applies to this station only.
TEST_F(LogoStationTest, PaperSettingsComeFromTheFileAndChangingThemSavesThem) {
  ASSERT_TRUE(SavePaperSettings({70, true}));
  // Built after the save, so it starts with width 70 and fitting on.
  LogoStation fromFile(StationServices{host, timers, progress, questions});
  EXPECT_EQ(fromFile.paper(), (PaperSettings{70, true}));
  EXPECT_EQ(station->paper(), PaperSettings{});  // built before the file said so

  // ChangePaper saves at once, so the file now holds 66.
  ASSERT_TRUE(station->ChangePaper({66, true}));
  EXPECT_EQ(LoadPaperSettings(), (PaperSettings{66, true}));
  Load(3);  // 64, 72 and 80 dots wide: the two wider ones are fitted
  ASSERT_EQ(station->logos().size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(PcxDotSize(station->logos()[i].pcx).width, i == 0 ? 64u : 66u) << i;

  // A width set for this run only is not saved, and the next load keeps picture sizes.
  station->paper() = {60, false};
  // A drop replaces the logos held. With fitting off, the 80-dot picture keeps its width and is
  // marked as wider than 60.
  ASSERT_TRUE(station->LoadFiles({LogoFile(2)}));
  ASSERT_EQ(station->logos().size(), 1u);
  EXPECT_EQ(PcxDotSize(station->logos()[0].pcx).width, 80u);
  EXPECT_NE(host.Log().find("! wider than the paper (80 > 60 dots)"), std::string::npos);
  // The file still holds the width set by ChangePaper.
  EXPECT_EQ(LoadPaperSettings(), (PaperSettings{66, true}));
}

// ---- whole runs over the pseudo-terminal ----

TEST_F(LogoStationTest, RunStoresTheLogosAndPrintsThemOnYes) {
  // A full run: handshake and image, then the print request for three logos, since Yes was
  // answered ahead.
  Connect();
  Load(3);
  questions.printAnswer = true;
  station->Download();
  StartTransfer();
  EXPECT_EQ(printer.Receive(station->image().length), ImageBytes());
  // The print request sized for three logos follows the image on the line.
  EXPECT_EQ(printer.Receive(PrintRequestText(3).size()), AsText(PrintRequestText(3)));
  ASSERT_TRUE(WaitFor([&] { return !station->run().Active(); }));

  EXPECT_EQ(station->run().outcome(), RunOutcome::kCompleted);
  // After a completed run every flag is set, test print included, and the logo count is 1.
  EXPECT_EQ(station->enables().Get(), (CommandEnablesValues{0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(station->handshake().logosDownloaded, 1u);
  // The log shows the model name, the header's answer and the download markers, in that order.
  EXPECT_NE(host.Log().find("QN-T350_***Model Name : QN-T350_***\n_\nDownload Start >>>>>>\n"
                            "Processing......\n<<<<<<    Download End\n"),
            std::string::npos)
      << host.Log();

  // Logo Test Print comes back with the next Connect, and goes with Serial Port Setting.
  station->Disconnect();
  // Disconnect withdraws test print but keeps the run's count, so the next Connect brings it back.
  EXPECT_EQ(station->enables().testPrint, 0u);
  station->Connect();
  EXPECT_EQ(station->enables().testPrint, 1u);
  questions.serialSetting = [](SerialSettingForm&) { return true; };
  station->SerialPortSetting();
  // Accepting Serial Port Setting withdraws it again.
  EXPECT_EQ(station->enables().testPrint, 0u);
}

// The receive thread is held at the seam after it took the model name, while the timer tick
// (this thread) runs; the header's own answer must still be recognised afterwards.
TEST_F(LogoStationTest, ATickWhileTheQueryAnswerIsBeingTakenLosesNoLaterAnswer) {
  // The hook runs on the receive thread just before it stops waiting for the query's answer. The
  // first call signals reached and blocks until resume; later calls return at once because the
  // exchange on held already gave true.
  std::promise<void> reached, resume;
  std::shared_future<void> resumed = resume.get_future().share();
  std::atomic<bool> held{false};
  station->handshake().beforeAnswerWaitEnds = [&] {
    if (held.exchange(true)) return;
    reached.set_value();
    resumed.wait();
  };
  Connect();
  Load(1);
  station->Download();
  ASSERT_EQ(printer.Receive(3), AsText(kModelQuery));
  printer.Send("QN-T350_");
  ASSERT_EQ(reached.get_future().wait_for(10s), std::future_status::ready);
  // The query timer ticks while the receive thread is still held.
  ASSERT_TRUE(station->OnTimerTick(kQueryTimerId));
  resume.set_value();
  // If that tick found the answer incomplete, the timer keeps running, so the test waits for the
  // answer and ticks again.
  if (timers.Running(kQueryTimerId)) {  // the answer was not yet complete at that tick
    ASSERT_TRUE(WaitFor([&] { return station->handshake().answerReceived == 1; }));
    ASSERT_TRUE(station->OnTimerTick(kQueryTimerId));
  }
  ASSERT_EQ(printer.Receive(kStoreHeaderSize), AsText(StoreHeader(station->image())));
  printer.Send("_");
  // The header's answer must still be counted as an answer, within 5 seconds.
  ASSERT_TRUE(WaitFor([&] { return station->handshake().answerReceived == 1; }, 5s))
      << "the header's answer was taken for text: " << host.Log();
  ASSERT_TRUE(station->OnTimerTick(kHeaderTimerId));
  EXPECT_EQ(printer.Receive(station->image().length), ImageBytes());
  ASSERT_TRUE(WaitFor([&] { return !station->run().Active(); }));
  EXPECT_EQ(station->run().outcome(), RunOutcome::kCompleted);
}

// A dot as the header's answer ends the run as ended by the printer and stops the header timer.
// The flags and logo count are those of a completed run, and typed keys reach the line again.
TEST_F(LogoStationTest, DotAnsweringTheHeaderEndsTheRunAndFreesTypedKeys) {
  Connect();
  Load(1);
  station->Download();
  HandshakeAsPrinter(".");
  ASSERT_TRUE(WaitFor([&] { return !station->run().Active(); }));
  EXPECT_EQ(station->run().outcome(), RunOutcome::kEndedByPrinter);
  EXPECT_FALSE(timers.Running(kHeaderTimerId));
  EXPECT_EQ(station->enables().Get(), (CommandEnablesValues{0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(station->handshake().logosDownloaded, 1u);
  EXPECT_TRUE(station->SendTypedChar('A'));
  EXPECT_EQ(printer.Receive(1), "A");
}

TEST_F(LogoStationTest, DisconnectDuringTheTransferEndsItWithoutThePrompt) {
  Connect();
  Load(7);  // more than the pseudo-terminal holds unread: the worker waits in a write
  questions.printAnswer = true;
  station->Download();
  StartTransfer();
  // Three pane texts mean the transfer has begun while the worker is held in a write.
  ASSERT_TRUE(WaitFor([&] { return host.PaneTexts(0).size() >= 3; }));
  // Disconnect ends the run as port closed. The end marker is still logged, with no failure line
  // and no Yes/No question, leaving the closed pattern and no logos counted.
  station->Disconnect();
  ASSERT_TRUE(WaitFor([&] { return !station->run().Active(); }));

  EXPECT_EQ(station->run().outcome(), RunOutcome::kPortClosed);
  const std::string log = host.Log();
  EXPECT_NE(log.find("<<<<<<    Download End"), std::string::npos) << log;
  EXPECT_EQ(log.find("Download failed"), std::string::npos) << log;
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_EQ(station->enables().Get(), kPortClosedPattern);
  EXPECT_EQ(station->handshake().logosDownloaded, 0u);
}

// The window sets no stall limit: a line held by XOFF waits until the user disconnects, and
// Disconnect ends the wait at once.
TEST_F(LogoStationTest, DisconnectEndsATransferTheLineHoldsWithXoff) {
  // The test relies on XON/XOFF being the flow control the settings start with.
  ASSERT_EQ(station->settings().flowControl, kFlowXonXoff);
  Connect();
  Load(1);
  questions.printAnswer = true;
  station->Download();
  HandshakeAsPrinter("\x13_");  // XOFF, then the header's answer
  ASSERT_TRUE(WaitFor([&] { return station->handshake().answerReceived == 1; }));
  ASSERT_TRUE(station->OnTimerTick(kHeaderTimerId));
  ASSERT_TRUE(WaitFor([&] { return station->run().phase() == RunPhase::kTransfer; }));
  // Nothing arrives within 200 ms while XOFF holds the line, yet the run stays active.
  EXPECT_EQ(printer.ReceiveUntilQuiet(200ms), "") << "the line is held";
  EXPECT_TRUE(station->run().Active());
  // Disconnect runs on another thread, so a hang can be timed out instead of stopping the test.
  auto disconnecting = std::async(std::launch::async, [&] { station->Disconnect(); });
  const bool closed = disconnecting.wait_for(10s) == std::future_status::ready;
  if (!closed) printer.Send("\x11");  // XON: let the test end
  ASSERT_TRUE(closed) << "Disconnect waited for the held line";
  ASSERT_TRUE(WaitFor([&] { return !station->run().Active(); }, 10s));
  EXPECT_EQ(station->run().outcome(), RunOutcome::kPortClosed);
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_EQ(station->enables().Get(), kPortClosedPattern);
}

// Only 6000 bytes are read before the hang-up. The log must report the part sent out of 28672
// bytes, seven times the 4096 a one-logo image sends.
TEST_F(LogoStationTest, LineLostDuringTheTransferIsReportedAsAFailedDownload) {
  Connect();
  Load(7);
  questions.printAnswer = true;
  station->Download();
  StartTransfer();
  const std::string arrived = printer.Receive(6000);
  ASSERT_EQ(arrived.size(), 6000u);
  printer.HangUp();
  ASSERT_TRUE(WaitFor([&] { return !station->run().Active(); }));

  EXPECT_EQ(station->run().outcome(), RunOutcome::kTransferFailed);
  const std::string log = host.Log();
  EXPECT_NE(log.find("Download failed: "), std::string::npos) << log;
  EXPECT_NE(log.find(" of 28672 bytes sent"), std::string::npos) << log;
  EXPECT_EQ(log.find("Download End"), std::string::npos) << log;
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  // After the failure, test print and the logo count are cleared, while load, download and serial
  // setting stay enabled.
  EXPECT_EQ(station->enables().testPrint, 0u);
  EXPECT_EQ(station->handshake().logosDownloaded, 0u);
  EXPECT_EQ(station->handshake().headerSent, 0u);
  EXPECT_EQ(station->enables().loadImage, 1u);
  EXPECT_EQ(station->enables().download, 1u);
  EXPECT_EQ(station->enables().serialSetting, 1u);
}

// The pseudo-terminal takes the whole image at once; the printer hangs up only afterwards,
// before the run has ended. The run cannot know what the printer took: a failed download.
TEST_F(LogoStationTest, LineLostAfterTheLastWriteReturnedIsAFailedDownload) {
  // Every byte was written before the hang-up, so the log shows 4096 of 4096 sent and still
  // reports a failed download.
  ASSERT_NO_FATAL_FAILURE(RunOneLogoToThePause());
  printer.HangUp();
  ASSERT_TRUE(WaitFor([&] { return !station->run().Active(); }));

  EXPECT_EQ(station->run().outcome(), RunOutcome::kTransferFailed);
  const std::string log = host.Log();
  // The lost line is logged right after the processing marker, naming the port.
  EXPECT_NE(log.find("Processing......\nConnection lost COM7 ("), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\n<<<<<<    Download failed: 4096 of 4096 bytes sent\n\n")) << log;
  EXPECT_EQ(log.find("Download End"), std::string::npos) << log;
  // The first pane's last text names the failure.
  EXPECT_EQ(host.PaneTexts(0).back(), "Download failed");
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_EQ(station->enables().Get(), kPortClosedPattern);
  EXPECT_EQ(station->handshake().logosDownloaded, 0u);
  EXPECT_EQ(station->handshake().headerSent, 0u);
}

// Destroying the station while the worker sits in the hour-long pause must end the run without a
// prompt, stop both timers, and close without logging a disconnection.
TEST_F(LogoStationTest, DestroyingTheStationBeforeThePromptShowsNoPrompt) {
  ASSERT_NO_FATAL_FAILURE(RunOneLogoToThePause());
  const std::string logBefore = host.Log();
  station.reset();
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_FALSE(timers.Running(kQueryTimerId));
  EXPECT_FALSE(timers.Running(kHeaderTimerId));
  EXPECT_EQ(host.Log().find("Disconnection"), std::string::npos) << "closed without logging";
}

// With the line full and nobody reading, destruction must still return within the 10-second limit.
TEST_F(LogoStationTest, DestroyingTheStationEndsAWriteTheLineHoldsUp) {
  Connect();
  Load(7);  // more than the pseudo-terminal holds unread, and nobody reads it
  station->Download();
  StartTransfer();
  ASSERT_TRUE(WaitFor([&] { return host.PaneTexts(0).size() >= 3; }));
  auto closing = std::async(std::launch::async, [&] { station.reset(); });
  const bool closed = closing.wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(closed) << "the station waited for a write that the line held up";
  // If destruction hung, the pseudo-terminal is drained until it returns, so the test can end.
  while (!closed && closing.wait_for(10ms) != std::future_status::ready) {
    printer.ReceiveUntilQuiet(10ms);  // let the stuck write finish so the test can end
  }
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_EQ(host.Log().find("Disconnection"), std::string::npos) << "closed without logging";
}

// ---- typed keys and the test print ----

struct TypedCase {
  // Test name used for the instance.
  const char* name;
  // Whether the port is opened first.
  bool connect;
  // Set directly to stand for a download holding the line.
  bool headerSent;
  uint8_t key;
  // What SendTypedChar must return.
  bool sent;
  // What the printer must receive within 100 ms.
  std::string onTheLine;
};

class TypedCharTest : public LogoStationTest, public testing::WithParamInterface<TypedCase> {};

// A refused key must leave the line silent; an accepted one appears as it was typed, except that
// Enter is followed by a line feed.
TEST_P(TypedCharTest, GoesOutOnlyWhileOpenAndNoDownloadHoldsTheLine) {
  const TypedCase& c = GetParam();
  if (c.connect) Connect();
  station->handshake().headerSent = c.headerSent;
  EXPECT_EQ(station->SendTypedChar(c.key), c.sent);
  EXPECT_EQ(printer.ReceiveUntilQuiet(100ms), c.onTheLine);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypedCharTest,
    testing::Values(TypedCase{"closed", false, false, 'a', false, ""},
                    TypedCase{"open", true, false, 'a', true, "a"},
                    TypedCase{"enter_adds_line_feed", true, false, 13, true, "\r\n"},
                    TypedCase{"download_holds_the_line", true, true, 'a', false, ""}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// The chosen number 7 is sent as PrintPacket(7), and a cancelled dialog with no number sends
// nothing. Neither call changes the flags.
TEST_F(LogoStationTest, LogoTestPrintSendsThePacketForTheChosenNumber) {
  Connect();
  const CommandEnablesValues before = station->enables().Get();
  questions.logoNumber = 7;
  station->LogoTestPrint();
  EXPECT_EQ(printer.Receive(kPrintPacketSize), AsText(PrintPacket(7)));
  questions.logoNumber.reset();  // Cancel
  station->LogoTestPrint();
  EXPECT_EQ(printer.ReceiveUntilQuiet(100ms), "");
  EXPECT_EQ(station->enables().Get(), before);
}

// ---- Serial Port Setting ----

TEST_F(LogoStationTest, SerialPortSettingSavesAppliesAndLogsTheOutcome) {
  // The form's port list is disabled while connected. Choosing index 0 and OK applies 9600 baud,
  // logs success with the port's settings, and saves both baud and port.
  Connect();
  questions.serialSetting = [](SerialSettingForm& form) {
    EXPECT_FALSE(form.portListEnabled);
    form.baudIndex = 0;  // 9600
    return true;
  };
  station->SerialPortSetting();
  EXPECT_NE(host.Log().find("Connection success COM7,9600,8,0,0\n"), std::string::npos)
      << host.Log();
  EXPECT_EQ(ReadSettingValue(kSerialSubkey, "BAUD", 0), 9600u);
  EXPECT_EQ(ReadSettingValue(kSerialSubkey, "PORT", 0), 7u);
}

// After the hang-up the port drops, so accepting the form logs exactly one failure line naming
// COM7 and its 57600 baud.
TEST_F(LogoStationTest, SerialPortSettingOnALostPortSaysFailed) {
  Connect();
  printer.HangUp();  // the device goes away: the port no longer takes settings
  ASSERT_TRUE(WaitFor([&] { return !station->port().connected(); }));
  const size_t before = host.Log().size();
  questions.serialSetting = [](SerialSettingForm&) { return true; };
  station->SerialPortSetting();
  EXPECT_EQ(host.Log().substr(before), "Connection failed COM7,57600,8,0,0\n");
}

}  // namespace
}  // namespace lorvane
