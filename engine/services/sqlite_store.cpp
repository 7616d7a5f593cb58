#include "engine/services/sqlite_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

namespace bt {
namespace {

namespace fs = std::filesystem;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// IF NOT EXISTS and IMMEDIATE: another copy of the game may be creating the same fresh store.
constexpr const char* kCreateTable =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS progress ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    "  value"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(SqliteStore::kFormatVersion == 1, "kCreateTable writes the version");

constexpr const char* kUpsert =
    "INSERT INTO progress (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Another copy of the game holds the save for the few milliseconds of a write; one that stays
// busy this long is stuck.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Messages are shown on one line whatever SQLite or a key put into them.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

std::string column_string(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// SQLite's own words, with the operating system's reason when it has one (its "unable to open
// database file" alone does not say why).
std::string describe_error(sqlite3* db, int rc) {
  if (!db) return sqlite3_errstr(rc);
  std::string text = sqlite3_errmsg(db);
  int os_error = sqlite3_system_errno(db);
  int primary = rc & 0xff;
  if (os_error != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
                        primary == SQLITE_READONLY || primary == SQLITE_PERM)) {
    text += ": ";
    text += std::strerror(os_error);
  }
  return text;
}

// What is wrong with the file, in words that follow its name: "<file> is corrupt (...)".
// Only a corrupt file is moved aside. One that cannot be opened or written (permissions, a
// directory in place of its log) still holds the player's progress as it was.
struct Problem {
  enum class Kind { none, in_use, inaccessible, corrupt };
  Kind kind = Kind::none;
  std::string text;
  explicit operator bool() const { return kind != Kind::none; }
};

Problem corrupt(std::string text) { return {Problem::Kind::corrupt, std::move(text)}; }

Problem problem_from(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return corrupt("is corrupt (" + describe_error(db, rc) + ")");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {Problem::Kind::in_use,
              "is in use by another program (" + describe_error(db, rc) + ")"};
    default:
      return {Problem::Kind::inaccessible, "cannot be opened (" + describe_error(db, rc) + ")"};
  }
}

// Runs one constant statement and hands each row to on_row. SQLITE_DONE on success.
int run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& on_row = {}) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (on_row) on_row(stmt.get());
  }
  return rc;
}

std::optional<StoredValue> decode(std::string_view type, sqlite3_stmt* stmt, int column) {
  int storage = sqlite3_column_type(stmt, column);
  if (type == "int" && storage == SQLITE_INTEGER) {
    std::int64_t value = sqlite3_column_int64(stmt, column);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return StoredValue(static_cast<int>(value));
  }
  if (type == "float") {
    if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
      return StoredValue(static_cast<float>(sqlite3_column_double(stmt, column)));
    }
    if (storage == SQLITE_NULL) return StoredValue(std::numeric_limits<float>::quiet_NaN());
  }
  if (type == "string" && storage == SQLITE_TEXT) return StoredValue(column_string(stmt, column));
  return std::nullopt;
}

const char* storage_name(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "null";
  }
}

// The checks that need nothing written, so that a file which fails them is moved aside as it
// was found. Sets fresh when the database holds nothing yet.
Problem check_layout(sqlite3* db, bool& fresh) {
  std::string check;
  int rc = run(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) { check = column_string(s, 0); });
  if (rc != SQLITE_DONE) return problem_from(db, rc);
  if (check != "ok") return corrupt("fails its integrity check (" + check + ")");

  std::vector<std::string> objects;
  // Names starting "sqlite_" are SQLite's own (the key's index, statistics).
  const char* objects_sql =
      "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY name";
  rc = run(db, objects_sql, [&](sqlite3_stmt* s) {
    objects.push_back(column_string(s, 0) + " " + column_string(s, 1));
  });
  if (rc != SQLITE_DONE) return problem_from(db, rc);
  fresh = objects.empty();
  if (fresh) return {};
  if (objects != std::vector<std::string>{"table progress"}) {
    std::string list;
    for (std::size_t i = 0; i < objects.size() && i < 4; ++i) list += (i ? ", " : "") + objects[i];
    if (objects.size() > 4) list += ", ...";
    return corrupt("is not a progress store (it holds " + list + ")");
  }

  int version = -1;
  rc = run(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  if (rc != SQLITE_DONE) return problem_from(db, rc);
  if (version != SqliteStore::kFormatVersion) {
    return corrupt("has save format version " + std::to_string(version) + ", not " +
                    std::to_string(SqliteStore::kFormatVersion));
  }

  std::vector<std::string> columns;
  bool key_is_primary = false;
  rc = run(db, "PRAGMA table_info(progress)", [&](sqlite3_stmt* s) {
    columns.push_back(column_string(s, 1));
    if (columns.back() == "key" && sqlite3_column_int(s, 5) == 1) key_is_primary = true;
  });
  if (rc != SQLITE_DONE) return problem_from(db, rc);
  if (columns != std::vector<std::string>{"key", "type", "value"} || !key_is_primary) {
    std::string list;
    for (std::size_t i = 0; i < columns.size(); ++i) list += (i ? ", " : "") + columns[i];
    return corrupt("has a progress table of unexpected columns (" + list + ")");
  }
  return {};
}

Problem load(sqlite3* db, MemoryStore& values) {
  Problem bad_row;
  int rc = run(db, "SELECT key, type, value FROM progress", [&](sqlite3_stmt* s) {
    if (bad_row) return;
    std::string key = column_string(s, 0);
    std::string type = column_string(s, 1);
    if (std::optional<StoredValue> value = decode(type, s, 2)) {
      values.set(key, std::move(*value));
    } else {
      bad_row = corrupt("is corrupt (key \"" + key + "\" of type '" + type + "' holds " +
                         storage_name(sqlite3_column_type(s, 2)) + ")");
    }
  });
  if (rc != SQLITE_DONE) return problem_from(db, rc);
  return bad_row;
}

struct Opened {
  Db db;
  Stmt upsert;
  MemoryStore values;
  Problem problem;
};

Opened fail(Opened opened, Problem problem) {
  opened.problem = std::move(problem);
  opened.upsert.reset();
  opened.db.reset();  // releases the file before anyone moves it
  return opened;
}

// read_only reads the file and its log without changing either; immutable reads the file alone,
// taking no locks and ignoring any log, for when the log itself cannot be opened.
enum class Access { read_write, read_only, immutable };

// SQLite's file: URI for a path, so that the query can carry options: every byte but the
// unreserved ones and '/' is percent-encoded.
std::string file_uri(const fs::path& file, std::string_view query) {
  std::string uri = "file:";
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  for (unsigned char c : (ec ? file : absolute).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  if (!query.empty()) uri += "?" + std::string(query);
  return uri;
}

Opened try_open(const fs::path& file, Access access = Access::read_write) {
  Opened opened;
  sqlite3* raw = nullptr;
  const char* query = access == Access::read_only   ? "mode=ro"
                      : access == Access::immutable ? "mode=ro&immutable=1"
                                                    : "";
  int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_URI |
              (access == Access::read_write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                            : SQLITE_OPEN_READONLY);
  int rc = sqlite3_open_v2(file_uri(file, query).c_str(), &raw, flags, nullptr);
  opened.db.reset(raw);
  sqlite3* db = raw;
  if (rc != SQLITE_OK) return fail(std::move(opened), problem_from(db, rc));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // The save file is outside input: its schema must not run anything of its own.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Until the checks pass, closing must leave the file and its log as they were found: no
  // checkpoint into a damaged file, no deleted log. Switched back on once the store is sound.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite silently falls back to read-only when the file is not writable.
  if (access == Access::read_write && sqlite3_db_readonly(db, "main") == 1) {
    return fail(std::move(opened),
                {Problem::Kind::inaccessible, "cannot be written (it is read-only)"});
  }

  bool fresh = false;
  if (Problem problem = check_layout(db, fresh)) return fail(std::move(opened), std::move(problem));
  if (!fresh) {
    if (Problem problem = load(db, opened.values))
      return fail(std::move(opened), std::move(problem));
  }
  if (access != Access::read_write) {
    opened.db.reset();  // the values are all a read-only store needs
    return opened;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  // Where the file system cannot share memory for the log, SQLite keeps its rollback journal
  // (journal_mode stays "delete"), which synchronous=FULL makes just as safe; that is no reason
  // to move a sound save aside.
  rc = run(db, "PRAGMA journal_mode = WAL");
  if (rc != SQLITE_DONE) return fail(std::move(opened), problem_from(db, rc));
  // FULL flushes the log on every commit: with NORMAL a kill loses nothing either, but a power
  // cut could lose the last writes.
  rc = run(db, "PRAGMA synchronous = FULL");
  if (rc != SQLITE_DONE) return fail(std::move(opened), problem_from(db, rc));
  if (fresh) {
    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(std::move(opened), problem_from(db, rc));
  }

  sqlite3_stmt* upsert = nullptr;
  rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  opened.upsert.reset(upsert);
  if (rc != SQLITE_OK) return fail(std::move(opened), problem_from(db, rc));
  return opened;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

// Reads a save that cannot be written. Without its log it is read alone, as it stands: then no
// committed write can be missing from it.
Opened try_open_read_only(const fs::path& file) {
  Opened opened = try_open(file, Access::read_only);
  if (opened.problem.kind != Problem::Kind::inaccessible) return opened;
  std::error_code ec;
  fs::path log = with_suffix(file, "-wal");
  fs::file_status status = fs::status(log, ec);
  bool log_holds_writes = fs::is_regular_file(status) && fs::file_size(log, ec) > 0;
  if (log_holds_writes) return opened;
  return try_open(file, Access::immutable);
}

struct MoveResult {
  fs::path backup;
  std::string error;  // empty on success
};

// Moves the file and its companions to the first <file>.corrupt-<N> whose names are all free,
// so that an earlier backup is never overwritten.
MoveResult move_aside(const fs::path& file) {
  std::error_code ec;
  fs::path backup;
  for (int n = 1; backup.empty(); ++n) {
    if (n > 9999) return {{}, "no free backup name"};
    fs::path candidate = with_suffix(file, ".corrupt-" + std::to_string(n));
    bool free = true;
    for (std::string_view suffix : {std::string_view(), std::string_view("-wal"),
                                    std::string_view("-shm"), std::string_view("-journal")}) {
      fs::file_status status = fs::symlink_status(with_suffix(candidate, suffix), ec);
      if (ec && status.type() != fs::file_type::not_found) return {{}, ec.message()};
      if (status.type() != fs::file_type::not_found) free = false;
    }
    if (free) backup = candidate;
  }

  fs::rename(file, backup, ec);
  if (ec) return {{}, ec.message()};
  for (const char* suffix : kCompanionSuffixes) {
    fs::path companion = with_suffix(file, suffix);
    fs::file_status status = fs::symlink_status(companion, ec);
    if (status.type() == fs::file_type::not_found) continue;
    // A log left beside a fresh database would be replayed into it.
    fs::rename(companion, with_suffix(backup, suffix), ec);
    if (ec) return {backup, "cannot move " + companion.string() + ": " + ec.message()};
  }
  return {backup, {}};
}

constexpr const char* kNotSaved = "; progress will not be saved this run";

}  // namespace

SqliteStore::SqliteStore(fs::path path, sqlite3* db, sqlite3_stmt* upsert, MemoryStore values)
    : path_(std::move(path)),
      db_(db),
      upsert_(upsert),
      values_(std::move(values)),
      error_sink_([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }) {}

SqliteStore::~SqliteStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

SqliteStore::OpenResult SqliteStore::open(const fs::path& dir) {
  auto in_memory = [](fs::path file, std::string message) {
    return OpenResult{std::unique_ptr<SqliteStore>(
                          new SqliteStore(std::move(file), nullptr, nullptr, MemoryStore())),
                      one_line(std::move(message) + kNotSaved)};
  };
  auto adopt = [](const fs::path& file, Opened& opened, std::string message) {
    auto* store = new SqliteStore(file, opened.db.release(), opened.upsert.release(),
                                  std::move(opened.values));
    return OpenResult{std::unique_ptr<SqliteStore>(store), one_line(std::move(message))};
  };

  fs::path file = dir / kFileName;
  if (dir.empty()) {
    return in_memory({}, "no save directory: neither XDG_DATA_HOME nor HOME names one");
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    return in_memory(file,
                     dir.string() + ": cannot create the save directory (" + ec.message() + ")");

  bool existed = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
  // Checked first because SQLite's own report of a failed create names the wrong reason.
  if (!existed && access(dir.c_str(), W_OK | X_OK) != 0) {
    return in_memory(
        file, dir.string() + ": cannot write in the save directory (" + std::strerror(errno) + ")");
  }
  Opened first = try_open(file);
  // SQLite's busy wait does not cover every lock: switching a save to WAL fails at once, without
  // waiting, while another copy of the game is opening or writing it. So the whole open is tried
  // again until the other copy is done, as long as a busy write may take.
  for (auto start = std::chrono::steady_clock::now();
       first.problem.kind == Problem::Kind::in_use &&
       std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kBusyTimeoutMs);) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    first = try_open(file);
  }
  if (!first.problem) return adopt(file, first, {});
  std::string what = file.string() + " " + first.problem.text;
  if (!existed) return in_memory(file, what);  // nothing of the player's to move aside
  if (first.problem.kind == Problem::Kind::in_use) return in_memory(file, what);
  // A sound save that cannot be written is played from as it stands and left where it is.
  if (first.problem.kind == Problem::Kind::inaccessible && fs::is_regular_file(file, ec)) {
    for (const char* suffix : kCompanionSuffixes) {
      fs::path companion = with_suffix(file, suffix);
      fs::file_type type = fs::symlink_status(companion, ec).type();
      if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        what = companion.string() + " is in the way (it is not a regular file)";
      }
    }
    Opened readable = try_open_read_only(file);
    if (!readable.problem) {
      return OpenResult{std::unique_ptr<SqliteStore>(new SqliteStore(
                            file, nullptr, nullptr, std::move(readable.values))),
                        one_line(what + "; opened it read-only" + kNotSaved)};
    }
    if (readable.problem.kind != Problem::Kind::corrupt) return in_memory(file, what);
    what = file.string() + " " + readable.problem.text;
  }

  MoveResult moved = move_aside(file);
  if (moved.backup.empty()) {
    return in_memory(file, what + "; could not move it aside (" + moved.error + ")");
  }
  if (!moved.error.empty()) {
    return in_memory(
        file, what + "; moved it aside to " + moved.backup.string() + ", but " + moved.error);
  }
  Opened fresh = try_open(file);
  if (fresh.problem) {
    return in_memory(file, what + "; moved it aside to " + moved.backup.string() +
                               ", but a fresh store " + fresh.problem.text);
  }
  return adopt(
      file, fresh,
      what + "; moved it aside to " + moved.backup.string() + " and started with fresh progress");
}

int SqliteStore::get_int(std::string_view key, int default_value) {
  return values_.get_int(key, default_value);
}

float SqliteStore::get_float(std::string_view key, float default_value) {
  return values_.get_float(key, default_value);
}

std::string SqliteStore::get_string(std::string_view key, std::string_view default_value) {
  return values_.get_string(key, default_value);
}

void SqliteStore::save(std::string_view key, StoredValue value) {
  values_.set(key, value);
  if (!db_) return;
  if (in_transaction_) {
    transaction_writes_.set(key, value);
    if (transaction_failed_) return;  // nothing more reaches the disk; the end reports it all
  }

  // An empty view may have no data pointer, which SQLite would bind as NULL, not as "".
  auto bind_text = [this](int index, std::string_view text) {
    return sqlite3_bind_text64(upsert_, index, text.data() ? text.data() : "", text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
  };
  int rc = bind_text(1, key);
  if (rc == SQLITE_OK) {
    rc = std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>) {
            bind_text(2, "int");
            return sqlite3_bind_int(upsert_, 3, v);
          } else if constexpr (std::is_same_v<T, float>) {
            bind_text(2, "float");
            return sqlite3_bind_double(upsert_, 3, static_cast<double>(v));
          } else {
            bind_text(2, "string");
            return bind_text(3, v);
          }
        },
        value);
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  std::string reason = rc == SQLITE_DONE ? std::string() : describe_error(db_, rc);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);  // the bound views must not outlive this call
  if (in_transaction_) {
    if (!reason.empty()) {
      transaction_failed_ = true;
      transaction_error_ = reason;
    }
    return;
  }
  if (reason.empty()) {
    unsaved_.erase(key);
  } else {
    unsaved_.set(key, std::move(value));
    report_unsaved(key, reason);
  }
}

void SqliteStore::report_unsaved(std::string_view key, const std::string& reason) {
  if (error_sink_) {
    error_sink_(one_line(path_.string() + ": could not save \"" + std::string(key) + "\" (" +
                         reason + "); it is kept for this run only"));
  }
}

void SqliteStore::reload() {
  MemoryStore fresh;
  // A table that cannot be read now keeps the view this copy has.
  if (load(db_, fresh)) return;
  for (const auto& [key, value] : unsaved_.values()) fresh.set(key, value);
  values_ = std::move(fresh);
}

void SqliteStore::transaction(const std::function<void()>& body) {
  if (!db_ || in_transaction_) {
    body();
    return;
  }
  in_transaction_ = true;
  transaction_failed_ = false;
  transaction_error_.clear();
  transaction_writes_.clear();
  // IMMEDIATE takes the write lock now, so the table read next cannot change before the body's
  // writes commit; another copy's write in progress is waited for (the busy timeout).
  int rc = run(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_DONE) {
    reload();
  } else {
    transaction_failed_ = true;
    transaction_error_ = describe_error(db_, rc);
  }
  auto end = [this](bool commit) {
    if (commit && !transaction_failed_) {
      int rc = run(db_, "COMMIT");
      if (rc != SQLITE_DONE) {
        transaction_failed_ = true;
        transaction_error_ = describe_error(db_, rc);
      }
    }
    if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
    in_transaction_ = false;
  };
  try {
    body();
  } catch (...) {
    end(false);
    reload();  // the body's writes are undone, on disk and here
    throw;
  }
  end(true);
  if (transaction_failed_) {
    for (const auto& [key, value] : transaction_writes_.values()) {
      unsaved_.set(key, value);
      report_unsaved(key, transaction_error_);
    }
  } else {
    for (const auto& [key, value] : transaction_writes_.values()) unsaved_.erase(key);
  }
}

}  // namespace bt
