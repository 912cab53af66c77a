// The window among the front ends of a machine with the library's choice
// as its host source: by name, by FIELDBOX_FRONTEND with the options of
// FIELDBOX_WINDOW, by the automatic choice where a display is named and
// there is no terminal; a detach closes it. On SDL's dummy video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fieldbox/window/window_host.hpp"
#include "frontend/front_ends.hpp"

namespace fieldbox::window {
namespace {

// The variables the tests set, put back as they were afterwards.
class SavedEnvironment {
 public:
  // Clears the variables as well as saving them, so the settings of whoever runs the tests don't
  // steer the choice.
  SavedEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied before the variable is unset, as getenv's pointer may not outlast
      // that. An empty optional means "not set", which is kept apart from "set to nothing".
      saved_.emplace_back(name, value == nullptr ? std::nullopt : std::optional<std::string>(value));
      ::unsetenv(name);
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  // A copy would put the variables back a second time, possibly over newer values.
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  // A variable that a test sets but this list lacks would leak into the tests after it.
  static constexpr const char* kNames[] = {"FIELDBOX_FRONTEND", "FIELDBOX_WINDOW", "DISPLAY", "WAYLAND_DISPLAY",
                                           "SDL_VIDEODRIVER"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class WindowChoice : public ::testing::Test {
 protected:
  WindowChoice() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // From here the machine can ask the front ends for a host when it first needs one.
    pc.setHostSource(&ends);
  }
  ~WindowChoice() override { ends.detach(); }

  // Null both when there is no host and when the host is of another type.
  WindowHost* window() { return dynamic_cast<WindowHost*>(pc.host()); }

  // Declared first, so the variables are saved before the constructor's body sets the video
  // driver, and put back last, after the front ends and the machine are gone.
  SavedEnvironment environment;
  EmulatedPc pc;
  frontend::FrontEnds ends{pc};
  std::string error;
};

TEST_F(WindowChoice, ChosenByNameItOpensAtTheFirstNeedTakesKeysAndDetachClosesIt) {
  ASSERT_TRUE(ends.choose("window", error)) << error;
  // Choosing opens nothing yet; the keyboard check below makes the machine ask for its host.
  EXPECT_EQ(ends.attached(), "");
  (void)pc.keyboardCheckKeystroke();
  EXPECT_EQ(ends.attached(), "window");
  ASSERT_NE(window(), nullptr);
  // Kept as a number, because after the detach there is no host left to ask for it.
  const std::uint32_t id = window()->windowId();
  ASSERT_NE(SDL_GetWindowFromID(id), nullptr);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "q", sizeof text.text.text);
  SDL_PushEvent(&text);
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'q');

  ends.detach();
  EXPECT_EQ(pc.host(), nullptr);
  EXPECT_EQ(ends.attached(), "");
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(WindowChoice, TheEnvironmentNamesTheWindowWithItsOptions) {
  ::setenv("FIELDBOX_FRONTEND", "window", 1);
  ::setenv("FIELDBOX_WINDOW", "scale=2", 1);
  // The program asks for none, yet the variable's window is what gets attached.
  ASSERT_TRUE(ends.choose("none", error));
  ASSERT_TRUE(ends.attach(error)) << error;
  EXPECT_EQ(ends.attached(), "window");
  ASSERT_NE(window(), nullptr);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(window()->windowId()), &width, &height);
  // Twice the renderer's 720 by 400 pixels.
  EXPECT_EQ(width, 1440);
  EXPECT_EQ(height, 800);
}

TEST_F(WindowChoice, AutomaticTakesTheWindowWhereADisplayIsNamedAndThereIsNoTerminal) {
  if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1) GTEST_SKIP() << "run in a terminal";
  struct Row {
    const char* display;
    const char* wayland;
    const char* attached;
  };
  // Either variable is enough, and an empty one counts as not set. The displays named need not
  // exist, since the dummy driver opens the window.
  const Row rows[] = {
      {":99", nullptr, "window"},
      {nullptr, "wayland-99", "window"},
      {"", "", "none"},
      {nullptr, nullptr, "none"},
  };
  for (const Row& row : rows) {
    const auto set = [](const char* name, const char* value) {
      if (value == nullptr) {
        ::unsetenv(name);
      } else {
        ::setenv(name, value, 1);
      }
    };
    set("DISPLAY", row.display);
    set("WAYLAND_DISPLAY", row.wayland);
    // Chosen afresh in each round, after the row's variables are in place; the detach below leaves
    // no front end for the next row to inherit.
    ASSERT_TRUE(ends.choose("auto", error));
    // Ending with no front end is a success in the automatic choice, unlike a window asked for by
    // name that fails to open.
    EXPECT_TRUE(ends.attach(error)) << error;
    EXPECT_EQ(ends.attached(), row.attached)
        << (row.display ? row.display : "-") << " " << (row.wayland ? row.wayland : "-");
    ends.detach();
  }
}

TEST_F(WindowChoice, AWindowThatCannotOpenLeavesNoneAndSaysWhy) {
  ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  // The choice itself succeeds, as the driver is only tried when attaching.
  ASSERT_TRUE(ends.choose("window", error));
  EXPECT_FALSE(ends.attach(error));
  // Searching backwards from position 0 can only match at the start, so this checks how the
  // message begins.
  EXPECT_EQ(error.rfind("fieldbox: cannot open a window", 0), 0U) << error;
  EXPECT_EQ(ends.attached(), "none");
  EXPECT_EQ(window(), nullptr);
}

}  // namespace
}  // namespace fieldbox::window
