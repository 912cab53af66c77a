// The host's own file functions as the DOS disk calls them, with a clock a
// test moves on, refusals and cut-short reads where a test asks for them,
// and a count of the folders read. It stands in for a host where this
// process is not the superuser, who may read and enter every folder.
#ifndef FIELDBOX_TESTS_DISK_SCRIPTED_FILES_HPP
#define FIELDBOX_TESTS_DISK_SCRIPTED_FILES_HPP

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "emulated/dos_host.hpp"

namespace fieldbox::test {

class ScriptedFiles : public detail::doshost::HostFiles {
 public:
  detail::doshost::Opened openChild(const detail::doshost::Folder& parent, const char* name) override {
    if (unreadable.count(name) != 0) return {detail::doshost::Folder{}, detail::doshost::Refusal::denied};
    return HostFiles::openChild(parent, name);
  }

  detail::doshost::FolderNames readNames(const detail::doshost::Folder& folder) override {
    ++readsOf[inodeOf(folder)];
    detail::doshost::FolderNames names = HostFiles::readNames(folder);
    if (cutShort.count(inodeOf(folder)) == 0) return names;
    // As readdir failing halfway through: the names before it, and no end.
    detail::doshost::FolderNames half;
    for (std::size_t i = 0; i < names.items.size() / 2; ++i) {
      half.add(names.name(names.items[i]), names.items[i].directory);
    }
    return half;
  }

  detail::doshost::Looked stat(const detail::doshost::Folder& folder, const char* name) override {
    if (unsearchable.count(inodeOf(folder)) != 0) return {detail::doshost::Details{}, detail::doshost::Refusal::denied};
    return HostFiles::stat(folder, name);
  }

  detail::doshost::FolderStat statFolder(const detail::doshost::Folder& folder) override {
    detail::doshost::FolderStat stat = HostFiles::statFolder(folder);
    if (unsearchable.count(inodeOf(folder)) != 0) stat.refusal = detail::doshost::Refusal::denied;
    return stat;
  }

  detail::doshost::Instant now() override {
    detail::doshost::Instant t = HostFiles::now();
    t.seconds += secondsAhead;
    return t;
  }

  // How often the folder of that host path was read.
  std::size_t reads(const std::string& path) const {
    const auto found = readsOf.find(inodeOf(path));
    return found == readsOf.end() ? 0 : found->second;
  }

  static std::uint64_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
  }

  std::int64_t secondsAhead = 0;
  std::set<std::uint64_t> cutShort;  // folders, by inode, read only in part
  // Folders this process may not read, by host name, and folders it may
  // read but not search (so not enter, nor look at what is in them), by
  // inode.
  std::set<std::string> unreadable;
  std::set<std::uint64_t> unsearchable;
  std::map<std::uint64_t, std::size_t> readsOf;  // by inode

 private:
  static std::uint64_t inodeOf(const detail::doshost::Folder& folder) {
    struct stat info {};
    return ::fstat(folder.fd(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
  }
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_DISK_SCRIPTED_FILES_HPP
