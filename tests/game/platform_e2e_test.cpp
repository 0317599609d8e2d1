// End to end: the real program on the desktop platform beside the real local gift-code server. The local
// player signs in, a gift code issued by the server is redeemed once, and an empty stock is refilled by
// watching the rewarded video to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/VirtualDisplay.h"
#include "support/HostileServer.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

extern char** environ;

namespace {

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The local server, serving from its own codes file on a port the system picks.
class LocalServer {
  public:
    explicit LocalServer(const test::ScratchFolder& dir) : db_(dir.file("codes.db")), out_(dir.file("server.txt")) {}
    ~LocalServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            Wait(pid_);
        }
    }
    int Add(const std::string& code, const std::string& rewards) {
        return Wait(test::Spawn({ZORBEL_GIFTSERVER_EXE, "add", "--db", db_, code, rewards}, {}, out_ + ".add"));
    }
    // Answers the port once the server says it listens, or 0.
    int Start() {
        pid_ = test::Spawn({ZORBEL_GIFTSERVER_EXE, "serve", "--db", db_, "--port", "0"}, {}, out_);
        if (pid_ <= 0) return 0;
        static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            std::smatch m;
            const std::string text = test::ReadFile(out_);
            if (std::regex_search(text, m, listening)) return std::stoi(m[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

  private:
    std::string db_, out_;
    pid_t pid_ = -1;
};

std::vector<std::string> Lines(const std::string& out, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

TEST(PlatformEndToEnd, SignsInRedeemsAServerCodeOnceAndAWatchedVideoRefillsTheStock) {
    test::ScratchFolder dir;
    LocalServer server(dir);
    ASSERT_EQ(server.Add("Spring2024Gft", R"([{"name":"Money","number":500},{"name":"ETChest","number":3}])"), 0);
    const int port = server.Start();
    ASSERT_GT(port, 0) << test::ReadFile(dir.file("server.txt.err"));
    test::WriteText(dir.file("settings.json"),
                    "{\"giftcode.url\": \"http://127.0.0.1:" + std::to_string(port) +
                        "/api/v1.0/cdk/game/submit-simple\", \"local.player_id\": \"e2e-player\", "
                        "\"local.video_seconds\": 2, \"locale\": \"en\"}");
    const std::vector<std::string> args = {"--headless", "--autoplay", "1", "--coins", "15", "--videos", "--redeem",
                                           "Spring2024Gft", "--seed", "3", "--settings", dir.file("settings.json"),
                                           "--data-dir", dir.file("data")};

    test::ProgramRun first = test::RunZorbel(args);
    ASSERT_EQ(first.status, 0) << first.err;
    // A fresh install holds 200 money and no chests.
    EXPECT_EQ(Lines(first.out, "gift code "),
              (std::vector<std::string>{"gift code Spring2024Gft: money 700 stock 1 chests 3 tip Gift code redeemed. "
                                        "Enjoy your rewards!"}))
        << first.out;
    const std::vector<std::string> videos = Lines(first.out, "video ");
    ASSERT_FALSE(videos.empty()) << first.out;
    for (const std::string& v : videos) EXPECT_EQ(v, "video stock 0 -> 10");
    EXPECT_NE(first.err.find("login success:e2e-player"), std::string::npos);
    EXPECT_EQ(Lines(first.out, "play ").size(), 1u) << first.out;

    // The same player cannot use the code twice: the server's own words are the tip, nothing is added.
    test::ProgramRun second = test::RunZorbel(args);
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<std::string> again = Lines(second.out, "gift code ");
    ASSERT_EQ(again.size(), 1u) << second.out;
    EXPECT_NE(again[0].find("chests 3 tip this gift code was already redeemed"), std::string::npos) << again[0];
}

// Headless, a redemption waits for a silent server in real time up to the request's time-out and then
// plays on; a malformed code is refused with the settings window's tip and never sent.
TEST(PlatformEndToEnd, HeadlessRedeemWaitsUpToTheTimeOutAndSendsOnlyWellFormedCodes) {
    test::ScratchFolder dir;
    test::HostileServer silent(test::HostileServer::Behaviour::Silent);
    test::WriteText(dir.file("settings.json"), "{\"giftcode.url\": \"" + silent.Url("/api/v1.0/cdk/game/submit-simple") +
                                                   "\", \"net.timeout_seconds\": 2, \"locale\": \"en\"}");
    auto run = [&](const std::string& code) {
        return test::RunZorbel({"--headless", "--autoplay", "1", "--redeem", code, "--seed", "3", "--settings",
                                dir.file("settings.json"), "--data-dir", dir.file("data")});
    };
    test::ProgramRun waited = run("Spring2024Gft");
    ASSERT_EQ(waited.status, 0) << waited.err;
    const std::vector<std::string> lines = Lines(waited.out, "gift code ");
    ASSERT_EQ(lines.size(), 1u) << waited.out;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(gift code Spring2024Gft: money \d+ stock \d+ chests 0 tip -)")))
        << lines[0];
    EXPECT_EQ(Lines(waited.out, "play ").size(), 1u) << waited.out;
    EXPECT_EQ(silent.requests(), 1);

    for (const std::string code : {"Spring-2024Gf", "Spring2024G", "Spring2024Gft0"}) {
        test::ProgramRun refused = run(code);
        ASSERT_EQ(refused.status, 0) << refused.err;
        const std::vector<std::string> tip = Lines(refused.out, "gift code ");
        ASSERT_EQ(tip.size(), 1u) << refused.out;
        EXPECT_NE(tip[0].find("tip A gift code has exactly 13 letters and digits."), std::string::npos) << tip[0];
    }
    EXPECT_EQ(silent.requests(), 1);
}

// A fresh install starts with an empty stock: autoplay asks for the video only once the advert service
// is up, as a player's press would find it, and every video it asks for plays.
TEST(PlatformEndToEnd, AutoplayOnAFreshInstallWaitsForTheAdvertServiceBeforeAskingForAVideo) {
    test::ScratchFolder dir;
    test::WriteText(dir.file("settings.json"), "{\"local.video_seconds\": 1}");
    test::ProgramRun run = test::RunZorbel({"--headless", "--autoplay", "2", "--videos", "--settings",
                                            dir.file("settings.json"), "--data-dir", dir.file("data")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("TapAd 没有初始化!"), std::string::npos) << run.err;
    const std::vector<std::string> videos = Lines(run.out, "video ");
    ASSERT_FALSE(videos.empty()) << run.out;
    static const std::regex refilled(R"(^video stock 0 -> (\d+)$)");
    for (const std::string& v : videos) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(v, m, refilled)) << v;
        EXPECT_GE(std::stoi(m[1]), 10) << v;
    }
    EXPECT_EQ(Lines(run.out, "play ").size(), 2u) << run.out;
}

}  // namespace
