#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "history/HistorySchema.h"
#include "history/HistoryStore.h"
#include "history/SqlConnection.h"

namespace velluma::history {

// What an engine adds to the reads and writes written once for all of them.
struct SqlDialect {
  std::span<const SchemaStep> schemaSteps;
  // The engine's own count of the ids it gave to runs, kept apart from the table, for reading
  // around damaged pages; empty for an engine that reports none (a server).
  std::string_view lastIdGiven;
};

// The run history over one SQL connection, whatever the engine: a file of the operator's
// (SQLite), or a PostgreSQL server; several stations may share either. Opened for recording, it
// makes what it needs (a file and its folder) and brings an older schema up to date. Opened for
// listing, it makes and changes nothing: a file that is not there, or a database without the
// history's tables, is an empty history. A query that meets a damaged page is a HistoryDamage that
// carries every run that could still be read; a server lost between records is tried once more at
// the next record (PostgresConnection).
class SqlHistory : public HistoryStore {
 public:
  // How long an append to a file waits for another station's append before it fails.
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};

  // The history in the SQLite file at `path`.
  static std::unique_ptr<SqlHistory> InFile(const std::string& path,
                                            std::chrono::milliseconds busyTimeout = kBusyTimeout,
                                            OpenFor use = OpenFor::Recording);
  // The history on a PostgreSQL server: `location` is "postgresql://user:password@host:port/
  // database?…" or libpq's "key=value …".
  static std::unique_ptr<SqlHistory> OnServer(const std::string& location,
                                              OpenFor use = OpenFor::Recording);

  // The history at `location` (as given, for the messages) over `connection`: none for a history
  // to list that is not there yet.
  SqlHistory(std::string location, std::unique_ptr<SqlConnection> connection,
             const SqlDialect& dialect, OpenFor use);
  ~SqlHistory() override;

  void Append(Record& record) override;
  std::vector<Record> Query(const Filter& filter) override;
  std::string Where() const override;

 private:
  std::int64_t LastRunId();

  std::string location_;
  std::unique_ptr<SqlConnection> connection_;
  SqlDialect dialect_;
  bool hasSchema_ = false;
};

}  // namespace velluma::history
