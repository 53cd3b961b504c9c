// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The PORT argument of the printer commands, and what it does to a port session.

#include "cli/port_argument.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "serial/port_session.h"
#include "support/config_home.h"
#include "support/failure_text.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"
#include "support/pty.h"

namespace lorvane::cli {
namespace {

using testing_support::FailureOf;
using testing_support::ManualTimers;
using testing_support::PseudoTerminal;
using testing_support::RecordingHost;
using testing_support::ScopedConfigHome;

// One row of the single-port table: taken is how many arguments the parse consumed, or 0 when it
// fails. portNumber is set for a COMn and devicePath for a --device path. error is the exact
// failure text, empty on success.
struct ParseCase {
  std::vector<std::string> args;
  size_t taken;
  std::optional<uint8_t> portNumber;
  std::string devicePath;
  std::string error;
};

class ParsePort : public ::testing::TestWithParam<ParseCase> {};

// A failed Result counts as 0 taken, so one comparison covers both outcomes. FailureOf gives no
// text on success, which reads as "" and matches the rows' empty error.
TEST_P(ParsePort, TakesComNOrADevice) {
  const ParseCase& c = GetParam();
  PortArgument port;
  const Result<size_t, std::string> taken = ParsePortArgument(c.args, port);
  EXPECT_EQ(taken.ok() ? taken.value() : 0u, c.taken);
  EXPECT_EQ(FailureOf(taken).value_or(""), c.error);
  // A failed parse says nothing about what was left in port, so its fields are only checked on
  // success.
  if (c.taken == 0) return;
  EXPECT_EQ(port.portNumber, c.portNumber);
  EXPECT_EQ(port.devicePath, c.devicePath);
}

// COM is matched without regard to case ("com255"), and only 1 to 255 counts as a port. "--device
// PATH" takes two arguments and "--device=PATH" one; both refuse an empty path. A bare path such
// as /dev/ttyS0 is not a port without --device.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParsePort,
    ::testing::Values(
        ParseCase{{"COM3", "logo.bmp"}, 1, 3, "", ""}, ParseCase{{"com255"}, 1, 255, "", ""},
        ParseCase{{"--device", "/dev/pts/4", "logo.bmp"}, 2, std::nullopt, "/dev/pts/4", ""},
        ParseCase{{"--device=/dev/ttyUSB0"}, 1, std::nullopt, "/dev/ttyUSB0", ""},
        ParseCase{{"--device"}, 0, std::nullopt, "", "--device needs a PATH"},
        ParseCase{{"--device="}, 0, std::nullopt, "", "--device needs a PATH"},
        ParseCase{{}, 0, std::nullopt, "", "missing PORT (COMn or --device PATH)"},
        ParseCase{{"COM0"},
                  0,
                  std::nullopt,
                  "",
                  "'COM0' is not a port: give COMn (n from 1 to 255) or --device PATH"},
        ParseCase{{"COM256"},
                  0,
                  std::nullopt,
                  "",
                  "'COM256' is not a port: give COMn (n from 1 to 255) or --device PATH"},
        ParseCase{{"/dev/ttyS0"},
                  0,
                  std::nullopt,
                  "",
                  "'/dev/ttyS0' is not a port: give COMn (n from 1 to 255) or --device PATH"}));

// Several ports one after another, up to the first argument that is no port.
struct PortsCase {
  // The row's name becomes the generated test's name through the lambda that closes the
  // instantiation.
  const char* name;
  std::vector<std::string> args;
  size_t taken;
  // The expected ports in the order parsed, each shown as COMn or as its path.
  std::vector<std::string> names;  // "COMn" or the device path, in order
  std::string error;
};

class ParsePorts : public ::testing::TestWithParam<PortsCase> {};

TEST_P(ParsePorts, TakesPortsUpToTheFirstOtherArgument) {
  const PortsCase& c = GetParam();
  std::vector<PortArgument> ports;
  // ParsePortArguments reads ports until the first argument that is not one, and returns how many
  // arguments that used.
  const Result<size_t, std::string> taken = ParsePortArguments(c.args, ports);
  EXPECT_EQ(taken.ok() ? taken.value() : 0u, c.taken);
  EXPECT_EQ(FailureOf(taken).value_or(""), c.error);
  if (c.taken == 0) return;
  std::vector<std::string> names;
  for (const PortArgument& p : ports)
    names.push_back(p.portNumber ? "COM" + std::to_string(*p.portNumber) : p.devicePath);
  EXPECT_EQ(names, c.names);
}

// In three_mixed, COM3 takes 1 argument, "--device /dev/pts/4" 2, "--device=/dev/pts/5" 1 and
// COM12 1, so 5 are taken and a.bmp is left. "./COM4" and "--print" end the run, so only COM3 is
// taken. A repeated port fails even in another spelling or with another port between. A first
// argument that is no port fails outright.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParsePorts,
    ::testing::Values(
        PortsCase{"one", {"COM3", "a.bmp"}, 1, {"COM3"}, ""},
        PortsCase{"three_mixed",
                  {"COM3", "--device", "/dev/pts/4", "--device=/dev/pts/5", "COM12", "a.bmp"},
                  5,
                  {"COM3", "/dev/pts/4", "/dev/pts/5", "COM12"},
                  ""},
        PortsCase{"all_ports_no_files", {"COM1", "COM2"}, 2, {"COM1", "COM2"}, ""},
        PortsCase{"a_file_named_like_a_port", {"COM3", "./COM4", "COM5"}, 1, {"COM3"}, ""},
        PortsCase{"an_option_ends_them", {"COM3", "--print", "COM4"}, 1, {"COM3"}, ""},
        PortsCase{"the_same_com_twice", {"COM3", "com3"}, 0, {}, "the port COM3 is named twice"},
        PortsCase{"the_same_device_twice",
                  {"--device", "/dev/pts/4", "COM2", "--device=/dev/pts/4"},
                  0,
                  {},
                  "the port /dev/pts/4 is named twice"},
        PortsCase{
            "a_device_without_its_path", {"COM3", "--device"}, 0, {}, "--device needs a PATH"},
        PortsCase{"no_port_first",
                  {"a.bmp", "COM3"},
                  0,
                  {},
                  "'a.bmp' is not a port: give COMn (n from 1 to 255) or --device PATH"}),
    [](const ::testing::TestParamInfo<PortsCase>& info) { return std::string(info.param.name); });

// Resolved through the port list: a link and its target, or a COMn and its device, are one
// port; distinct devices and COMn numbers not in the list are not.
TEST(SamePort, IsFoundThroughLinksAndThePortList) {
  // The link sits in a scratch folder and points at the first pseudo-terminal, so that the link
  // and its target name one device.
  testing_support::ScratchDir scratch;
  PseudoTerminal first, second;
  const std::string link = scratch.Path("printer");
  ASSERT_EQ(::symlink(first.devicePath().c_str(), link.c_str()), 0);
  // The list numbers the first pseudo-terminal as COM3; the item text is unused here and left
  // empty.
  const std::vector<ComPort> list{{3, first.devicePath(), ""}};
  // The lambda resolves each argument against this list only.
  const auto target = [&](PortArgument port) { return ResolvePort(port, list); };

  EXPECT_EQ(target({3, {}}).name(), "COM3");
  // A device path that the list numbers takes that number as its name.
  EXPECT_EQ(target({std::nullopt, first.devicePath()}).name(), "COM3");
  // The link's own path is not in the list, so it keeps its path as its name.
  EXPECT_EQ(target({std::nullopt, link}).name(), link);
  // An unlisted COMn still resolves, but to no device path.
  EXPECT_EQ(target({8, {}}).devicePath, "") << "COM8 is not in the list";

  // SamePortTwice still finds the link and COM3 to be one port, although their names differ. The
  // message names both, in the order they were passed.
  EXPECT_EQ(SamePortTwice({target({3, {}}), target({std::nullopt, link})}),
            "COM3 and " + link + " are the same port");
  // Another device, COM3 and the unlisted COM8 are all distinct, so the empty string means no
  // clash.
  EXPECT_EQ(SamePortTwice(
                {target({std::nullopt, second.devicePath()}), target({3, {}}), target({8, {}})}),
            "");
}

// A COMn and the --device path it stands for are refused naming both, as they were given.
TEST(SamePort, IsNamedAsTheArgumentsGaveIt) {
  PseudoTerminal printer;
  const std::vector<ComPort> list{{3, printer.devicePath(), ""}};
  // Both arguments name the one listed device.
  const PortTarget com = ResolvePort({3, {}}, list);
  const PortTarget device = ResolvePort({std::nullopt, printer.devicePath()}, list);
  EXPECT_EQ(device.name(), "COM3") << "the log calls the device by its number";
  // The message uses each argument as it was given, so the device shows as its path here although
  // its name() is COM3. Swapping the order swaps the message.
  EXPECT_EQ(SamePortTwice({com, device}),
            "COM3 and " + printer.devicePath() + " are the same port");
  EXPECT_EQ(SamePortTwice({device, com}), printer.devicePath() + " and COM3 are the same port");
}

// The session is declared last, so the host, timers, enables and handshake it is built from exist
// before it and are destroyed after it.
class ApplyPort : public ::testing::Test {
 protected:
  ScopedConfigHome home;
  RecordingHost host;
  ManualTimers timers;
  CommandEnables enables;
  HandshakeFlags handshake;
  PseudoTerminal printer;
  PortSession session{{host, timers, enables, handshake}};
};

// A /dev/null override is set first. The open succeeds and logs COM6, so applying COM6 makes the
// session open the list's entry for COM6, the pseudo-terminal.
TEST_F(ApplyPort, ComNOpensThroughThePortList) {
  ::setenv("LORVANE_SERIALCOMM", ("COM6=" + printer.devicePath()).c_str(), 1);
  session.SetDeviceOverride("/dev/null");
  ApplyPortArgument(PortArgument{6, {}}, session);
  EXPECT_EQ(session.settings().portNumber, 6);
  EXPECT_TRUE(session.OpenPort()) << session.lastOpenError();
  // The fixture never sets a baud rate, so the line shows 57600.
  EXPECT_EQ(host.Log(), "Connection success COM6,57600,8,0,0\n");
}

TEST_F(ApplyPort, ADeviceIsShownUnderItsPortNumberWhenTheListHasOne) {
  // COM2 is stored as if from earlier settings, before any list entry names the device.
  session.settings().portNumber = 2;
  ApplyPortArgument(PortArgument{std::nullopt, printer.devicePath()}, session);
  EXPECT_EQ(session.settings().portNumber, 2);  // not in the list: the stored number stays
  ::setenv("LORVANE_SERIALCOMM", ("COM9=" + printer.devicePath()).c_str(), 1);
  // Once the environment numbers the device COM9, applying the same path takes that number.
  ApplyPortArgument(PortArgument{std::nullopt, printer.devicePath()}, session);
  EXPECT_EQ(session.settings().portNumber, 9);
  EXPECT_TRUE(session.OpenPort()) << session.lastOpenError();
}

// A device that the port list does not number is called by its path, not by the stored
// COMn, in every line that names the port.
TEST_F(ApplyPort, ADeviceOutsideThePortListIsNamedByItsPath) {
  // The device has no list entry and the fixture left the stored number unset.
  const std::string device = printer.devicePath();
  ApplyPortArgument(PortArgument{std::nullopt, device}, session);
  ASSERT_TRUE(session.OpenPort()) << session.lastOpenError();
  // Pane 1's latest line is the base line, led by the path.
  EXPECT_EQ(host.PaneTexts(1).back(), "Base " + device + ",57600,8,0,0");
  printer.HangUp();
  // The hang-up is noticed on the session's own side asynchronously, so the test polls for the
  // disconnect.
  ASSERT_TRUE(testing_support::WaitFor([&] { return !session.connected(); }));
  EXPECT_EQ(host.Log(), "Connection success " + device + ",57600,8,0,0\nConnection lost " + device +
                            " (" + device + ": the device hung up)\n");
  // A failed open is logged under the given path too.
  ApplyPortArgument(PortArgument{std::nullopt, "/no/such/device"}, session);
  EXPECT_FALSE(session.OpenPort());
  EXPECT_TRUE(host.Log().ends_with("\nConnection failure /no/such/device,57600,8,0,0\n"))
      << host.Log();
}

}  // namespace
}  // namespace lorvane::cli
