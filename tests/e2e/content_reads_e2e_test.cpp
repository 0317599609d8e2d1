// The real program's start-up to its first frame opens each content file once: the content check,
// the scene's loaders and the start callbacks of the first frame share one read of every file, the
// sounds that many catalogue entries name included.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Every open of a file (not a folder listing) under the watched folders, by "folder/name".
class OpenCounter {
public:
    explicit OpenCounter(const fs::path& root) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) return;
        Watch(root, "");
        for (const auto& e : fs::directory_iterator(root))
            if (e.is_directory()) Watch(e.path(), e.path().filename().string() + "/");
    }
    ~OpenCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    std::map<std::string, int> Drain() {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                auto* ev = reinterpret_cast<inotify_event*>(p);
                if ((ev->mask & IN_OPEN) && !(ev->mask & IN_ISDIR) && ev->len > 0)
                    ++opens[prefixes_[ev->wd] + ev->name];
                p += sizeof(inotify_event) + ev->len;
            }
        return opens;
    }

private:
    void Watch(const fs::path& folder, std::string prefix) {
        int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
        if (wd >= 0) prefixes_[wd] = std::move(prefix);
    }
    int fd_;
    std::map<int, std::string> prefixes_;
};

TEST(ContentReads, StartUpToTheFirstFrameOpensEachContentFileOnce) {
    test::ScratchFolder scratch;
    const fs::path content = scratch.path() / "content";
    fs::copy(ZORBEL_GENERATED_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::create_directories(scratch.path() / "data");
    OpenCounter counter(content);
    ASSERT_TRUE(counter.ok()) << "inotify is not available";
    test::ProgramRun run = test::RunZorbel(
        {"--headless", "--frames", "1", "--data-dir", scratch.file("data"), "--content", content.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, int> opens = counter.Drain();
    for (const auto& [file, count] : opens) EXPECT_EQ(count, 1) << file;
    // What the check and the loaders both need was indeed read: the catalogue, the refill the first
    // frame's start callbacks load, a sound every rarity's runes share and one only the scene names.
    for (const char* file : {"catalogue/EffectTriggerListSO.json", "rewards/DropCoinRefill.json",
                             "sounds/chime_rare.wav", "sounds/attack.wav", "sounds/click.wav"})
        EXPECT_EQ(opens[file], 1) << file;
}

}  // namespace
