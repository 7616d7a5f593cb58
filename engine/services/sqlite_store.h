#pragma once
// The progress store on disk: one SQLite table of key, type and value, in WAL mode with
// synchronous=FULL, so every write is committed and flushed before the call returns; a crash or
// a kill of the program, or a power cut, loses nothing already written.
//
// The whole table is read into memory on opening and reads are served from that copy, which
// every write keeps current. So a write that fails on disk (reported through the error sink)
// still takes effect for the rest of the run.
//
// Two copies of the game may play on one save. A transaction() takes the save's write lock
// (waiting for the other copy's write to end) and reads the table afresh before its body runs,
// so a read-modify-write inside one never loses the other copy's update. Reads outside a
// transaction see this copy's last view of the save.
//
// Keys are case-sensitive byte strings; a key stored under another type is read as
// read_as_int() and its siblings say (progress_store.h). Not thread-safe: the game uses it from
// its main thread.
//
// File format (version 1, in PRAGMA user_version): table progress(key TEXT PRIMARY KEY,
// type TEXT, value), type one of 'int', 'float', 'string', value an INTEGER, a REAL (NULL for a
// NaN float, which SQLite cannot store) or a TEXT. Values are stored in the clear.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/key_value_store.h"
#include "engine/services/memory_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bt {

class SqliteStore final : public KeyValueStore {
 public:
  static constexpr std::string_view kFileName = "progress.sqlite3";
  static constexpr int kFormatVersion = 1;

  struct OpenResult {
    std::unique_ptr<SqliteStore> store;  // never null
    std::string message;  // one line for the player when something was wrong; empty otherwise
  };

  // Opens <dir>/progress.sqlite3, creating dir and the file as needed. A file that is not a
  // database, fails SQLite's quick check or does not have the layout above (or a directory in
  // its place) is moved aside to progress.sqlite3.corrupt-<N> (the first N whose names are all
  // free; its -wal, -shm and -journal companions go with it as ...corrupt-<N>-wal and so on) and
  // a fresh store takes its place, as on a fresh install. A sound file that cannot be written
  // (read-only, in a read-only directory, a directory in place of its -wal) is read as it
  // stands and left alone; one that cannot even be read is left alone too. When nothing can be
  // written (those cases, no usable directory, a file that cannot be moved aside or is in use),
  // the store keeps progress in memory for this run only: persistent() is false. Every such
  // case sets message.
  static OpenResult open(const std::filesystem::path& dir);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int get_int(std::string_view key, int default_value = 0) override;
  float get_float(std::string_view key, float default_value = 0) override;
  std::string get_string(std::string_view key, std::string_view default_value = {}) override;
  void set_int(std::string_view key, int value) override { save(key, value); }
  void set_float(std::string_view key, float value) override { save(key, value); }
  void set_string(std::string_view key, std::string_view value) override {
    save(key, std::string(value));
  }
  bool has_key(std::string_view key) override { return values_.has_key(key); }
  void transaction(const std::function<void()>& body) override;

  const std::filesystem::path& path() const { return path_; }  // the database file
  bool persistent() const { return db_ != nullptr; }
  const MemoryStore::Values& values() const { return values_.values(); }

  // Receives one line naming the file and the key for each write that could not be saved;
  // stderr by default.
  void set_error_sink(std::function<void(const std::string&)> sink) {
    error_sink_ = std::move(sink);
  }

 private:
  SqliteStore(std::filesystem::path path, sqlite3* db, sqlite3_stmt* upsert, MemoryStore values);
  void save(std::string_view key, StoredValue value);
  void report_unsaved(std::string_view key, const std::string& reason);
  void reload();

  // Writes that failed on disk, laid again over every fresh read of the table.
  MemoryStore unsaved_;
  // Inside a transaction: its writes so far, and whether one of them (or its start) failed.
  bool in_transaction_ = false;
  bool transaction_failed_ = false;
  std::string transaction_error_;
  MemoryStore transaction_writes_;

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;           // owned; null when progress lives in memory only
  sqlite3_stmt* upsert_ = nullptr;  // owned
  MemoryStore values_;
  std::function<void(const std::string&)> error_sink_;
};

}  // namespace bt
