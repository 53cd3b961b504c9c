/*
 * Answers the station's questions from a test. Image files come from a queue, every yes/no
 * question gets one fixed answer, the two port dialogs run whatever function the test set, and the
 * logo number is a set value. Each of the five asking methods bumps its own counter in asked, and
 * shown messages and yes/no prompts are kept as text. A test sets the answers before triggering a
 * command and reads the counts and texts afterwards.
 */
#pragma once
// Answers to the station's questions from the test: each question runs the function the
// test set for it (a missing one answers Cancel) and is counted.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/front_end.h"

namespace lorvane::app::testing {

class ScriptedQuestions : public UserQuestions {
 public:
  // Hands out imageFiles first in, first out, removing each one it returns, so a second load gets
  // the second file; an empty queue answers Cancel, and the previous path is ignored.
  std::optional<std::string> ChooseImageFile(const std::string& previousPath) override {
    ++asked.imageFile;
    if (imageFiles.empty()) return std::nullopt;
    std::string next = imageFiles.front();
    imageFiles.erase(imageFiles.begin());
    (void)previousPath;
    return next;
  }
  // Only recorded, not counted in asked.
  void ShowMessage(const UserMessage& message) override { messages.push_back(message.text); }
  bool AskYesNo(const UserMessage& question) override {
    ++asked.yesNo;
    prompts.push_back(question.text);
    // The same answer goes to every yes/no question until the test changes yesNoAnswer.
    return yesNoAnswer;
  }
  bool AskSerialPortSetting(SerialSettingForm& form) override {
    ++asked.serialSetting;
    // With no function set, the dialog counts as cancelled.
    return serialSetting ? serialSetting(form) : false;
  }
  bool AskNewConnection(NewConnectionForm& form) override {
    ++asked.newConnection;
    return newConnection ? newConnection(form) : false;
  }
  std::optional<int> AskLogoNumber() override {
    ++asked.logoNumber;
    // Returns whatever the test stored; left unset, the question is cancelled.
    return logoNumber;
  }

  struct Counts {
    int imageFile = 0, yesNo = 0, serialSetting = 0, newConnection = 0, logoNumber = 0;
  } asked;
  std::vector<std::string> imageFiles;
  std::vector<std::string> messages;
  std::vector<std::string> prompts;
  bool yesNoAnswer = false;
  std::function<bool(SerialSettingForm&)> serialSetting;
  std::function<bool(NewConnectionForm&)> newConnection;
  std::optional<int> logoNumber;
};

}  // namespace lorvane::app::testing
