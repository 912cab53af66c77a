// The file of a recording the environment asks for: made for the owner
// alone (it holds every key typed, passwords too), and never written
// through a link another user may have planted at its path.
#include "frontend/recording.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_folder.hpp"

namespace fieldbox::frontend {
namespace {

std::string contents(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

mode_t modeOf(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(RecordingFile, OwnerOnlyAndNeverThroughALink) {
  const test::ScratchFolder scratch;
  const std::string target = scratch.file("victim");  // what a planted link points to
  std::ofstream(target) << "precious\n";
  ::chmod(target.c_str(), 0644);
  std::ofstream(scratch.file("old.session")) << "an older recording\n";
  ::chmod(scratch.file("old.session").c_str(), 0644);
  std::filesystem::create_symlink(target, scratch.file("planted.session"));
  std::filesystem::create_hard_link(target, scratch.file("hard.session"));
  ASSERT_EQ(::mkfifo(scratch.file("fifo.session").c_str(), 0600), 0);

  struct Row {
    std::string name;
    std::string refusal;  // empty: made, for the owner alone, and empty
  };
  const Row rows[] = {
      {"new.session", ""},
      {"old.session", ""},  // written over, and no longer readable by others
      {"planted.session", "is a symbolic link: refused, so that the file it points to is not overwritten"},
      {"hard.session", "has other names (hard links): refused, so that the file they name is not overwritten"},
      {"fifo.session", "cannot be written (No such device or address)"},  // no reader: no wait for one
      {"no-such-folder/x.session", "cannot be written (No such file or directory)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = scratch.file(row.name);
    std::string error;
    const int fd = createRecordingFile(path, error);
    if (row.refusal.empty()) {
      ASSERT_GE(fd, 0) << error;
      EXPECT_EQ(modeOf(path), 0600U);
      EXPECT_EQ(contents(path), "");
      ::close(fd);
    } else {
      EXPECT_LT(fd, 0);
      EXPECT_EQ(error, row.refusal);
    }
  }
  EXPECT_EQ(contents(target), "precious\n") << "the planted links' file was left alone";
  EXPECT_EQ(modeOf(target), 0644U);
}

}  // namespace
}  // namespace fieldbox::frontend
