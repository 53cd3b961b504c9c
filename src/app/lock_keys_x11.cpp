// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Lock keys on X11: the keyboard's named indicators, as XKB keeps them on the X server. The
// watcher asks the server to report changes of the indicators (XkbIndicatorStateNotify) and
// reads them from the events Qt receives on its own connection.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstring>

#include "app/lock_keys.h"

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>  // after Qt: its macros (None, Bool, ...) would clash with Qt's names
#endif

namespace lorvane::app {

#if QT_CONFIG(xcb)

namespace {

constexpr std::array<const char*, 3> kIndicatorNames{"Caps Lock", "Num Lock", "Scroll Lock"};

Display* X11Display() {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// One indicator: its place in the server's indicator bits, and whether it is on now.
struct Indicator {
  int index = -1;  // -1: the keyboard has no such indicator
  bool on = false;
};

Indicator FindIndicator(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, /*only_if_exists=*/True);
  if (atom == None) return {};
  int index = -1;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, &index, &on, nullptr, nullptr)) return {};
  return {index, on != False};
}

std::optional<LockKeys> KeysOf(const std::array<Indicator, 3>& indicators) {
  if (std::all_of(indicators.begin(), indicators.end(),
                  [](const Indicator& i) { return i.index < 0; }))
    return std::nullopt;
  return LockKeys{indicators[0].on, indicators[1].on, indicators[2].on};
}

}  // namespace

std::optional<LockKeys> ReadLockKeys() {
  Display* display = X11Display();
  if (display == nullptr) return std::nullopt;  // not on X11
  std::array<Indicator, 3> indicators;
  for (size_t i = 0; i < indicators.size(); ++i)
    indicators[i] = FindIndicator(display, kIndicatorNames[i]);
  return KeysOf(indicators);
}

class LockKeysWatcher::Platform : public QAbstractNativeEventFilter {
 public:
  explicit Platform(LockKeysWatcher& watcher) : watcher_(watcher) {
    display_ = X11Display();
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (display_ == nullptr ||
        !XkbQueryExtension(display_, &opcode, &eventBase_, &error, &major, &minor)) {
      display_ = nullptr;
      return;
    }
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbIndicatorStateNotify,
                          XkbAllIndicatorsMask, XkbAllIndicatorsMask);
    Resolve();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~Platform() override {
    if (display_ != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  std::optional<LockKeys> current() const { return display_ ? KeysOf(indicators_) : std::nullopt; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    // The event as it came on the wire, 32 bytes:
    //   byte 0      type: the XKB event base (top bit: sent by another client)
    //   byte 1      XKB event kind: 0 new keyboard, 4 indicator state, ...
    //   bytes 12-15 for an indicator state event: the state of all 32 indicators
    const auto* bytes = static_cast<const uint8_t*>(message);
    if ((bytes[0] & 0x7F) != eventBase_) return false;
    if (bytes[1] == XkbIndicatorStateNotify) {
      uint32_t state = 0;
      std::memcpy(&state, bytes + 12, sizeof state);
      for (Indicator& indicator : indicators_)
        if (indicator.index >= 0) indicator.on = (state >> indicator.index) & 1;
      Report();
    } else if (bytes[1] == XkbNewKeyboardNotify) {
      Resolve();  // another keyboard may number its indicators otherwise
      Report();
    }
    return false;  // Qt's keyboard handling sees every XKB event too
  }

 private:
  void Resolve() {
    for (size_t i = 0; i < indicators_.size(); ++i)
      indicators_[i] = FindIndicator(display_, kIndicatorNames[i]);
  }
  void Report() { emit watcher_.changed(current()); }

  LockKeysWatcher& watcher_;
  Display* display_ = nullptr;
  int eventBase_ = -1;
  std::array<Indicator, 3> indicators_;
};

#else

std::optional<LockKeys> ReadLockKeys() {
  return std::nullopt;
}

class LockKeysWatcher::Platform {
 public:
  explicit Platform(LockKeysWatcher&) {}
  std::optional<LockKeys> current() const { return std::nullopt; }
};

#endif

LockKeysWatcher::LockKeysWatcher(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>(*this)) {}

LockKeysWatcher::~LockKeysWatcher() = default;

std::optional<LockKeys> LockKeysWatcher::current() const {
  return platform_->current();
}

}  // namespace lorvane::app
