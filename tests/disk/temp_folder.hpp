// A real folder tree under the temporary directory for the disk tests,
// removed with everything in it at the end of the test; and a caller's
// string array of fenced elements.
#ifndef FIELDBOX_TESTS_DISK_TEMP_FOLDER_HPP
#define FIELDBOX_TESTS_DISK_TEMP_FOLDER_HPP

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/machine_fixture.hpp"

namespace fieldbox::test {

class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    do {
      root_ = base / ("fieldbox-disk-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(root_));
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::string path() const { return root_.string(); }
  std::filesystem::path at(std::string_view relative) const { return root_ / relative; }

  // Folders along the way are made as needed.
  void folder(std::string_view relative) const { std::filesystem::create_directories(at(relative)); }
  void file(std::string_view relative, std::size_t size = 0) const {
    std::filesystem::create_directories(at(relative).parent_path());
    std::ofstream(at(relative), std::ios::binary) << std::string(size, 'x');
  }

 private:
  std::filesystem::path root_;
};

// A BASIC string array: elements of the given lengths, each fenced by
// canary bytes.
class Strings {
 public:
  Strings(std::size_t count, std::size_t length, char fill = ' ') {
    for (std::size_t i = 0; i < count; ++i) variables_.emplace_back(std::string(length, fill));
    spans();
  }
  explicit Strings(const std::vector<std::string>& texts) {
    for (const auto& t : texts) variables_.emplace_back(t);
    spans();
  }
  Strings(const Strings&) = delete;
  Strings& operator=(const Strings&) = delete;

  StringArray array() const { return spans_; }
  std::string text(std::size_t i) const { return variables_[i].text(); }
  // The element up to its first zero byte.
  std::string untilZero(std::size_t i) const {
    const std::string t = text(i);
    return t.substr(0, t.find('\0'));
  }
  bool guardsIntact() const {
    for (const auto& v : variables_) {
      if (!v.guardsIntact()) return false;
    }
    return true;
  }
  std::size_t size() const { return variables_.size(); }

 private:
  void spans() {
    for (auto& v : variables_) spans_.push_back(v.span());
  }
  std::vector<Variable> variables_;
  std::vector<String> spans_;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_DISK_TEMP_FOLDER_HPP
