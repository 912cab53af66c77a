// A host folder's entries under their DOS names, and the listings of wide
// folders kept between look-ups while the folder is shown to be unchanged.
#ifndef FIELDBOX_SRC_EMULATED_DOS_LISTING_HPP
#define FIELDBOX_SRC_EMULATED_DOS_LISTING_HPP

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulated/dos_host.hpp"
#include "emulated/dos_names.hpp"

namespace fieldbox::detail::dosdisk {

// The entries lie in DOS-name order, their host names back to back in the
// same order, so that a search over a wide folder reads both straight
// through. A host name left without a DOS name (its alias numbers ran out)
// is left out: DOS cannot show it.
struct Listing {
  struct Entry {
    detail::dosnames::ShortName name;
    bool directory = false;
    std::uint16_t hostLength = 0;
    std::uint32_t hostOffset = 0;
  };
  std::vector<Entry> entries;
  std::string hostText;   // each host name ended by a zero byte
  bool complete = false;  // false when the folder could not be read to its end
  bool holdsFolders = false;

  explicit Listing(const detail::doshost::FolderNames& read);

  std::string_view hostName(const Entry& entry) const { return {hostText.data() + entry.hostOffset, entry.hostLength}; }
  const char* terminated(const Entry& entry) const { return hostText.data() + entry.hostOffset; }
  // The entry of that DOS name; names are unique within a folder.
  const Entry* find(std::string_view dosName) const;
};

// A listing is kept under its folder's device and inode with the version
// the folder had just before it was read, and used again only while a
// fresh stat gives that very version. Kept are only folders on file
// systems that stamp changes from this machine's clock, whose last change
// was settled before the moment taken ahead of that stat: any change since
// must then carry a later change time, which no program can set. A clock
// set back since makes the listing useless.
class ListingCache {
 public:
  // The listing of the folder, whose stat was taken after the moment
  // taken; read through files unless one kept is shown to be current.
  std::shared_ptr<const Listing> get(detail::doshost::HostFiles& files, const detail::doshost::Folder& folder,
                                     const detail::doshost::FolderStat& stat, detail::doshost::Instant taken);

 private:
  struct Kept {
    detail::doshost::FolderVersion version;
    detail::doshost::Instant taken;
    std::shared_ptr<const Listing> listing;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, Kept> kept_;
  std::size_t names_ = 0;
};

}  // namespace fieldbox::detail::dosdisk

#endif  // FIELDBOX_SRC_EMULATED_DOS_LISTING_HPP
