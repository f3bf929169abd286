#pragma once

#include <memory>
#include <string>

#include "history/HistoryStore.h"

namespace velluma::history {

class PostgresConnection;

// The run history on a PostgreSQL server shared by several stations. Opening to record brings an
// older schema up to date, opening to list changes nothing (a database without the history's
// tables is an empty history); a server lost between records is tried once more at the next
// record.
class PostgresHistory : public HistoryStore {
 public:
  // `location`: "postgresql://user:password@host:port/database?…" or libpq's "key=value …".
  explicit PostgresHistory(const std::string& location, OpenFor use = OpenFor::Recording);
  ~PostgresHistory() override;

  void Append(Record& record) override;
  std::vector<Record> Query(const Filter& filter) override;
  std::string Where() const override;

 private:
  std::unique_ptr<PostgresConnection> connection_;
  bool hasSchema_ = true;
};

}  // namespace velluma::history
