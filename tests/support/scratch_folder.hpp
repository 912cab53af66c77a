// A folder of a test's own under the temporary directory, made with a name
// no other run can have (mkdtemp, owner-only) and removed with everything
// in it at the end: two suites on one machine, or another user's files
// left in /tmp, never meet a test's files.
#ifndef FIELDBOX_TESTS_SUPPORT_SCRATCH_FOLDER_HPP
#define FIELDBOX_TESTS_SUPPORT_SCRATCH_FOLDER_HPP

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace fieldbox::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fieldbox-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "no scratch folder could be made in " << pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file in it.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SUPPORT_SCRATCH_FOLDER_HPP
