// The screen of an instance as its messages draw it, so that a page that
// joins gets the screen as it stands at once, from fieldbox-serve, without
// asking the program: the hello (font, palette), the geometry, every
// cell's look and whether the page's pointer is hidden.
#ifndef FIELDBOX_APPS_SERVE_SHADOW_HPP
#define FIELDBOX_APPS_SERVE_SHADOW_HPP

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "web/protocol.hpp"

namespace serve {

using fieldbox::web::Message;

class Shadow {
 public:
  // A message from the instance: hello, geometry, cells and pointer change
  // the screen, the others nothing. A cells message is read as far as it
  // is whole.
  void apply(std::span<const std::uint8_t> message);
  // The hello and the geometry have come: a page can be shown the screen.
  bool ready() const { return !hello_.empty() && !geometry_.empty(); }
  // What a page that knows nothing needs, its role in the hello.
  std::vector<Message> whole(fieldbox::web::Role role) const;

 private:
  struct Cell {
    std::array<std::uint8_t, 5> bytes{' ', 0x07, 0, 0, 0};
    std::uint8_t size = 3;
  };
  void cells(std::span<const std::uint8_t> message);

  Message hello_;
  Message geometry_;
  Message pointer_;
  std::vector<Cell> cells_;
};

}  // namespace serve

#endif  // FIELDBOX_APPS_SERVE_SHADOW_HPP
