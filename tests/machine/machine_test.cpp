/*
 * Checks the routines that report the model byte and that query or reset a printer, against an
 * emulated machine. Each routine answers through its argument, so a printer number goes in and a
 * status comes out of the same variable. The printer tests plant statuses in the emulated ports
 * and then read the call counters, which show whether a request reached the printer service and
 * which service was used.
 */
#include <gtest/gtest.h>

#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

class MachineRoutinesTest : public test::MachineTest {};

TEST_F(MachineRoutinesTest, TakeTheTableArguments) {
  EXPECT_ARITY(MACHINE);
  EXPECT_ARITY(READP);
  EXPECT_ARITY(RESETP);
}

TEST_F(MachineRoutinesTest, MachineGivesTheModelByteWithAZeroHighByte) {
  // Starting from -1 sets all bits, so 252 can only appear if the high byte is cleared. A model
  // byte of 0xFF must likewise give 255, not -1.
  Integer model = -1;
  MACHINE(model);
  EXPECT_EQ(model, 252);
  for (std::uint8_t byte : {std::uint8_t{0x00}, std::uint8_t{0xF8}, std::uint8_t{0xFF}}) {
    pc.setModelByte(byte);
    MACHINE(model);
    EXPECT_EQ(model, byte);
  }
}

TEST_F(MachineRoutinesTest, ReadpAsksThePortBelowThePrinterNumber) {
  pc.printers().setStatus(0, 0xD0);
  pc.printers().setStatus(1, 0x28);
  pc.printers().setStatus(2, 0xFF);
  struct Row {
    Integer printer;
    Integer status;
  };
  const Row rows[] = {{1, 0xD0}, {2, 0x28}, {3, 0xFF}};
  for (const auto& row : rows) {
    // READP overwrites its argument, so each row's number is copied first.
    Integer printer = row.printer;
    READP(printer);
    EXPECT_EQ(printer, row.status) << row.printer;  // never negative: 0xFF is 255
  }
  EXPECT_EQ(pc.printers().statusCount(0), 1u);
  EXPECT_EQ(pc.printers().statusCount(1), 1u);
  EXPECT_EQ(pc.printers().statusCount(2), 1u);
  EXPECT_EQ(pc.printers().initializeCount(0), 0u);
}

TEST_F(MachineRoutinesTest, ReadpPassesAnyNumberOn) {
  for (Integer number : {Integer{0}, Integer{4}, Integer{-5}, Integer{-32768}, Integer{32767}}) {
    Integer printer = number;
    READP(printer);
    EXPECT_EQ(printer, kPrinterAbsent) << number;
  }
  // READP does no range check: all five numbers reach the service, which counts them as unknown
  // ports.
  EXPECT_EQ(pc.printers().unknownPortCount(), 5u);
}

TEST_F(MachineRoutinesTest, ResetpInitialisesPortsOneToThree) {
  pc.printers().setStatus(0, 0x90);
  pc.printers().setStatus(2, 0x18);
  Integer printer = 1;
  RESETP(printer);
  EXPECT_EQ(printer, 0x90);
  EXPECT_EQ(pc.printers().initializeCount(0), 1u);
  printer = 3;
  RESETP(printer);
  EXPECT_EQ(printer, 0x18);
  EXPECT_EQ(pc.printers().initializeCount(2), 1u);
  // The returned status comes from the initialisation itself, with no separate status request.
  EXPECT_EQ(pc.printers().statusCount(0), 0u);
}

// Unlike READP, RESETP checks the number first and answers -1 itself.
TEST_F(MachineRoutinesTest, ResetpRefusesOtherNumbersWithoutAServiceCall) {
  for (Integer number : {Integer{0}, Integer{4}, Integer{-5}, Integer{-32768}, Integer{32767}}) {
    Integer printer = number;
    RESETP(printer);
    EXPECT_EQ(printer, -1) << number;
  }
  EXPECT_EQ(pc.printers().unknownPortCount(), 0u);
  for (std::uint16_t port = 0; port < Printers::kPorts; ++port) EXPECT_EQ(pc.printers().initializeCount(port), 0u);
}

}  // namespace
}  // namespace fieldbox
