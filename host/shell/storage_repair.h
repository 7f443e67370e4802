// The web engine's local-storage database, looked at for damage before the engine
// opens it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A damaged local-storage database of the web engine, moved aside before the engine
// could delete it: where it now lies, and how many of its entries were still read
// into the new database in its place. Damaged files of earlier repairs whose notice
// never reached the screen come first: each holds what the others may lack.
struct StorageRepair {
  std::vector<std::string> asides;  // oldest first, this repair's last
  size_t kept_entries = 0;
};

// Moves the engine's local-storage database aside when it is damaged and keeps its
// readable entries; nothing when it is whole, missing or cannot be looked at. A
// repair that a power cut or a kill broke off is finished first.
std::optional<StorageRepair> repair_page_storage(const std::string& database);

// A repair whose notice the learner has not yet seen, the start that made it having
// been cut off before: nothing once repair_told() has been called for it.
std::optional<StorageRepair> untold_repair(const std::string& database);
void repair_told(const StorageRepair& repair);

// What the learner is told of a repair: what may be lost, and where the damaged
// files now lie. Each path goes on a line of its own, where no word runs into it.
std::string repair_notice(const StorageRepair& repair);
