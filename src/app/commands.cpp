// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/commands.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <utility>

namespace lorvane::app {

namespace {

// One row of the prompt table: a command and its English text, marked for the translation tools.
struct Prompt {
  CommandId id;
  const char* text;  // the part before "\n" is what the status bar shows
};

// The count must match the rows: extra rows fail to compile, while missing rows leave trailing
// entries with id 0 and a null text, which no lookup by a real command reaches. Commands absent
// from this table, such as Open, Save and Print, have no prompt.
constexpr std::array<Prompt, 19> kPrompts{{
    {CommandId::SetPrinterMode, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Set Printer Mode")},
    {CommandId::LoadImage, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Load PCX File")},
    {CommandId::Connect, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Connect")},
    {CommandId::Disconnect, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Disconnect")},
    {CommandId::SerialSetting, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Setting")},
    {CommandId::SendDataBlock, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Send Data Block")},
    {CommandId::Download, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Download")},
    {CommandId::LogoTestPrint, QT_TRANSLATE_NOOP("lorvane::app::Commands", "Logo Test Print")},
    {CommandId::ClearScreen,
     QT_TRANSLATE_NOOP("lorvane::app::Commands", "Create a new document\nNew")},
    {CommandId::Copy, QT_TRANSLATE_NOOP("lorvane::app::Commands",
                                        "Copy the selection and put it on the Clipboard\nCopy")},
    {CommandId::Cut, QT_TRANSLATE_NOOP("lorvane::app::Commands",
                                       "Cut the selection and put it on the Clipboard\nCut")},
    {CommandId::Paste,
     QT_TRANSLATE_NOOP("lorvane::app::Commands", "Insert Clipboard contents\nPaste")},
    {CommandId::Undo,
     QT_TRANSLATE_NOOP("lorvane::app::Commands", "Undo the last change\nUndo")},
    {CommandId::Redo,
     QT_TRANSLATE_NOOP("lorvane::app::Commands", "Redo the change that was undone\nRedo")},
    {CommandId::About,
     QT_TRANSLATE_NOOP("lorvane::app::Commands",
                       "Display program information, version number and copyright\nAbout")},
    {CommandId::Exit, QT_TRANSLATE_NOOP("lorvane::app::Commands",
                                        "Quit the application; prompts to save documents\nExit")},
    {CommandId::ToggleToolbar,
     QT_TRANSLATE_NOOP("lorvane::app::Commands", "Show or hide the toolbar\nToggle ToolBar")},
    {CommandId::ToggleStatusBar,
     QT_TRANSLATE_NOOP("lorvane::app::Commands", "Show or hide the status bar\nToggle StatusBar")},
    {CommandId::ToggleLogosPanel,
     QT_TRANSLATE_NOOP("lorvane::app::Commands",
                       "Show or hide the loaded logos, their order and the paper width\nLogos")},
}};

// The 15 must match the rows. Undo, Cut, Copy and Paste each have two keys, and both are bound.
const std::array<Accelerator, 15>& AcceleratorTable() {
  // Built on first use: QKeySequence is not a literal type.
  static const std::array<Accelerator, 15> table{{
      {QKeySequence(Qt::CTRL | Qt::Key_N), CommandId::ClearScreen},
      {QKeySequence(Qt::CTRL | Qt::Key_O), CommandId::Open},
      {QKeySequence(Qt::CTRL | Qt::Key_S), CommandId::Save},
      {QKeySequence(Qt::CTRL | Qt::Key_P), CommandId::Print},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), CommandId::Undo},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), CommandId::Undo},
      // Ctrl+Y no longer types byte 25 in the terminal; Ctrl+Shift+Y still does.
      {QKeySequence(Qt::CTRL | Qt::Key_Y), CommandId::Redo},
      {QKeySequence(Qt::CTRL | Qt::Key_X), CommandId::Cut},
      {QKeySequence(Qt::SHIFT | Qt::Key_Delete), CommandId::Cut},
      {QKeySequence(Qt::CTRL | Qt::Key_C), CommandId::Copy},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), CommandId::Copy},
      {QKeySequence(Qt::CTRL | Qt::Key_V), CommandId::Paste},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), CommandId::Paste},
      {QKeySequence(Qt::Key_F6), CommandId::NextPane},
      {QKeySequence(Qt::SHIFT | Qt::Key_F6), CommandId::PreviousPane},
  }};
  // A function-local static is built once, on the first call from either Accelerators or
  // IsAccelerator, and lives until the program ends, so the span handed out never dangles.
  return table;
}

}  // namespace

QString CommandPrompt(CommandId id) {
  // A linear search by id; with 19 rows this costs little, and the first row for an id wins.
  const auto it = std::ranges::find(kPrompts, id, &Prompt::id);
  if (it == kPrompts.end()) return {};
  // Translates the whole text, prompt and label together, under kCommandTextContext; the literal
  // in every row must equal it, or no translation is found.
  const QString text = QCoreApplication::translate(kCommandTextContext, it->text);
  // Keeps the part before the first line break: "Undo the last change\nUndo" gives "Undo the last
  // change", while a text without a break, such as "Connect", comes back whole.
  return text.section(QLatin1Char('\n'), 0, 0);
}

std::span<const Accelerator> Accelerators() {
  // The array converts to a span over the static table.
  return AcceleratorTable();
}

bool IsAccelerator(const QKeySequence& keys) {
  // Compares whole key sequences with their modifiers, so a key with an extra modifier, such as
  // Ctrl+Shift+Z, does not count as Ctrl+Z.
  return std::ranges::any_of(AcceleratorTable(),
                             [&](const Accelerator& a) { return a.keys == keys; });
}

}  // namespace lorvane::app
