#pragma once

#include <memory>
#include <string>

#include "history/HistoryStore.h"

namespace velluma::history {

class PostgresConnection;

// The run history on a PostgreSQL server shared by several stations. Opening brings an older
// schema up to date; a server lost between records is tried once more at the next record.
class PostgresHistory : public HistoryStore {
 public:
  // `location`: "postgresql://user:password@host:port/database?…" or libpq's "key=value …".
  explicit PostgresHistory(const std::string& location);
  ~PostgresHistory() override;

  void Append(Record& record) override;
  std::vector<Record> Query(const Filter& filter) override;
  std::string Where() const override;

 private:
  std::unique_ptr<PostgresConnection> connection_;
};

}  // namespace velluma::history
