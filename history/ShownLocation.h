#pragma once

#include <string>
#include <string_view>

namespace velluma::history {

// A history's location as a message, a record or a log may show it: without the password it may
// carry, whatever the form ("postgresql://user:password@host/db", "…?password=…", libpq's
// "host=… password='…'"), percent-encoded or not, and with the password masked ("***") wherever
// else it appears. A file's path is shown as it is.
std::string ShownLocation(std::string_view location);

// `text` made from `location` (the database library's message, which may quote the location whole
// or a piece of it) as it may be shown: the location as ShownLocation shows it, and every password
// the location carries masked wherever else it appears.
std::string WithoutPasswords(std::string_view text, std::string_view location);

}  // namespace velluma::history
