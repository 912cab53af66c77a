// A program's own platform that offers only the model byte: every other
// service answers as a PC without it, and the routines that use them come
// back as they do on such a machine, without touching memory they were not
// given and without looping.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fieldbox/fieldbox.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {
namespace {

class ModelByteOnly final : public Platform {
 public:
  std::uint8_t biosRomByte(std::uint16_t segment, std::uint16_t offset) override {
    return segment == kRomSegment && offset == kModelByteOffset ? 0xFE : 0;
  }
};

class BarePlatformTest : public ::testing::Test {
 protected:
  BarePlatformTest() {
    setPlatform(bare);
    reloadLibrary();
  }
  ~BarePlatformTest() override {
    restoreDefaultPlatform();
    reloadLibrary();
  }

  ModelByteOnly bare;
};

TEST_F(BarePlatformTest, TheOneServiceItHasAnswers) {
  Integer model = 0;
  MACHINE(model);
  EXPECT_EQ(model, 0xFE);
}

TEST_F(BarePlatformTest, TheMouseIsNotThereAndTheDiskListingsFindNoDos) {
  Integer status = 0;
  TVKMOUSE(status);
  EXPECT_EQ(status, 0);  // no driver: no buttons

  Variable element = Variable::spaces(64);
  const std::array<String, 1> directories{element.span()};
  Integer count = 1;
  Integer dirStatus = 0x005F;
  ALLDIRS(directories, count, std::string("C"), dirStatus);
  EXPECT_EQ(dirStatus, -1);
  EXPECT_TRUE(element.guardsIntact());

  Variable name = Variable::spaces(12);
  const std::array<String, 1> names{name.span()};
  Integer fileCount = 1;
  Integer fileStatus = 0;
  ALLFILES(std::string("*.*"), 0, names, fileCount, fileStatus);
  EXPECT_EQ(fileStatus, -1);
  EXPECT_TRUE(name.guardsIntact());
}

TEST_F(BarePlatformTest, ScreenRoutinesWriteNothingWithoutScreenMemory) {
  const std::string boxChars = "+-+| |+-+";
  BOX(3, 10, boxChars, 0x07, 0);
  Variable date = Variable::spaces(40);
  Integer length = 0;
  DATESTR(date.span(), length, 0);
  EXPECT_TRUE(date.guardsIntact());
}

}  // namespace
}  // namespace fieldbox::test
