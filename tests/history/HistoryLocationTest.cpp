// Where the history is kept: the operator's choice, else the data folder the XDG rules name; a
// server's URI opens a server and never a file, and its password never reaches a message.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "history/HistoryError.h"
#include "history/OpenHistory.h"
#include "history/PostgresConnection.h"
#include "tests/support/Environment.h"

namespace velluma::history {
namespace {

struct LocationCase {
  const char* why;
  const char* velluma;  // nullptr: unset
  const char* xdg;
  std::string expected;
};

void Set(const char* name, const char* value) {
  if (value)
    test::SetEnvironment(name, value);
  else
    test::UnsetEnvironment(name);
}

TEST(HistoryLocationTest, TheOperatorsChoiceElseTheDataFolder) {
  const LocationCase cases[] = {
      {"the operator's choice first", "/srv/h.db", "/data", "/srv/h.db"},
      {"a server is a choice too", "postgresql://db/velluma", nullptr, "postgresql://db/velluma"},
      {"an empty choice is none", "", "/data", "/data/Quillem/Velluma/history.db"},
      {"the XDG data folder", nullptr, "/data", "/data/Quillem/Velluma/history.db"},
      {"a relative XDG folder is ignored", nullptr, "data",
       "/home/op/.local/share/Quillem/Velluma/history.db"},
      {"else the home's data folder", nullptr, nullptr,
       "/home/op/.local/share/Quillem/Velluma/history.db"},
  };
  const char* home = std::getenv("HOME");
  const std::optional<std::string> savedHome =
      home ? std::optional<std::string>(home) : std::nullopt;
  test::SetEnvironment("HOME", "/home/op");
  for (const LocationCase& row : cases) {
    SCOPED_TRACE(row.why);
    Set("VELLUMA_HISTORY", row.velluma);
    Set("XDG_DATA_HOME", row.xdg);
    EXPECT_EQ(DefaultHistoryLocation(), row.expected);
  }
  Set("VELLUMA_HISTORY", nullptr);
  Set("XDG_DATA_HOME", nullptr);
  Set("HOME", savedHome ? savedHome->c_str() : nullptr);
}

TEST(HistoryLocationTest, PasswordsAreLeftOutOfWhatMessagesShow) {
  const std::pair<std::string, std::string> cases[] = {
      {"postgresql://op:s3cret@db.lab:5432/velluma", "postgresql://op@db.lab:5432/velluma"},
      {"postgres://op:@db/velluma", "postgres://op@db/velluma"},
      {"postgresql://db/velluma?user=op&password=s3cret&sslmode=require",
       "postgresql://db/velluma?user=op&sslmode=require"},
      {"postgresql://db/velluma?password=s3cret", "postgresql://db/velluma?"},
      {"host=db password=s3cret dbname=velluma", "host=db dbname=velluma"},
      {"postgresql://op@db/velluma", "postgresql://op@db/velluma"},
  };
  for (const auto& [location, shown] : cases) EXPECT_EQ(WithoutPassword(location), shown);
}

// Nothing listens there: the message names the server without its password, on one line, and
// no file called "postgresql:" appears.
TEST(HistoryLocationTest, AServerThatCannotBeReachedIsNamedWithoutItsPassword) {
  for (const std::string scheme : {"postgresql", "postgres"}) {
    const std::string location = scheme + "://op:s3cret@/velluma?host=/nonexistent-velluma";
    try {
      OpenHistory(location);
      ADD_FAILURE() << location << " opened";
    } catch (const HistoryError& error) {
      const std::string message = error.what();
      EXPECT_EQ(
          message.rfind("history " + scheme + "://op@/velluma?host=/nonexistent-velluma: ", 0), 0u)
          << message;
      EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace velluma::history
