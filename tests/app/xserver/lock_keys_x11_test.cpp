// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The CAP, NUM and SCRL lights against a real X server (Xvfb, which xvfb-run starts for this
// program): they follow the keyboard's lock state as the server reports each change, and
// the window's idle tick, ten times a second, asks the server nothing at all (neither for
// the lights nor for the clipboard behind Paste).
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "app/lock_keys.h"
#include "app/status_panes.h"
#include "support/app_fixture.h"
#include "support/config_home.h"

#include <X11/XKBlib.h>  // after Qt: its macros (None, Bool, ...) would clash with Qt's names

using namespace lorvane::app;
using namespace lorvane::app::testing;
using namespace lorvane::testing_support;

namespace {

Display* X11Display() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// Locks or unlocks modifiers as the lock keys do; the server's indicators follow them.
void LockModifiers(unsigned int mask, bool on) {
  XkbLockModifiers(X11Display(), XkbUseCoreKbd, mask, on ? mask : 0);
  XFlush(X11Display());
}

// How many requests this program has sent the server so far (a no-op request tells).
unsigned long RequestsSent() {
  Display* display = X11Display();
  XNoOp(display);
  return XNextRequest(display) - 1;
}

}  // namespace

class LockKeysX11Test : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void watcherFollowsTheServersEvents();
  void windowTicksAskTheServerNothing();
  void cleanup();
};

void LockKeysX11Test::initTestCase() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void LockKeysX11Test::cleanup() {
  LockModifiers(LockMask | Mod2Mask, false);
}

void LockKeysX11Test::watcherFollowsTheServersEvents() {
  LockKeysWatcher watcher;
  QSignalSpy changes(&watcher, &LockKeysWatcher::changed);
  QVERIFY(watcher.current().has_value());
  QCOMPARE(*watcher.current(), (LockKeys{false, false, false}));
  LockModifiers(LockMask, true);
  QTRY_VERIFY(watcher.current()->capsLock);
  QVERIFY(!changes.isEmpty());
  LockModifiers(Mod2Mask, true);  // Num Lock
  QTRY_COMPARE(*watcher.current(), (LockKeys{true, true, false}));
  LockModifiers(LockMask, false);
  QTRY_COMPARE(*watcher.current(), (LockKeys{false, true, false}));
  QCOMPARE(ReadLockKeys(), watcher.current());  // what asking the server gives
}

void LockKeysX11Test::windowTicksAskTheServerNothing() {
  ScopedConfigHome home;
  AppFixture f;
  const std::array<QLabel*, 3>& lights = f.frame().panes().indicators();
  QTRY_VERIFY(!lights[0]->isEnabled());
  LockModifiers(LockMask, true);
  QTRY_VERIFY(lights[0]->isEnabled());
  QVERIFY(!lights[1]->isEnabled());
  const unsigned long before = RequestsSent();
  for (int tick = 0; tick < 10; ++tick) f.app->UpdateCommandStates();
  QCOMPARE(RequestsSent() - before, 1ul);  // the no-op of the second count alone
  LockModifiers(LockMask, false);
  QTRY_VERIFY(!lights[0]->isEnabled());
}

QTEST_MAIN(LockKeysX11Test)
#include "lock_keys_x11_test.moc"
