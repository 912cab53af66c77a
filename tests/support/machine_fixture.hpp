// A fresh emulated PC in force for each test, and the library at its values
// at load before and after: the test kit's machine, whose script fails the
// test at a fault.
#ifndef FIELDBOX_TESTS_SUPPORT_MACHINE_FIXTURE_HPP
#define FIELDBOX_TESTS_SUPPORT_MACHINE_FIXTURE_HPP

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "fieldbox/testing.hpp"

namespace fieldbox::test {

class MachineTest : public ::testing::Test {
 protected:
  fieldbox::testing::Machine machine{[](const std::string& fault) { ADD_FAILURE() << fault; }};
  EmulatedPc& pc = machine.pc();
};

// A caller's string variable: a text of fixed length with canary bytes on
// both sides, so a test can prove nothing was written outside it.
class Variable {
 public:
  explicit Variable(std::string_view text)
      : buffer_(std::string(kGuard, kCanary) + std::string(text) + std::string(kGuard, kCanary)) {}
  static Variable spaces(std::size_t length) { return Variable(std::string(length, ' ')); }

  String span() { return {buffer_.data() + kGuard, buffer_.size() - 2 * kGuard}; }
  ConstString view() const { return {buffer_.data() + kGuard, buffer_.size() - 2 * kGuard}; }
  std::string text() const { return buffer_.substr(kGuard, buffer_.size() - 2 * kGuard); }
  bool guardsIntact() const {
    return buffer_.compare(0, kGuard, std::string(kGuard, kCanary)) == 0 &&
           buffer_.compare(buffer_.size() - kGuard, kGuard, std::string(kGuard, kCanary)) == 0;
  }

 private:
  static constexpr std::size_t kGuard = 8;
  static constexpr char kCanary = '\xAB';
  std::string buffer_;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SUPPORT_MACHINE_FIXTURE_HPP
