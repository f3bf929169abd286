// Where the history is kept: the operator's choice, else the operator's data folder (the XDG
// rules' on POSIX, the local application data on Windows); a server's URI opens a server and
// never a file, and its password never reaches a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "history/HistoryError.h"
#include "history/OpenHistory.h"
#include "history/ShownLocation.h"
#include "tests/support/Environment.h"

namespace velluma::history {
namespace {

struct LocationCase {
  const char* why;
  const char* velluma;     // nullptr: unset
  const char* dataFolder;  // the system's variable for it
  std::string expected;
};

void Set(const char* name, const char* value) {
  if (value)
    test::SetEnvironment(name, value);
  else
    test::UnsetEnvironment(name);
}

#ifdef _WIN32
constexpr const char* kDataFolderVariable = "LOCALAPPDATA";
const LocationCase kLocationCases[] = {
    {"the operator's choice first", "D:\\h.db", "C:\\L", "D:\\h.db"},
    {"a server is a choice too", "postgresql://db/velluma", nullptr, "postgresql://db/velluma"},
    {"else the local application data", nullptr, "C:\\Users\\op\\AppData\\Local",
     "C:\\Users\\op\\AppData\\Local\\Quillem\\Velluma\\history.db"},
};
#else
constexpr const char* kDataFolderVariable = "XDG_DATA_HOME";
const LocationCase kLocationCases[] = {
    {"the operator's choice first", "/srv/h.db", "/data", "/srv/h.db"},
    {"a server is a choice too", "postgresql://db/velluma", nullptr, "postgresql://db/velluma"},
    {"an empty choice is none", "", "/data", "/data/Quillem/Velluma/history.db"},
    {"the XDG data folder", nullptr, "/data", "/data/Quillem/Velluma/history.db"},
    {"a relative XDG folder is ignored", nullptr, "data",
     "/home/op/.local/share/Quillem/Velluma/history.db"},
    {"else the home's data folder", nullptr, nullptr,
     "/home/op/.local/share/Quillem/Velluma/history.db"},
};
#endif

TEST(HistoryLocationTest, TheOperatorsChoiceElseTheDataFolder) {
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> savedHome = saved("HOME");
  const std::optional<std::string> savedData = saved(kDataFolderVariable);
  test::SetEnvironment("HOME", "/home/op");
  for (const LocationCase& row : kLocationCases) {
    SCOPED_TRACE(row.why);
    Set("VELLUMA_HISTORY", row.velluma);
    Set(kDataFolderVariable, row.dataFolder);
    EXPECT_EQ(DefaultHistoryLocation(), row.expected);
  }
  Set("VELLUMA_HISTORY", nullptr);
  Set(kDataFolderVariable, savedData ? savedData->c_str() : nullptr);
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
      {"postgresql://op:p@ss/w0rd@db/velluma", "postgresql://op@db/velluma"},
      {"postgresql://db/velluma?pass%77ord=s3cret&sslpassword=k3y", "postgresql://db/velluma?"},
      {"host=db password = 'it\\'s s3cret' dbname=velluma", "host=db dbname=velluma"},
      {"host=db dbname=velluma password=s3cret", "host=db dbname=velluma"},
      {"/srv/velluma/history.db", "/srv/velluma/history.db"},
  };
  for (const auto& [location, shown] : cases) EXPECT_EQ(ShownLocation(location), shown);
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

// libpq refuses each of these before it looks for a server, in words that quote the location or
// a piece of it: the history's line names the server as ShownLocation does and masks the rest.
TEST(HistoryLocationTest, TheLibrarysOwnMessagesNeverShowThePassword) {
  const struct {
    const char* location;
    const char* shown;  // the line as it begins
    const char* libpq;  // libpq's words, masked
  } cases[] = {
      {"postgresql://op:s3%ZZcret@db/velluma", "postgresql://op@db/velluma",
       "invalid percent-encoded token: \"***\""},
      {"postgres://op:s3cret@[::1]x/velluma", "postgres://op@[::1]x/velluma",
       "in URI (expected \":\" or \"/\"): \"postgres://op@[::1]x/velluma\""},
      {"postgresql://op:s3cret/x@db/velluma", "postgresql://op@db/velluma",
       "invalid integer value \"***\" for connection option \"port\""},
      {"postgresql://op:s3cret%00@db/velluma", "postgresql://op@db/velluma",
       "forbidden value %00 in percent-encoded value: \"***\""},
      {"postgresql://db/velluma?password=s3%ZZcret", "postgresql://db/velluma?",
       "invalid percent-encoded token: \"***\""},
      {"postgresql://op:s3cret@db/velluma?sslmode=s3cret", "postgresql://op@db/velluma?sslmode=***",
       "invalid sslmode value: \"***\""},
      {"postgresql://op:s3cret@db:notaport/velluma", "postgresql://op@db:notaport/velluma",
       "invalid integer value \"notaport\" for connection option \"port\""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.location);
    try {
      OpenHistory(row.location);
      ADD_FAILURE() << "opened";
    } catch (const HistoryError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("history " + std::string(row.shown) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(row.libpq), std::string::npos) << message;
      EXPECT_EQ(message.find("s3"), std::string::npos) << message;
      EXPECT_EQ(message.find("cret"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace velluma::history
