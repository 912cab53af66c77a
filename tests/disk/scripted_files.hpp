// The host's own file functions as the DOS disk calls them, with a clock a
// test moves on, refusals and cut-short reads where a test asks for them,
// and a count of the folders read.
#ifndef FIELDBOX_TESTS_DISK_SCRIPTED_FILES_HPP
#define FIELDBOX_TESTS_DISK_SCRIPTED_FILES_HPP

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "emulated/dos_host.hpp"

namespace fieldbox::test {

class ScriptedFiles : public doshost::HostFiles {
 public:
  doshost::Opened openChild(const doshost::Folder& parent, const char* name) override {
    if (denied.count(name) != 0) return {doshost::Folder{}, doshost::Refusal::denied};
    return HostFiles::openChild(parent, name);
  }

  doshost::FolderNames readNames(const doshost::Folder& folder) override {
    struct stat info {};
    if (::fstat(folder.fd(), &info) == 0) ++readsOf[static_cast<std::uint64_t>(info.st_ino)];
    doshost::FolderNames names = HostFiles::readNames(folder);
    if (!cutShort) return names;
    // As readdir failing halfway through: the names before it, and no end.
    doshost::FolderNames half;
    for (std::size_t i = 0; i < names.items.size() / 2; ++i) {
      half.add(names.name(names.items[i]), names.items[i].directory);
    }
    return half;
  }

  doshost::Looked stat(const doshost::Folder& folder, const char* name) override {
    if (denied.count(name) != 0) return {doshost::Details{}, doshost::Refusal::denied};
    return HostFiles::stat(folder, name);
  }

  doshost::Instant now() override {
    doshost::Instant t = HostFiles::now();
    t.seconds += secondsAhead;
    return t;
  }

  // How often the folder of that host path was read.
  std::size_t reads(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    const auto found = readsOf.find(static_cast<std::uint64_t>(info.st_ino));
    return found == readsOf.end() ? 0 : found->second;
  }

  std::int64_t secondsAhead = 0;
  std::set<std::string> denied;  // host names that openChild and stat refuse
  bool cutShort = false;
  std::map<std::uint64_t, std::size_t> readsOf;  // by inode
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_DISK_SCRIPTED_FILES_HPP
