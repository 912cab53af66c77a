// The one loader of the libraries opened at run time: the soname, or the
// file the library's variable names, and a message that names the package.
#include "kit/run_time_library.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace fieldbox::kit {
namespace {

constexpr RunTimeLibrary kMaths = {"libm.so.6", "FIELDBOX_TEST_MATHS_LIBRARY", "libc6", "the test needs libm"};

TEST(RunTimeLibrary, TheVariableNamesAnotherFileAndAMissingOneIsSaidWithThePackage) {
  std::string error;
  ::unsetenv(kMaths.variable);
  EXPECT_NE(openLibrary(kMaths, error), nullptr) << error;
  ::setenv(kMaths.variable, "/nonexistent/libm.so.6", 1);
  EXPECT_EQ(openLibrary(kMaths, error), nullptr);
  EXPECT_NE(error.find("FIELDBOX_TEST_MATHS_LIBRARY: /nonexistent/libm.so.6"), std::string::npos) << error;
  EXPECT_NE(error.find("install Debian's package libc6"), std::string::npos) << error;
  // A library that lacks a call is named with the call.
  ::setenv(kMaths.variable, "libc.so.6", 1);
  void* library = openLibrary(kMaths, error);
  ASSERT_NE(library, nullptr) << error;
  CallResolver get(library);
  void (*noSuchCall)() = nullptr;
  get("fieldbox_no_such_call", noSuchCall);
  EXPECT_EQ(noSuchCall, nullptr);
  EXPECT_NE(get.fault(kMaths).find("has no fieldbox_no_such_call"), std::string::npos);
  ::unsetenv(kMaths.variable);
}

}  // namespace
}  // namespace fieldbox::kit
