// Folder listings under DOS names, and the listings kept between look-ups.
#include "emulated/dos_listing.hpp"

#include <algorithm>

namespace fieldbox::detail::dosdisk {

namespace {

// Folders of fewer entries are read afresh each time: reading them costs
// about what showing them unchanged does.
constexpr std::size_t kWorthKeeping = 16;
// Bounds on the listings kept, past which all are let go.
constexpr std::size_t kMaxKeptFolders = 1024;
// 262144 names, summed over all the listings kept rather than counted for each folder.
constexpr std::size_t kMaxKeptNames = std::size_t{1} << 18;

}  // namespace

Listing::Listing(const detail::doshost::FolderNames& read) : complete(read.complete) {
  std::vector<std::string_view> hostNames;
  hostNames.reserve(read.items.size());
  for (const auto& item : read.items) hostNames.push_back(read.name(item));
  std::vector<detail::dosnames::ShortName> names(read.items.size());
  const std::vector<std::uint32_t> order = detail::dosnames::assignNames(hostNames, names);
  entries.reserve(order.size());
  hostText.reserve(read.text.size());
  // Items that got no name are missing from order, so entries may be fewer than the items read.
  for (const std::uint32_t i : order) {
    const auto& item = read.items[i];
    // The offset is taken before the name is appended: after a first name of 5 bytes and its zero,
    // the second starts at 6.
    entries.push_back({names[i], item.directory, item.length, static_cast<std::uint32_t>(hostText.size())});
    hostText.append(read.name(item));
    hostText.push_back('\0');
    holdsFolders = holdsFolders || item.directory;
  }
}

const Listing::Entry* Listing::find(std::string_view dosName) const {
  const auto at =
      std::lower_bound(entries.begin(), entries.end(), dosName,
                       [](const Entry& entry, std::string_view wanted) { return entry.name.view() < wanted; });
  // lower_bound gives the first name not below the wanted one, which may be a different name. Case
  // counts, so dosName must be in capitals.
  if (at == entries.end() || at->name.view() != dosName) return nullptr;
  return &*at;
}

std::shared_ptr<const Listing> ListingCache::get(detail::doshost::HostFiles& files,
                                                 const detail::doshost::Folder& folder,
                                                 const detail::doshost::FolderStat& stat,
                                                 detail::doshost::Instant taken) {
  const detail::doshost::FolderVersion& version = stat.version;
  const std::pair key{version.device, version.inode};
  const bool known = stat.refusal == detail::doshost::Refusal::none;
  if (known) {
    const auto found = kept_.find(key);
    if (found != kept_.end()) {
      // A moment earlier than the kept one means the clock went back, so the listing is dropped
      // even if the versions agree.
      if (found->second.version == version && !(taken < found->second.taken)) return found->second.listing;
      names_ -= found->second.listing->entries.size();
      kept_.erase(found);
    }
  }
  // Read after the stat: a change in between leaves the older version beside the newer names, and
  // the next stat then differs and forces another read.
  auto fresh = std::make_shared<const Listing>(files.readNames(folder));
  const std::size_t count = fresh->entries.size();
  if (known && fresh->complete && count >= kWorthKeeping && count <= kMaxKeptNames &&
      detail::doshost::settled(version, taken) && files.stampsChanges(folder)) {
    // The count limit above lets one listing always fit once the map is cleared. Callers still
    // holding a dropped listing keep it alive through their shared_ptr.
    if (kept_.size() >= kMaxKeptFolders || names_ + count > kMaxKeptNames) {
      kept_.clear();
      names_ = 0;
    }
    // An older listing under this key was erased above, so adding count keeps names_ equal to the
    // sum over kept_.
    kept_.insert_or_assign(key, Kept{version, taken, fresh});
    names_ += count;
  }
  return fresh;
}

}  // namespace fieldbox::detail::dosdisk
