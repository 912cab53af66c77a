// Folder listings under DOS names, and the listings kept between look-ups.
#include "emulated/dos_listing.hpp"

#include <algorithm>

namespace fieldbox::dosdisk {

namespace {

// Folders of fewer entries are read afresh each time: reading them costs
// about what showing them unchanged does.
constexpr std::size_t kWorthKeeping = 16;
// Bounds on the listings kept, past which all are let go.
constexpr std::size_t kMaxKeptFolders = 1024;
constexpr std::size_t kMaxKeptNames = std::size_t{1} << 18;

}  // namespace

Listing::Listing(doshost::FolderNames read) : host(std::move(read)) {
  std::vector<std::string_view> hostNames;
  hostNames.reserve(host.items.size());
  for (const auto& item : host.items) hostNames.push_back(host.name(item));
  names.resize(host.items.size());
  dosnames::assignNames(hostNames, names);
  std::vector<std::pair<std::uint64_t, std::uint32_t>> places;
  places.reserve(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty()) places.emplace_back(dosnames::leadingBytes(names[i].view()), i);
    holdsFolders = holdsFolders || host.items[i].directory;
  }
  std::sort(places.begin(), places.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return names[a.second].view() < names[b.second].view();
  });
  byName.reserve(places.size());
  for (const auto& place : places) byName.push_back(place.second);
}

const doshost::FolderNames::Item* Listing::find(std::string_view dosName) const {
  const auto at = std::lower_bound(byName.begin(), byName.end(), dosName,
                                   [&](std::uint32_t i, std::string_view wanted) { return names[i].view() < wanted; });
  if (at == byName.end() || names[*at].view() != dosName) return nullptr;
  return &host.items[*at];
}

std::shared_ptr<const Listing> ListingCache::get(doshost::HostFiles& files, const doshost::Folder& folder,
                                                 const doshost::FolderStat& stat, doshost::Instant taken) {
  const doshost::FolderVersion& version = stat.version;
  const std::pair key{version.device, version.inode};
  const bool known = stat.refusal == doshost::Refusal::none;
  if (known) {
    const auto found = kept_.find(key);
    if (found != kept_.end()) {
      if (found->second.version == version && !(taken < found->second.taken)) return found->second.listing;
      names_ -= found->second.listing->host.items.size();
      kept_.erase(found);
    }
  }
  auto fresh = std::make_shared<const Listing>(files.readNames(folder));
  const std::size_t count = fresh->host.items.size();
  if (known && fresh->host.complete && count >= kWorthKeeping && count <= kMaxKeptNames &&
      doshost::settled(version, taken) && files.stampsChanges(folder)) {
    if (kept_.size() >= kMaxKeptFolders || names_ + count > kMaxKeptNames) {
      kept_.clear();
      names_ = 0;
    }
    kept_.insert_or_assign(key, Kept{version, taken, fresh});
    names_ += count;
  }
  return fresh;
}

}  // namespace fieldbox::dosdisk
