// Checks that a routine built for BASIC takes as many arguments as the
// routine table says a BASIC caller passes.
#ifndef FIELDBOX_TESTS_SUPPORT_ARITY_HPP
#define FIELDBOX_TESTS_SUPPORT_ARITY_HPP

#include <gtest/gtest.h>

#include <string_view>

#include "fieldbox/frame.hpp"

namespace fieldbox::test {

template <typename R, typename... Args>
constexpr int argumentCount(R (*)(Args...)) {
  return static_cast<int>(sizeof...(Args));
}

// EXPECT_ARITY(CASESTR) checks fieldbox::CASESTR against its table row.
#define EXPECT_ARITY(name)                                                                  \
  do {                                                                                      \
    const auto row = ::fieldbox::findRoutine(#name);                                        \
    ASSERT_TRUE(row.has_value()) << #name;                                                  \
    EXPECT_EQ(row->kind, ::fieldbox::RoutineKind::basic) << #name;                          \
    EXPECT_EQ(::fieldbox::test::argumentCount(&::fieldbox::name), row->arguments) << #name; \
  } while (false)

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SUPPORT_ARITY_HPP
