// The entry form's recording, made in a tmux pane (data/entry.session),
// replayed in a test on the kit's machine with no terminal: every
// checkpoint equal, and the form left as the user left it.
#include <gtest/gtest.h>

#include "entry/form.hpp"
#include "fieldbox/testing.hpp"

namespace {

TEST(EntryForm, ItsRecordingReplaysWithEveryCheckpointEqual) {
  fieldbox::testing::Machine machine;
  const fieldbox::testing::ReplayResult result =
      machine.replayFile(FIELDBOX_TEST_DATA "/entry.session", [] { entry::runForm(); });
  EXPECT_TRUE(result.passed()) << result.report();
  EXPECT_EQ(result.checkpoints, 3U);
  EXPECT_EQ(result.stepsReplayed, result.steps);
  EXPECT_EQ(machine.row(17).substr(0, 35), "     Telephone   \"5559234567\"      ");
  EXPECT_TRUE(machine.locks().insert);
}

}  // namespace
