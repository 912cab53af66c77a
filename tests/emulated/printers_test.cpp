/*
 * Checks that each emulated printer port answers status and initialize requests with the same
 * stored status, counts the two kinds separately, and leaves its counters alone when a number
 * names no port.
 */
#include <gtest/gtest.h>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {
namespace {

TEST(Printers, ThreePortsReadyByDefault) {
  EmulatedPc pc;
  for (std::uint16_t port = 0; port < Printers::kPorts; ++port) {
    EXPECT_EQ(pc.printerGetStatus(port), kPrinterReady);
    EXPECT_EQ(pc.printerInitialize(port), kPrinterReady);
    EXPECT_EQ(pc.printers().statusCount(port), 1u);
    EXPECT_EQ(pc.printers().initializeCount(port), 1u);
  }
  EXPECT_EQ(pc.printers().unknownPortCount(), 0u);
}

TEST(Printers, AnswerWithTheStatusTheProgramSets) {
  EmulatedPc pc;
  pc.printers().setStatus(1, 0x38);  // out of paper, selected, I/O error
  EXPECT_EQ(pc.printerGetStatus(1), 0x38);
  EXPECT_EQ(pc.printerInitialize(1), 0x38);
  EXPECT_EQ(pc.printerGetStatus(0), kPrinterReady);
  // Ports run from 0 to 2, so 3 is the first number past them; storing 0x00 there must not replace
  // the absent status.
  pc.printers().setStatus(3, 0x00);  // names no port: ignored
  EXPECT_EQ(pc.printers().status(3), kPrinterAbsent);
}

TEST(Printers, ANumberThatNamesNoPortAnswersAsAnAbsentPrinter) {
  EmulatedPc pc;
  for (std::uint16_t port : {std::uint16_t{3}, std::uint16_t{0x7FFF}, std::uint16_t{0xFFFF}}) {
    EXPECT_EQ(pc.printerGetStatus(port), kPrinterAbsent);
    EXPECT_EQ(pc.printerInitialize(port), kPrinterAbsent);
  }
  // Three numbers, each asked once for its status and once to initialize, make 6.
  EXPECT_EQ(pc.printers().unknownPortCount(), 6u);
  for (std::uint16_t port = 0; port < Printers::kPorts; ++port) {
    EXPECT_EQ(pc.printers().statusCount(port), 0u);
    EXPECT_EQ(pc.printers().initializeCount(port), 0u);
  }
}

}  // namespace
}  // namespace fieldbox
