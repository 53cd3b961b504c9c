// Lock keys on X11: the keyboard's named indicators, as XKB keeps them on the X server.
#include <QGuiApplication>

#include "app/lock_keys.h"

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>  // after Qt: its macros (None, Bool, ...) would clash with Qt's names
#endif

namespace lorvane::app {

#if QT_CONFIG(xcb)

namespace {

// The state of the indicator called `name`; nothing when the keyboard has no such indicator.
std::optional<bool> Indicator(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, /*only_if_exists=*/True);
  if (atom == None) return std::nullopt;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
  return on != False;
}

}  // namespace

std::optional<LockKeys> ReadLockKeys() {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;  // not on X11
  const std::optional<bool> caps = Indicator(display, "Caps Lock");
  const std::optional<bool> num = Indicator(display, "Num Lock");
  const std::optional<bool> scroll = Indicator(display, "Scroll Lock");
  if (!caps && !num && !scroll) return std::nullopt;
  return LockKeys{caps.value_or(false), num.value_or(false), scroll.value_or(false)};
}

#else

std::optional<LockKeys> ReadLockKeys() {
  return std::nullopt;
}

#endif

}  // namespace lorvane::app
