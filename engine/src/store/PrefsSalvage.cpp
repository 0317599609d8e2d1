/*
 * Recovers entries from a SQLite file by reading its bytes directly. ScanPages loads the whole
 * file, leaves out the free pages, follows the cell pointers of each index page and hands each
 * payload to ParseRecord, which accepts only the shape of an entry. Offsets and sizes come from a
 * file that may be damaged, so they are checked against the page or record before use, and a bad
 * cell is skipped without ending the scan. Duplicates are not merged. The step hook is separate
 * from the scan and shared by the whole process.
 */
#include "store/PrefsSalvage.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <unordered_set>

namespace engine::prefs_salvage {
namespace {

using Bytes = prefs_crypto::Bytes;
// The pages of a table without row ids.
constexpr std::uint8_t kInteriorIndexPage = 0x02;
constexpr std::uint8_t kLeafIndexPage = 0x0A;

// Reads forward from `pos` up to, not including, `end`. `pos` is left just after the number read,
// which is where ScanPages finds the payload.
struct Reader {
    const Bytes& data;
    std::size_t pos, end;

    // SQLite's variable-length integer: seven bits a byte, high part first, the top bit meaning
    // that more follows; a ninth byte gives all eight bits. The bytes 0x81 0x00 give 1, then 1 <<
    // 7 = 128.
    std::optional<std::uint64_t> Varint() {
        std::uint64_t v = 0;
        for (int i = 0; i < 9; ++i) {
            if (pos >= end) return std::nullopt;
            std::uint8_t b = data[pos++];
            if (i == 8) return (v << 8) | b;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        return v;
    }
};

// Neither this nor Be32 checks bounds: the caller must know that the bytes are there.
std::uint32_t Be16(const Bytes& d, std::size_t at) { return static_cast<std::uint32_t>(d[at] << 8 | d[at + 1]); }
std::uint32_t Be32(const Bytes& d, std::size_t at) { return Be16(d, at) << 16 | Be16(d, at + 2); }

// A record of five columns: blob, integer, blob, blob, blob.
std::optional<Row> ParseRecord(const Bytes& d, std::size_t at, std::size_t size) {
    // A record starts with its header's size, which counts itself, then one serial type per
    // column; the column bodies follow in the same order.
    Reader header{d, at, at + size};
    auto headerSize = header.Varint();
    if (!headerSize || *headerSize > size) return std::nullopt;
    header.end = at + static_cast<std::size_t>(*headerSize);
    std::vector<std::uint64_t> types;
    // Reads up to six types, so a record with too many columns fails the check for five without
    // being read to its end.
    while (header.pos < header.end && types.size() < 6)
        if (auto t = header.Varint()) types.push_back(*t);
        else return std::nullopt;
    if (types.size() != 5) return std::nullopt;
    std::size_t body = at + static_cast<std::size_t>(*headerSize), limit = at + size;
    Row row;
    Bytes* blobs[] = {&row.keyHash, nullptr, &row.nonce, &row.value, &row.tag};
    for (int c = 0; c < 5; ++c) {
        std::uint64_t t = types[static_cast<std::size_t>(c)];
        if (c == 1) {
            // Small integers: serial types 1 (one byte) and 8/9 (the constants 0 and 1).
            if (t == 1 && body < limit) row.type = d[body++];
            else if (t == 8 || t == 9) row.type = static_cast<int>(t - 8);
            else return std::nullopt;
            continue;
        }
        // Even serial types from 12 up are blobs of (t - 12) / 2 bytes: 76 is a blob of 32, the
        // length a key hash must have. Odd ones are text.
        if (t < 12 || t % 2 != 0) return std::nullopt;
        std::size_t n = static_cast<std::size_t>((t - 12) / 2);
        if (body + n > limit) return std::nullopt;
        blobs[c]->assign(d.begin() + static_cast<std::ptrdiff_t>(body), d.begin() + static_cast<std::ptrdiff_t>(body + n));
        body += n;
    }
    // Fixed lengths and the type's range tell an entry from other records of five columns; only
    // the value may have any length.
    if (row.keyHash.size() != 32 || row.nonce.size() != prefs_crypto::kNonceSize ||
        row.tag.size() != prefs_crypto::kTagSize || row.type < 1 || row.type > 3)
        return std::nullopt;
    return row;
}

// The pages on the free list (numbered from 1), as far as its chain can be followed.
std::unordered_set<std::size_t> FreePages(const Bytes& d, std::size_t pageSize, std::size_t pageCount) {
    std::unordered_set<std::size_t> free;
    std::size_t trunk = Be32(d, 32);
    // A page already in the set ends the walk, so a damaged chain that loops back on itself cannot
    // run forever.
    for (std::size_t hops = 0; trunk >= 2 && trunk <= pageCount && hops < pageCount && free.insert(trunk).second;
         ++hops) {
        std::size_t at = (trunk - 1) * pageSize;
        std::size_t leaves = Be32(d, at + 4);
        // A trunk page holds the next trunk's number, a count, then that many page numbers. The
        // second condition keeps a damaged count inside the page: at most 1022 numbers on one of
        // 4096 bytes.
        for (std::size_t i = 0; i < leaves && 8 + 4 * i + 4 <= pageSize; ++i) free.insert(Be32(d, at + 8 + 4 * i));
        trunk = Be32(d, at);
    }
    return free;
}

}  // namespace

std::vector<Row> ScanPages(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Row> rows;
    // SQLite's file header takes 100 bytes. A file that could not be opened reads as empty and
    // ends here too.
    if (d.size() < 100) return rows;
    // 65536 does not fit the two-byte field, so the format stores it as 1.
    std::size_t pageSize = Be16(d, 16) == 1 ? 65536 : Be16(d, 16);
    // A damaged header loses its page size: the store's own pages are SQLite's default size.
    if (pageSize < 512 || (pageSize & (pageSize - 1))) pageSize = 4096;
    // Byte 20 of the header is the space reserved at the end of each page, where no cell may lie.
    std::size_t usable = pageSize - d[20];
    if (usable < 480 || usable > pageSize) usable = pageSize;
    // Cells larger than this spill onto overflow pages (the limit for index pages).
    std::size_t maxLocal = (usable - 12) * 64 / 255 - 23;
    // Rounds down, so a last page cut short is not scanned and page reads stay inside the data.
    std::size_t pageCount = d.size() / pageSize;
    auto free = FreePages(d, pageSize, pageCount);
    // Page 1 is passed over: it carries the file header and the root of SQLite's schema table.
    for (std::size_t number = 2; number <= pageCount; ++number) {
        std::size_t page = (number - 1) * pageSize;
        if (free.contains(number)) continue;
        const bool interior = d[page] == kInteriorIndexPage;
        if (!interior && d[page] != kLeafIndexPage) continue;
        // An interior page's header holds the right-most child too; each of its cells starts with a child.
        const std::size_t headerSize = interior ? 12 : 8, childSize = interior ? 4 : 0;
        std::size_t cells = Be16(d, page + 3);
        for (std::size_t i = 0; i < cells && headerSize + 2 * i + 1 < pageSize; ++i) {
            std::size_t cell = Be16(d, page + headerSize + 2 * i);
            if (cell < headerSize || cell + childSize >= usable) continue;
            Reader r{d, page + cell + childSize, page + usable};
            auto payload = r.Varint();
            // For 4096 usable bytes maxLocal is 4084 * 64 / 255 - 23 = 1002; a larger payload
            // continues on other pages and cannot be read from here alone.
            if (!payload || *payload > maxLocal || r.pos + *payload > page + usable) continue;
            if (auto row = ParseRecord(d, r.pos, static_cast<std::size_t>(*payload))) {
                row->page = number;
                rows.push_back(std::move(*row));
            }
        }
    }
    return rows;
}

namespace {
std::function<void(std::string_view)>& Hook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}
}  // namespace

void SetStepHook(std::function<void(std::string_view step)> hook) { Hook() = std::move(hook); }
void Step(std::string_view step) {
    if (Hook()) Hook()(step);
}

}  // namespace engine::prefs_salvage
