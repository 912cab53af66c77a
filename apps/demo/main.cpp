// The demo: calls the routines of the library and prints what they return.
#include <cstdio>
#include <string>

#include "fieldbox/fieldbox.hpp"

int main() {
  std::printf("%.80s\n", fieldbox::STR);
  return 0;
}
