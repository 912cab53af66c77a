// A folder of a test's own under the temporary directory, made with a name
// no other run can have (mkdtemp, owner-only) and removed with everything
// in it at the end: two suites on one machine, or another user's files
// left in /tmp, never meet a test's files.
#ifndef FIELDBOX_TESTS_SUPPORT_SCRATCH_FOLDER_HPP
#define FIELDBOX_TESTS_SUPPORT_SCRATCH_FOLDER_HPP

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace fieldbox::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fieldbox-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "no scratch folder could be made in " << pattern;
    if (!path_.empty()) open().insert(path_);
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    open().erase(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file in it.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  // The folders not yet removed, for a process that ends by exit() with
  // them still on its stack (a death test's child, a program's exit the
  // test expects): removed as it ends.
  static std::set<std::string>& open() {
    static std::set<std::string> folders;
    static const bool cleared = [] {
      return std::atexit([] {
               std::error_code ignored;
               for (const std::string& folder : folders) std::filesystem::remove_all(folder, ignored);
             }) == 0;
    }();
    (void)cleared;
    return folders;
  }

  std::string path_;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SUPPORT_SCRATCH_FOLDER_HPP
