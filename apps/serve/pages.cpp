// fieldbox-serve's own pages.
#include "serve/pages.hpp"

namespace serve {
namespace {

// Builds whole HTML pages as strings and keeps no state between calls. Each page begins with
// head(), which escapes the title itself and leaves the head element open, so that a caller can
// still add to it, as programPage does with its script. Callers therefore hand head() raw text and
// write the closing head tag and all that follows. Names and notices that go into a body pass
// through escapeHtml first.
std::string head(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"referrer\" content=\"same-origin\">\n<title>" +
         escapeHtml(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/page.css\">\n<link rel=\"stylesheet\" href=\"/serve.css\">\n";
}

const char* const kSignOut =
    "<form method=\"post\" action=\"/signout\"><button type=\"submit\">Sign out</button></form>";

}  // namespace

const char* const kStyle =
    "a { color: #5ff; }\n"
    "form { margin: 0; }\n"
    "#signin p, h1, #notice { margin: 6px 0; }\n"
    "h1 { font-size: 16px; color: #fff; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { padding: 2px 10px; text-align: left; border-bottom: 1px solid #333; }\n";

// Works byte by byte, which leaves UTF-8 whole: the bytes of a multibyte character are all 0x80 or
// above and match no case. Both kinds of quote are replaced, so the result also fits inside a
// quoted attribute. Escape a text once only: a second pass turns "&lt;" into "&amp;lt;".
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string signInPage(std::string_view notice) {
  std::string page =
      head("Sign in · fieldbox") + "</head>\n<body>\n<form id=\"signin\" method=\"post\" action=\"/signin\">\n";
  page += "<p><label>Name <input name=\"user\" autocomplete=\"username\" required autofocus></label></p>\n";
  page +=
      "<p><label>Password <input name=\"password\" type=\"password\" autocomplete=\"current-password\" "
      "required></label></p>\n";
  page += "<p><button type=\"submit\">Sign in</button></p>\n";
  if (!notice.empty()) page += "<p id=\"notice\" role=\"alert\">" + escapeHtml(notice) + "</p>\n";
  return page + "</form>\n</body>\n</html>\n";
}

// The title goes to head() raw, since escaping it here too would show entities to the reader. The
// bar's div, opened along with the canvas, is closed only in the return, so whatever is added
// between lands in the bar. Instance 7 gives the base "/i/7/".
std::string programPage(std::string_view person, std::string_view program, const ProgramPageLinks& links) {
  const std::string base = "/i/" + std::to_string(links.instance) + "/";
  std::string page = head(std::string(program) + " · " + std::string(person) + " · fieldbox");
  page += "<script src=\"/page.js\" defer></script>\n</head>\n<body>\n";
  page +=
      "<canvas id=\"screen\" width=\"720\" height=\"400\" tabindex=\"0\" aria-label=\"The program's "
      "screen\"></canvas>\n<div id=\"bar\"><span id=\"status\" role=\"status\">Connecting&hellip;</span>\n";
  page +=
      "<button id=\"shot\" type=\"button\" title=\"A PNG of the screen as the program draws it\">Screenshot</button>\n";
  if (!links.watching) page += "<a id=\"take\" href=\"" + base + "take/\">Take over</a>\n";
  if (links.another) {
    page += "<form method=\"post\" action=\"/new\"><button type=\"submit\">Another</button></form>\n";
  }
  if (links.admin) page += "<a id=\"list\" href=\"/admin\">Instances</a>\n";
  page += "<span>" + escapeHtml(person) + "</span>\n";
  return page + kSignOut + "</div>\n</body>\n</html>\n";
}

// The title is used twice: raw for head(), which escapes it, and escaped here for the heading.
std::string noticePage(std::string_view title, std::string_view text, bool signOut) {
  std::string page = head(std::string(title) + " · fieldbox") + "</head>\n<body>\n<h1>" + escapeHtml(title) +
                     "</h1>\n<p id=\"notice\" role=\"alert\">" + escapeHtml(text) + "</p>\n";
  if (signOut) page += kSignOut;
  return page + "\n</body>\n</html>\n";
}

// Rows appear in the order given; with no rows the table still has its header line.
std::string listPage(const std::vector<InstanceRow>& rows) {
  std::string page = head("Instances · fieldbox") + "</head>\n<body>\n<table id=\"instances\">\n";
  page += "<tr><th>Who</th><th>Program</th><th>Started</th><th>Idle</th><th>Watchers</th><th></th></tr>\n";
  for (const InstanceRow& row : rows) {
    page += "<tr><td>" + escapeHtml(row.person) + "</td><td>" + escapeHtml(row.program) + "</td><td>" +
            escapeHtml(row.started) + "</td><td>" + escapeHtml(row.idle) + "</td><td>" + std::to_string(row.watchers) +
            "</td><td><a href=\"/i/" + std::to_string(row.id) + "/watch/\">Watch</a></td></tr>\n";
  }
  return page + "</table>\n" + kSignOut + "\n</body>\n</html>\n";
}

}  // namespace serve
