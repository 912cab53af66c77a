// The web front end as one of the default machine's front ends. Kept apart
// from the other front ends so that a build without it (no Boost headers)
// has the same choice, which then says so.
#ifndef FIELDBOX_SRC_FRONTEND_WEB_CHOICE_HPP
#define FIELDBOX_SRC_FRONTEND_WEB_CHOICE_HPP

#include <memory>
#include <string>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"

namespace fieldbox::frontend {

// The page, to be served on where ("PORT", "ADDRESS:PORT", "[IPV6]:PORT",
// or empty for a free loopback port) with the options of FIELDBOX_WEB
// (words it does not know are told on stderr), not started yet; or null
// with the reason in error (where is no address, or a build without it).
std::unique_ptr<FrontEnd> makeWeb(const std::string& where, std::string& error);

// The speaker as the pages of a host makeWeb gave play it; the host must
// outlive it.
std::unique_ptr<AudioSink> webSound(FrontEnd& web);

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_WEB_CHOICE_HPP
