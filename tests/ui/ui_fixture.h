#pragma once
// The desktop program started as at start-up (without the splash's wait) in a temporary
// program folder, with every message going to a ScriptedUser and a clock set to
// 5 December 2026.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_environment.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"
#include "ui/program.h"

namespace tarnvel::testing {

class ProgramTest : public ::testing::Test {
 protected:
  // Creates every window in the start order; the main window is shown (not maximized, the
  // offscreen screen has no window manager to do that).
  void Start(const std::vector<std::string>& words = {});

  T_StowerForm& window() { return program->main_window(); }
  std::string program_folder() const { return folder / "program/"; }

  // A small source tree: two folders with a few files; returns its root.
  std::string MakeSourceTree();

  TestFolder folder;
  ScriptedUser user;
  FakeEnvironment environment;
  std::unique_ptr<Program> program;
};

}  // namespace tarnvel::testing
