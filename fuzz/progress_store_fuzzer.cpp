// Any bytes as the save file: the store opens (moving what is corrupt aside, or keeping
// progress in memory), reads, and writes on, never crashing or hanging. A sound save keeps what
// it held through a write and a transaction.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/sqlite_store.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = bt::fuzz::scratch_dir() / "save";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  bt::fuzz::write_file(dir / bt::SqliteStore::kFileName, data, size);

  auto opened = bt::SqliteStore::open(dir);
  auto& store = *opened.store;
  store.set_error_sink([](const std::string&) {});
  std::size_t keys = store.values().size();
  for (const auto& [key, value] : store.values()) {
    (void)store.get_int(key, 1);
    (void)store.get_float(key, 1);
    (void)store.get_string(key, "d");
  }
  store.set_int("EarnedCoins", 100);
  store.transaction([&] {
    store.set_int("LevelsUnlocked", store.get_int("LevelsUnlocked") + 1);
    store.set_string("note", "written");
  });
  // Every key read at opening is still there, next to the new ones.
  if (opened.message.empty() && store.values().size() < keys) std::abort();
  return 0;
}
