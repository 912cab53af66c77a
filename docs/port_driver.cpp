// Runs one worked port of the porting guide with no terminal, on the keys of
// a script file (the example's own), and prints the screen the port left
// when it ends, for the test to read. A script that runs short is said on
// standard error by the library, and its waits end as Esc, so a port that
// waits for more never hangs the test.
//
// The port's own main is renamed portMain when it is compiled.
//   port_driver SCRIPT
#include <cstdio>
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/frontend.hpp"

#ifdef PORT_IS_C
extern "C" int portMain(void);
#else
int portMain();
#endif

namespace {

constexpr std::size_t kRows = 25;
constexpr std::size_t kColumns = 80;

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (argc != 2 || !fieldbox::frontend::choose(std::string("script:") + argv[1], error)) {
    (void)std::fprintf(stderr, "usage: port_driver SCRIPT %s\n", error.c_str());
    return 2;
  }
  const int status = portMain();
  (void)std::fflush(stdout);

  const auto memory = fieldbox::defaultPc().screenMemory(fieldbox::kColourSegment);
  for (std::size_t row = 0; row < kRows; ++row) {
    std::string line;
    for (std::size_t column = 0; column < kColumns; ++column) {
      line += static_cast<char>(memory[(row * kColumns + column) * 2]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%2zu|%s\n", row + 1, line.c_str());
  }
  std::printf("exit %d\n", status);
  return status;
}
