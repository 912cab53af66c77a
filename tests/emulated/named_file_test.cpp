// The files the environment names, read whole and bounded, never blocking:
// a device refused, a FIFO with no writer empty at once, one whose writer
// falls silent given up, a file past the bound refused.
#include "emulated/named_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/scratch_folder.hpp"

namespace fieldbox::detail {
namespace {

using namespace std::chrono_literals;

struct Read {
  bool read = false;
  std::string text;
  std::string error;
};

Read readIt(const std::string& path, std::size_t limit = 1 << 20, std::chrono::milliseconds silence = 200ms) {
  Read r;
  r.read = readNamedFile(path, limit, r.text, r.error, silence);
  return r;
}

TEST(NamedFile, FilesAreReadWholeAndEverythingElseIsRefused) {
  const test::ScratchFolder scratch;
  std::ofstream(scratch.file("script.txt")) << "text hello\n";
  std::ofstream(scratch.file("big.txt")) << std::string(5000, 'x');
  struct Row {
    std::string path;
    bool read;
    std::string textOrError;
  };
  const Row rows[] = {
      {scratch.file("script.txt"), true, "text hello\n"},
      {scratch.file("big.txt"), false, "is larger than 4096 bytes"},
      {"/dev/zero", false, "is a device, not a file"},
      {"/dev/null", false, "is a device, not a file"},
      {scratch.path(), false, "is a folder, not a file"},
      {scratch.file("nothere"), false, "cannot be opened (No such file or directory)"},
  };
  for (const Row& row : rows) {
    const Read r = readIt(row.path, 4096);
    EXPECT_EQ(r.read, row.read) << row.path;
    EXPECT_EQ(r.read ? r.text : r.error, row.textOrError) << row.path;
  }
}

// A FIFO with no writer would block an open for reading until one came.
TEST(NamedFile, AFifoNeverBlocks) {
  const test::ScratchFolder scratch;
  const std::string fifo = scratch.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const auto started = std::chrono::steady_clock::now();
  Read r = readIt(fifo);
  EXPECT_TRUE(r.read) << r.error;
  EXPECT_EQ(r.text, "") << "no writer: nothing to read";
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

  // A writer that sends its text and closes: the text, as from a file.
  std::thread writer([&fifo] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    std::this_thread::sleep_for(50ms);
    (void)::write(fd, "key Enter\n", 10);
    ::close(fd);
  });
  // The writer's open waits for a reader; this one reads until it closes.
  for (int tries = 0; tries < 100 && r.text.empty(); ++tries) {
    r = readIt(fifo);
    if (r.text.empty()) std::this_thread::sleep_for(10ms);
  }
  writer.join();
  EXPECT_EQ(r.text, "key Enter\n");

  // A writer that keeps the pipe open and sends nothing is given up.
  const int keep = ::open(fifo.c_str(), O_RDWR);
  r = readIt(fifo, 1 << 20, 100ms);
  ::close(keep);
  EXPECT_FALSE(r.read);
  EXPECT_NE(r.error.find("sent nothing"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace fieldbox::detail
