// The shadow screen.
#include "serve/shadow.hpp"

#include <algorithm>

namespace serve {
namespace {

using fieldbox::web::ToPage;

// Keeps the last hello, geometry and pointer messages as they came and unpacks cells into a flat
// array, from which whole() writes a full set of messages for a new page. A geometry has to come
// before cells have any effect, because it sizes the array. kMaxRun is the most that the one-byte
// length of a run can hold.
constexpr std::size_t kMaxRun = 255;

}  // namespace

void Shadow::apply(std::span<const std::uint8_t> message) {
  if (message.empty()) return;
  switch (static_cast<ToPage>(message[0])) {
    case ToPage::hello:
      // whole() writes the role into byte 2, so a shorter hello must not be stored.
      if (message.size() >= 3) hello_.assign(message.begin(), message.end());
      break;
    case ToPage::geometry:
      if (message.size() != 5) return;
      geometry_.assign(message.begin(), message.end());
      // Sizes of 80 and 25 give 2000 blank cells; what was drawn before is gone.
      cells_.assign(message[4] == 1 ? std::size_t{message[1]} * message[2] : 0, Cell{});
      break;
    case ToPage::cells: cells(message); break;
    case ToPage::pointer:
      if (message.size() == 2) pointer_.assign(message.begin(), message.end());
      break;
    default: break;
  }
}

void Shadow::cells(std::span<const std::uint8_t> message) {
  std::size_t at = 1;
  while (at + 3 <= message.size()) {
    // Low byte first: 0xD0, 0x07 is 2000.
    std::size_t index = message[at] | std::size_t{message[at + 1]} << 8;
    std::size_t run = message[at + 2];
    at += 3;
    for (; run > 0 && at + 3 <= message.size(); --run, ++index) {
      Cell cell;
      cell.size = (message[at + 2] & fieldbox::web::kCellCursor) != 0 ? 5 : 3;
      if (at + cell.size > message.size()) return;
      std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(at), cell.size, cell.bytes.begin());
      at += cell.size;
      // A cell outside the screen is dropped only after its bytes are passed over, so those after
      // it are still read from the right place.
      if (index < cells_.size()) cells_[index] = cell;
    }
  }
}

std::vector<Message> Shadow::whole(fieldbox::web::Role role) const {
  std::vector<Message> out;
  if (!ready()) return out;
  out.push_back(hello_);
  out.back()[2] = static_cast<std::uint8_t>(role);
  out.push_back(geometry_);
  if (!cells_.empty()) {
    Message cells{static_cast<std::uint8_t>(ToPage::cells)};
    // 2000 cells become seven runs of 255 and one of 215.
    for (std::size_t start = 0; start < cells_.size(); start += kMaxRun) {
      const std::size_t run = std::min(kMaxRun, cells_.size() - start);
      cells.push_back(static_cast<std::uint8_t>(start & 0xFF));
      cells.push_back(static_cast<std::uint8_t>(start >> 8));
      cells.push_back(static_cast<std::uint8_t>(run));
      for (std::size_t i = start; i < start + run; ++i) {
        cells.insert(cells.end(), cells_[i].bytes.begin(), cells_[i].bytes.begin() + cells_[i].size);
      }
    }
    out.push_back(std::move(cells));
  }
  if (!pointer_.empty()) out.push_back(pointer_);
  return out;
}

}  // namespace serve
