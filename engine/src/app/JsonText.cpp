/*
 * Reads text files within a size bound and parses JSON within a nesting bound, giving errors as
 * text. ReadJsonFile joins the two and, while at least one SharedJsonReads object exists, keeps
 * its results so that later reads of the same path and depth skip the disk. The holder count and
 * both maps sit in one Shared object behind its mutex. When the last holder goes, both maps are
 * emptied and reads go to the disk again.
 */
#include "engine/app/JsonText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace engine {

namespace {
// The nesting of the text, counted outside strings; stops counting once past the bound. The text
// between the characters that matter is skipped a run at a time, as this runs over every content file.
bool WithinDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    static constexpr auto kMatters = [] {
        std::array<bool, 256> t{};
        for (unsigned char c : {'"', '[', '{', ']', '}'}) t[c] = true;
        return t;
    }();
    while (true) {
        while (p != end && !kMatters[static_cast<unsigned char>(*p)]) ++p;
        if (p == end) break;
        const char c = *p++;
        if (c == '"') {
            // To the closing quote, past escaped characters.
            while ((p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p))))) {
                const char* q = p;
                while (q > text.data() && q[-1] == '\\') --q;
                ++p;
                // p is now one past the quote and q is the first of the backslashes right before
                // it, so the difference is how many there are. An even count leaves the quote
                // unescaped: \" has one, so the string goes on, while \\" has two, an escaped
                // backslash, and the string ends.
                if ((p - 1 - q) % 2 == 0) break;
            }
            // An unclosed string hides the rest of the text from the count; the parser is left to
            // report it.
            if (!p) return true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else {
            --depth;
        }
    }
    return true;
}
}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    // Checked before parsing, so text nested past the bound is refused before a value tree is
    // built from it.
    if (!WithinDepth(text, maxDepth)) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    // With exceptions off, bad text gives a discarded value, which also replaces whatever `out`
    // held.
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        try {
            // Parsed a second time, with exceptions on, just to get the parser's message; only
            // failing text pays for this.
            [[maybe_unused]] nlohmann::json again = nlohmann::json::parse(text.begin(), text.end());
        } catch (const nlohmann::json::exception& e) {
            error = std::string("not valid JSON: ") + e.what();
            return false;
        }
        error = "not valid JSON";
        return false;
    }
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a folder, not a file";
        return false;
    }
    // Opening a pipe could block, and a device may have no end, so both are refused before the
    // open.
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file (a device or a pipe)";
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // Read one byte past the bound: a file that grew since it was looked at is refused too.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    while (in && got <= maxBytes) {
        // A file that fills the buffer gets a bigger one, capped at one past the bound. With
        // maxBytes 10 and a stat size of 4, the buffer goes 5, 10, 11; an eleventh byte makes
        // `got` 11, which ends the loop and is refused below.
        if (got == text.size()) text.resize(std::min(maxBytes + 1, text.size() * 2));
        in.read(text.data() + got, static_cast<std::streamsize>(text.size() - got));
        got += static_cast<std::size_t>(in.gcount());
    }
    // Reaching the end of the file sets eofbit and failbit, which is normal here; badbit alone
    // means a real read error.
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    if (got > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    text.resize(got);
    out = std::move(text);
    return true;
}

namespace {
struct Shared {
    std::mutex mutex;
    int holders = 0;
    std::map<std::pair<std::string, int>, JsonFile> files;
    std::map<std::string, std::shared_ptr<std::shared_ptr<const void>>> slots;
};
Shared& Reads() {
    static Shared s;
    return s;
}

// One file under any spelling of its path ("a//b", "a/./b"). Most paths are spelled plainly already,
// and normalizing one costs more than reading a small file.
std::string SpellingOf(const std::string& path) {
    // "/." also matches ".." segments and hidden names; those merely take the slower route.
    // Normalizing works on the text alone, so two links to one file remain two entries.
    const bool plain = path.find("//") == std::string::npos && path.find("/.") == std::string::npos &&
                       !path.starts_with('.');
    return plain ? path : std::filesystem::path(path).lexically_normal().string();
}
}  // namespace

JsonFile ReadJsonFile(const std::string& path, int maxDepth) {
    Shared& shared = Reads();
    // The depth is part of the key because a file refused at one bound may parse at a larger one.
    std::pair<std::string, int> key{SpellingOf(path), maxDepth};
    {
        std::lock_guard lock(shared.mutex);
        // The emptied path marks this read as not to be kept, even if a holder appears before it
        // finishes.
        if (shared.holders == 0) key.first.clear();
        else if (auto it = shared.files.find(key); it != shared.files.end()) return it->second;
    }
    // The file is read without the lock, so slow reads do not hold up other threads. Two threads
    // may then read the same file; emplace keeps the first result and the second caller uses its
    // own. Failed reads are kept too.
    JsonFile file;
    std::string text;
    nlohmann::json json;
    if (!ReadTextFile(path, text, file.error)) file.unreadable = true;
    else if (ParseJsonText(text, json, file.error))
        file.json = std::make_shared<const nlohmann::json>(std::move(json));
    std::lock_guard lock(shared.mutex);
    // Holders are counted again, as the last one may have gone during the read.
    if (!key.first.empty() && shared.holders > 0) {
        file.built = std::make_shared<std::shared_ptr<const void>>();
        shared.files.emplace(std::move(key), file);
    }
    return file;
}

std::shared_ptr<std::shared_ptr<const void>> SharedFileSlot(const std::string& path) {
    Shared& shared = Reads();
    std::lock_guard lock(shared.mutex);
    if (shared.holders == 0) return nullptr;
    auto& slot = shared.slots[SpellingOf(path)];
    // Callers for one path get the same outer pointer, so what one stores in it the others see. It
    // outlives the clearing of the map for as long as someone holds it.
    if (!slot) slot = std::make_shared<std::shared_ptr<const void>>();
    return slot;
}

SharedJsonReads::SharedJsonReads() {
    std::lock_guard lock(Reads().mutex);
    ++Reads().holders;
}

SharedJsonReads::~SharedJsonReads() {
    std::lock_guard lock(Reads().mutex);
    if (--Reads().holders == 0) {
        Reads().files.clear();
        Reads().slots.clear();
    }
}

}  // namespace engine
