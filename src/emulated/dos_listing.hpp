// A host folder's entries under their DOS names, and the listings of wide
// folders kept between look-ups while the folder is shown to be unchanged.
#ifndef FIELDBOX_SRC_EMULATED_DOS_LISTING_HPP
#define FIELDBOX_SRC_EMULATED_DOS_LISTING_HPP

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "emulated/dos_host.hpp"
#include "emulated/dos_names.hpp"

namespace fieldbox::dosdisk {

struct Listing {
  doshost::FolderNames host;
  std::vector<dosnames::ShortName> names;  // one for each of host.items
  std::vector<std::uint32_t> byName;       // the items that have a DOS name, in its order
  bool holdsFolders = false;

  explicit Listing(doshost::FolderNames read);

  // The item of that DOS name; names are unique within a folder.
  const doshost::FolderNames::Item* find(std::string_view dosName) const;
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
  std::shared_ptr<const Listing> get(doshost::HostFiles& files, const doshost::Folder& folder,
                                     const doshost::FolderStat& stat, doshost::Instant taken);

 private:
  struct Kept {
    doshost::FolderVersion version;
    doshost::Instant taken;
    std::shared_ptr<const Listing> listing;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, Kept> kept_;
  std::size_t names_ = 0;
};

}  // namespace fieldbox::dosdisk

#endif  // FIELDBOX_SRC_EMULATED_DOS_LISTING_HPP
