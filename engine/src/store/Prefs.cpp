#include "engine/store/Prefs.h"

#include <openssl/crypto.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Debug.h"
#include "engine/store/PrefsKeyFile.h"
#include "store/PrefsCrypto.h"
#include "store/PrefsFiles.h"

namespace engine {
namespace {

struct Opened {
    std::unique_ptr<PrefsStore> store;
    // The data folder it was opened for, and the file there.
    std::string folder;
    std::string path;
    // Why no store could be opened at all (no key material).
    std::string failure;
};

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
// Never destroyed at exit: by then the crypto library may be gone. Prefs::Close() ends it in order.
Opened& Slot() {
    static Opened* s = new Opened;
    return *s;
}
std::mutex& ListenerMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& Listener() {
    static std::function<void(const std::string&)> l;
    return l;
}

void Tell(const std::string& reason) {
    std::function<void(const std::string&)> l;
    {
        std::lock_guard lock(ListenerMutex());
        l = Listener();
    }
    if (l) l(reason);
}

// The crypto library stays up until the process is gone: the store is never destroyed at exit (see
// Slot), and the library's own clean-up at exit would only make every run end later. Said before any
// other use of the library, on whichever thread comes first.
void KeepCryptoUp() {
    static const bool kept = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    (void)kept;
}

// The store for the current data folder, opened (or reopened there) on demand. Caller holds Mutex().
Opened& Current() {
    Opened& s = Slot();
    // Every read and write comes here: the folder's name is compared; the file's path is made only
    // when the folder changed.
    const std::string& folder = Application::persistentDataPath();
    const bool opened = s.store || !s.failure.empty();
    if (opened && s.folder == folder) return s;
    std::string path = Prefs::FilePath();
    if (opened && s.path == path) {
        // Another spelling of the same folder.
        s.folder = folder;
        return s;
    }
    KeepCryptoUp();
    // The library's set-up is work for the processor, done beside the disk's syncs of a fresh
    // install's key file and store (at once when it was prepared already); every way out waits for it.
    auto cryptoReady = std::async(std::launch::async | std::launch::deferred, Prefs::PrepareCrypto);
    s = Opened{};
    s.folder = folder;
    s.path = path;
    std::string material;
    bool keyUnsynced = false;
    if (Settings::Has(Prefs::kKeySetting)) {
        material = Settings::GetString(Prefs::kKeySetting);
        // A short phrase is guessed in moments, and every save made under it would be readable and
        // forgeable; it is refused before anything is opened, so the save under the right key stays.
        if (material.size() < Prefs::kMinKeyLength) {
            s.failure = "the setting " + std::string(Prefs::kKeySetting) + " (or ZORBEL_PREFS_KEY) is " +
                        (material.empty() ? std::string("empty")
                                          : "only " + std::to_string(material.size()) + " characters long") +
                        ": key material needs at least " + std::to_string(Prefs::kMinKeyLength) +
                        " characters; the saved progress was not opened or changed";
            Tell(s.failure);
            return s;
        }
    } else {
        std::error_code ec;
        if (!std::filesystem::exists(folder, ec) && std::filesystem::create_directories(folder, ec))
            ::chmod(folder.c_str(), 0700);
        std::string error;
        auto key = PrefsKeyFile::LoadOrCreate(folder, error, &keyUnsynced);
        if (!key) {
            s.failure = error;
            Debug::LogError("Prefs: " + error);
            Tell(error);
            return s;
        }
        material = *key;
    }
    PrefsStore::Options options;
    options.onProblem = Tell;
    s.store = std::make_unique<PrefsStore>(path, material, std::move(options));
    // A new key's name is on the disk before any value sealed under it; a new store's own folder
    // sync has already done it (then this one finds nothing left to write).
    if (keyUnsynced) prefs_files::SyncFolder(path);
    return s;
}

template <class F, class R>
R WithStore(F&& f, R fallback) {
    std::lock_guard lock(Mutex());
    Opened& s = Current();
    if (!s.store) return fallback;
    return f(*s.store);
}

}  // namespace

void Prefs::PrepareCrypto() {
    KeepCryptoUp();
    prefs_crypto::Prepare();
}

std::string Prefs::FilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / std::string(kFileName)).string();
}

std::string Prefs::Close() {
    std::lock_guard lock(Mutex());
    std::string lost = Slot().store ? Slot().store->FinishAndTell() : std::string();
    Slot() = Opened{};
    return lost;
}

PrefsStore::Mode Prefs::Open() {
    return WithStore([](PrefsStore& s) { return s.mode(); }, PrefsStore::Mode::Closed);
}

std::string Prefs::Problem() {
    std::lock_guard lock(Mutex());
    Opened& s = Current();
    return s.store ? s.store->problem() : s.failure;
}

void Prefs::SetProblemListener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(ListenerMutex());
    Listener() = std::move(listener);
}

bool Prefs::HeldEntriesAtOpen() {
    return WithStore([](PrefsStore& s) { return s.heldEntriesAtOpen(); }, false);
}

bool Prefs::Flush() {
    std::lock_guard lock(Mutex());
    Opened& s = Slot();
    return !s.store || s.store->Flush();
}

bool Prefs::SetInt(std::string_view k, std::int32_t v) {
    return WithStore([&](PrefsStore& s) { return s.SetInt(k, v); }, false);
}
bool Prefs::SetFloat(std::string_view k, float v) {
    return WithStore([&](PrefsStore& s) { return s.SetFloat(k, v); }, false);
}
bool Prefs::SetString(std::string_view k, std::string_view v) {
    return WithStore([&](PrefsStore& s) { return s.SetString(k, v); }, false);
}
std::int32_t Prefs::GetInt(std::string_view k, std::int32_t d) {
    return WithStore([&](PrefsStore& s) { return s.GetInt(k, d); }, d);
}
float Prefs::GetFloat(std::string_view k, float d) {
    return WithStore([&](PrefsStore& s) { return s.GetFloat(k, d); }, d);
}
std::string Prefs::GetString(std::string_view k, std::string_view d) {
    return WithStore([&](PrefsStore& s) { return s.GetString(k, d); }, std::string(d));
}
bool Prefs::HasKey(std::string_view k) {
    return WithStore([&](PrefsStore& s) { return s.HasKey(k); }, false);
}
void Prefs::DeleteKey(std::string_view k) {
    WithStore([&](PrefsStore& s) { return (s.DeleteKey(k), true); }, false);
}
void Prefs::DeleteAll() {
    WithStore([&](PrefsStore& s) { return (s.DeleteAll(), true); }, false);
}

}  // namespace engine
