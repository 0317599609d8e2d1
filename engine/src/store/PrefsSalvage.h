#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/PrefsCrypto.h"

namespace engine::prefs_salvage {

// One entry as the file holds it: the name's keyed hash, the type, and the sealed value; `page` is the
// page (from 1) the scan found it on, 0 when it came from SQLite's own walk.
struct Row {
    prefs_crypto::Bytes keyHash, nonce, value, tag;
    int type = 0;
    std::size_t page = 0;
};

// Every entry found on the store's index pages (leaf and interior: a table without row ids keeps whole
// entries on both), read straight from the file, page by page: what a damaged first or interior page
// hides from SQLite's own walk is still found. Free pages (old copies of entries), entries whose cells
// run onto overflow pages, and anything that does not look like an entry are left out.
std::vector<Row> ScanPages(const std::string& path);

// Called with the name of each step of a salvage as it is done; tests stop the process there to prove
// that a salvage cut short at any step loses nothing. Empty: none.
void SetStepHook(std::function<void(std::string_view step)> hook);
void Step(std::string_view step);

}  // namespace engine::prefs_salvage
