#include "engine/store/PrefsStore.h"

#include <sqlite3.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/log/Debug.h"
#include "store/PrefsCrypto.h"
#include "store/PrefsDatabase.h"

namespace engine {
namespace fs = std::filesystem;
namespace pc = prefs_crypto;

namespace {

pc::Bytes Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}
std::optional<std::uint32_t> FromLe32(const pc::Bytes& b) {
    if (b.size() != 4) return std::nullopt;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

struct PrefsStore::Impl {
    // A change not yet committed: a value, a removal (no value) or the removal of everything.
    struct Change {
        bool all = false;
        std::string key;
        std::optional<PrefsDatabase::Value> value;
    };

    std::string path;
    Options options;
    PrefsDatabase db;
    mutable std::mutex m;
    std::deque<Change> pending;
    // What reads see of the pending changes: the latest per key; `cleared` when a removal of
    // everything is among them.
    std::unordered_map<std::string, std::optional<PrefsDatabase::Value>> overlay;
    bool cleared = false;
    std::string reported;
    // The last try at the end was made; `toldLost`: its caller reports what it could not save.
    bool finished = false;
    bool toldLost = false;
    bool heldEntries = false;
    // Why the last commit failed, as the database said.
    std::string lastFailure;

    // Logs and hands on a problem once, until the store works again or the reason changes.
    void Problem(const std::string& reason) {
        if (reason == reported) return;
        reported = reason;
        Debug::LogError("Prefs: " + reason);
        if (options.onProblem) options.onProblem(reason);
    }
    void Healthy() {
        if (db.mode() == Mode::ReadWrite) reported.clear();
    }

    // Commits one change; false (with the problem told) when it cannot commit now.
    bool Commit(const Change& c) {
        for (;;) {
            if (db.mode() != Mode::ReadWrite) {
                Problem(db.problem());
                return false;
            }
            std::string why;
            auto result = c.all ? db.DeleteAll(why) : c.value ? db.Put(c.key, *c.value, why) : db.Delete(c.key, why);
            if (result == PrefsDatabase::Result::Done) return true;
            // The damaged file is replaced by a fresh one holding what could be read; try again there.
            if (result == PrefsDatabase::Result::Damaged && db.Recover(why)) {
                Problem(why);
                continue;
            }
            lastFailure = why;
            Problem("cannot save (" + why + "); the change is kept and tried again");
            return false;
        }
    }

    // Commits the pending changes in order; stops at the first that cannot commit.
    bool FlushLocked() {
        // Asked once a frame; with nothing waiting there is nothing kept for reads either.
        if (pending.empty()) {
            Healthy();
            return true;
        }
        while (!pending.empty()) {
            if (!Commit(pending.front())) return false;
            pending.pop_front();
        }
        overlay.clear();
        cleared = false;
        Healthy();
        return true;
    }

    // Keeps a change that is not committed yet, in order, where reads see it.
    void Keep(Change c) {
        if (c.all) {
            overlay.clear();
            cleared = true;
        } else {
            overlay[c.key] = c.value;
        }
        pending.push_back(std::move(c));
    }

    bool Submit(Change c) {
        std::lock_guard lock(m);
        // Behind changes already waiting, a change waits too: each retry may cost a lock wait, and the
        // main thread pays at most one of those a frame (Flush, once a frame).
        if (!pending.empty()) {
            Keep(std::move(c));
            return false;
        }
        // Nothing waits, so nothing needs keeping unless this change cannot commit.
        if (Commit(c)) {
            Healthy();
            return true;
        }
        Keep(std::move(c));
        return false;
    }

    std::optional<PrefsDatabase::Value> Lookup(std::string_view key) {
        if (auto it = overlay.find(std::string(key)); it != overlay.end()) return it->second;
        if (cleared) return std::nullopt;
        std::string why;
        std::optional<PrefsDatabase::Value> v;
        auto result = db.Get(key, v, why);
        if (result == PrefsDatabase::Result::Damaged && db.Recover(why)) {
            Problem(why);
            result = db.Get(key, v, why);
        }
        if (result == PrefsDatabase::Result::Failed || result == PrefsDatabase::Result::Damaged)
            Problem("cannot read " + std::string(key) + ": " + why);
        return v;
    }

    std::optional<pc::Bytes> ReadAs(std::string_view key, Type want) {
        std::lock_guard lock(m);
        auto v = Lookup(key);
        if (!v || v->type != want) return std::nullopt;
        return std::move(v->plain);
    }
};

PrefsStore::PrefsStore(std::string path, std::string_view keyMaterial)
    : PrefsStore(std::move(path), keyMaterial, Options{}) {}

PrefsStore::PrefsStore(std::string path, std::string_view keyMaterial, Options options)
    : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->options = std::move(options);
    std::lock_guard lock(impl_->m);
    std::string notice;
    impl_->db.Open(
        impl_->path, [material = std::string(keyMaterial)] { return pc::DeriveKeys(material); },
        impl_->options.busyWaitMs, notice);
    // What the opening moved aside or recovered is worth the player's knowing once as well.
    if (!notice.empty()) impl_->Problem(notice);
    impl_->heldEntries = impl_->db.HasEntries();
    if (impl_->db.mode() != Mode::ReadWrite) impl_->Problem(impl_->db.problem());
    else if (notice.empty()) impl_->Healthy();
}

PrefsStore::~PrefsStore() {
    // Unless a caller of FinishAndTell() has reported it already.
    if (impl_->toldLost) return;
    if (std::string lost = FinishAndTell(); !lost.empty()) Debug::LogError("Prefs: " + lost);
}

std::size_t PrefsStore::Finish() {
    std::lock_guard lock(impl_->m);
    if (!impl_->pending.empty() && !impl_->finished) {
        // The last chance for what could not commit yet: wait longer for a lock than a frame allows.
        impl_->db.SetBusyWait(2000);
        impl_->FlushLocked();
        impl_->db.SetBusyWait(impl_->options.busyWaitMs);
    }
    impl_->finished = true;
    return impl_->pending.size();
}

std::string PrefsStore::FinishAndTell() {
    std::size_t lost = Finish();
    if (lost == 0) return {};
    std::lock_guard lock(impl_->m);
    impl_->toldLost = true;
    std::string why = impl_->db.mode() != Mode::ReadWrite ? impl_->db.problem() : impl_->lastFailure;
    return std::to_string(lost) + (lost == 1 ? " change" : " changes") + " could not be saved to " + impl_->path +
           (why.empty() ? std::string() : " (" + why + ")");
}

bool PrefsStore::isOpen() const {
    std::lock_guard lock(impl_->m);
    return impl_->db.mode() != Mode::Closed;
}
PrefsStore::Mode PrefsStore::mode() const {
    std::lock_guard lock(impl_->m);
    return impl_->db.mode();
}
std::string PrefsStore::problem() const {
    std::lock_guard lock(impl_->m);
    if (impl_->db.mode() != Mode::ReadWrite) return impl_->db.problem();
    return impl_->pending.empty() ? std::string() : impl_->reported;
}
const std::string& PrefsStore::path() const { return impl_->path; }
bool PrefsStore::heldEntriesAtOpen() const {
    std::lock_guard lock(impl_->m);
    return impl_->heldEntries;
}

bool PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    return impl_->Submit({false, std::string(key), PrefsDatabase::Value{Type::Int, Le32(static_cast<std::uint32_t>(value))}});
}
bool PrefsStore::SetFloat(std::string_view key, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return impl_->Submit({false, std::string(key), PrefsDatabase::Value{Type::Float, Le32(bits)}});
}
bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return impl_->Submit(
        {false, std::string(key), PrefsDatabase::Value{Type::String, pc::Bytes(value.begin(), value.end())}});
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    auto b = impl_->ReadAs(key, Type::Int);
    auto v = b ? FromLe32(*b) : std::nullopt;
    return v ? static_cast<std::int32_t>(*v) : defaultValue;
}
float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    auto b = impl_->ReadAs(key, Type::Float);
    auto v = b ? FromLe32(*b) : std::nullopt;
    if (!v) return defaultValue;
    float f = 0;
    std::memcpy(&f, &*v, sizeof f);
    return f;
}
std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto b = impl_->ReadAs(key, Type::String);
    return b ? std::string(b->begin(), b->end()) : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) {
    std::lock_guard lock(impl_->m);
    return impl_->Lookup(key).has_value();
}

void PrefsStore::DeleteKey(std::string_view key) { impl_->Submit({false, std::string(key), std::nullopt}); }
void PrefsStore::DeleteAll() { impl_->Submit({true, {}, std::nullopt}); }

bool PrefsStore::Flush() {
    std::lock_guard lock(impl_->m);
    return impl_->FlushLocked();
}
std::size_t PrefsStore::pendingChanges() const {
    std::lock_guard lock(impl_->m);
    return impl_->pending.size();
}

}  // namespace engine
