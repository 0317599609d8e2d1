#pragma once
#include <string>
#include <vector>

#include "store/PrefsCrypto.h"

namespace engine::prefs_salvage {

// One entry as the file holds it: the name's keyed hash, the type, and the sealed value.
struct Row {
    prefs_crypto::Bytes keyHash, nonce, value, tag;
    int type = 0;
};

// Every entry found on the store's leaf pages, read straight from the file, page by page: what a
// damaged interior page hides from SQLite's own walk is still found. Entries whose cells run onto
// overflow pages, and anything that does not look like an entry, are left out.
std::vector<Row> ScanLeafPages(const std::string& path);

}  // namespace engine::prefs_salvage
