// Where a password sits in a server's location, as libpq reads it (and as a mistyped location may
// be read instead):
//   postgresql://user:password@host:port/db?key=value&password=…   (user information, parameters)
//   host=… password=secret sslpassword='it\'s'                     (libpq's keyword form)
// Either part may be percent-encoded (the URI) or quoted and escaped (the keyword form); libpq's
// messages quote what it could not read as written, so both the written and the decoded text count.
#include "history/ShownLocation.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace velluma::history {

namespace {

constexpr std::string_view kMask = "***";
constexpr std::string_view kSpaces = " \t\n\r\f\v";

// The location cut into what may be shown and the passwords it carries.
struct Dissected {
  std::string shown;
  std::vector<std::string> passwords;  // as written and as libpq decodes them
  std::vector<std::string> fragments;  // pieces of a password that libpq may quote on their own
};

bool IsPasswordKeyword(std::string_view keyword) {
  return keyword == "password" || keyword == "sslpassword";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded; a '%' without two hex digits stays as written.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

void AddPassword(Dissected& parts, std::string_view written, std::string decoded) {
  if (written.empty()) return;
  parts.passwords.emplace_back(written);
  if (decoded != written) parts.passwords.push_back(std::move(decoded));
}

// A password in a URI's user information. One holding an '@' or a '/' that was not
// percent-encoded is cut there by libpq, which then quotes the pieces as a host name or a port.
void AddUriPassword(Dissected& parts, std::string_view password) {
  AddPassword(parts, password, PercentDecoded(password));
  if (password.find_first_of("@/") == std::string_view::npos) return;
  for (std::size_t start = 0; start <= password.size();) {
    const std::size_t end = std::min(password.find_first_of("@/", start), password.size());
    if (end > start) parts.fragments.emplace_back(password.substr(start, end - start));
    start = end + 1;
  }
}

// The query's parameters without the password ones (whose names may be percent-encoded too).
std::string ShownQuery(std::string_view query, Dissected& parts) {
  std::string shown;
  bool first = true;
  for (std::size_t start = 0; start <= query.size();) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    const std::string_view parameter = query.substr(start, end - start);
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        IsPasswordKeyword(PercentDecoded(parameter.substr(0, equals)))) {
      const std::string_view value = parameter.substr(equals + 1);
      AddPassword(parts, value, PercentDecoded(value));
    } else {
      if (!first) shown += '&';
      shown += parameter;
      first = false;
    }
    start = end + 1;
  }
  return shown;
}

// "scheme://…": the user information is what comes before an '@'. libpq takes the first '@' (or a
// '/' before it ends the host part); a password with an '@' of its own would then show its tail,
// so here the last '@' before the query ends it.
void DissectUri(std::string_view location, std::size_t authority, Dissected& parts) {
  constexpr std::size_t kNpos = std::string_view::npos;
  const std::string_view rest = location.substr(authority);
  const std::size_t libpqEnd = rest.find_first_of("@/");
  const std::size_t query = rest.find('?', libpqEnd == kNpos ? 0 : libpqEnd);
  const std::size_t lastAt = rest.substr(0, query).rfind('@');
  parts.shown = location.substr(0, authority);
  std::size_t host = 0;
  if (lastAt != kNpos) {
    const std::string_view userInformation = rest.substr(0, lastAt);
    const std::size_t colon = userInformation.find(':');
    parts.shown += userInformation.substr(0, colon);
    parts.shown += '@';
    if (colon != kNpos) AddUriPassword(parts, userInformation.substr(colon + 1));
    host = lastAt + 1;
  }
  parts.shown += rest.substr(host, query == kNpos ? kNpos : query - host);
  if (query == kNpos) return;
  parts.shown += '?';
  parts.shown += ShownQuery(rest.substr(query + 1), parts);
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_not_of(kSpaces, at);
  return end == std::string_view::npos ? text.size() : end;
}

// A value of the keyword form from `at`, as libpq reads it: a word up to a space, or '…' quoted;
// a backslash keeps the character after it.
struct KeywordValue {
  std::size_t end = 0;       // after the value and its closing quote
  std::string_view written;  // between the quotes
  std::string decoded;
};

KeywordValue ReadValue(std::string_view text, std::size_t at) {
  KeywordValue value;
  const bool quoted = at < text.size() && text[at] == '\'';
  const std::size_t start = quoted ? at + 1 : at;
  std::size_t i = start;
  for (; i < text.size(); ++i) {
    if (quoted ? text[i] == '\'' : kSpaces.find(text[i]) != std::string_view::npos) break;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value.decoded += text[i];
  }
  value.written = text.substr(start, i - start);
  value.end = quoted && i < text.size() ? i + 1 : i;
  return value;
}

// "keyword = value …": each password entry goes, with the spaces after it.
void DissectKeywords(std::string_view location, Dissected& parts) {
  std::size_t copied = 0;
  bool removedLast = false;
  for (std::size_t at = SkipSpaces(location, 0); at < location.size();
       at = SkipSpaces(location, at)) {
    const std::size_t start = at;
    const std::size_t keywordEnd =
        std::min(location.find_first_of(" \t\n\r\f\v=", start), location.size());
    const std::size_t equals = SkipSpaces(location, keywordEnd);
    if (equals >= location.size() ||
        location[equals] != '=') {  // not an entry: on to the next word
      at = std::max(keywordEnd, start + 1);
      continue;
    }
    const KeywordValue value = ReadValue(location, SkipSpaces(location, equals + 1));
    at = value.end;
    removedLast = false;
    if (!IsPasswordKeyword(location.substr(start, keywordEnd - start))) continue;
    AddPassword(parts, value.written, value.decoded);
    parts.shown += location.substr(copied, start - copied);
    copied = SkipSpaces(location, value.end);
    removedLast = true;
  }
  parts.shown += location.substr(copied);
  if (removedLast) parts.shown.erase(parts.shown.find_last_not_of(kSpaces) + 1);
}

// Where a URI's authority begins ("postgresql://" and the like), or npos for the keyword form.
std::size_t AuthorityStart(std::string_view location) {
  const std::size_t scheme = location.find("://");
  if (scheme == std::string_view::npos || scheme == 0 ||
      !std::isalpha(static_cast<unsigned char>(location[0])))
    return std::string_view::npos;
  const bool schemeCharacters = std::all_of(
      location.begin(), location.begin() + scheme,
      [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
  return schemeCharacters ? scheme + 3 : std::string_view::npos;
}

Dissected Dissect(std::string_view location) {
  Dissected parts;
  if (const std::size_t authority = AuthorityStart(location); authority != std::string_view::npos)
    DissectUri(location, authority, parts);
  else
    DissectKeywords(location, parts);
  return parts;
}

bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// `text` with each `what` replaced by `with`; with `tokensOnly`, only where no letter or digit
// adjoins it (a short piece of a password inside a longer word is not that piece).
std::string Replaced(std::string text, std::string_view what, std::string_view with,
                     bool tokensOnly) {
  if (what.empty()) return text;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    const std::size_t end = at + what.size();
    const bool adjoined = (at > 0 && IsWordCharacter(text[at - 1])) ||
                          (end < text.size() && IsWordCharacter(text[end]));
    if (tokensOnly && adjoined) {
      ++at;
      continue;
    }
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

}  // namespace

std::string ShownLocation(std::string_view location) {
  return WithoutPasswords(location, location);
}

std::string WithoutPasswords(std::string_view text, std::string_view location) {
  Dissected parts = Dissect(location);
  std::string shown = Replaced(std::string(text), location, parts.shown, false);
  // The longest first: a password that holds another is masked whole.
  const auto longestFirst = [](const std::string& a, const std::string& b) {
    return a.size() > b.size();
  };
  std::sort(parts.passwords.begin(), parts.passwords.end(), longestFirst);
  std::sort(parts.fragments.begin(), parts.fragments.end(), longestFirst);
  for (const std::string& password : parts.passwords)
    shown = Replaced(shown, password, kMask, false);
  for (const std::string& fragment : parts.fragments)
    shown = Replaced(shown, fragment, kMask, true);
  return shown;
}

}  // namespace velluma::history
