// zorbel_giftserver: the local gift-code redemption service for playing and testing.
//   zorbel_giftserver serve --db codes.db [--host 127.0.0.1] [--port 8787]
//   zorbel_giftserver add --db codes.db CODE '[{"name":"Money","number":1000}]'
#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "GiftCodeServer.h"
#include "GiftCodeStore.h"

namespace {
// A signal handler receives nothing but the signal number, so the server is reached through this
// pointer. It stays null until main has a bound server.
GiftCodeServer* running = nullptr;
void OnSignal(int) {
    if (running) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The local gift-code redemption server"};
    // Exactly one subcommand must be given, so once parsing succeeds and `add` was not parsed,
    // `serve` was.
    app.require_subcommand(1);
    // Both subcommands write their --db here; only one of them runs, so they cannot clash.
    std::string db;
    std::string host = "127.0.0.1";
    int port = 8787;
    GiftCodeServer::Config config;
    // The game's own defaults (docs/SETTINGS.md): "platform.client_id" and "giftcode.nonce".
    config.clientId = "zorbeldevclient01";
    // Defaults have to be in place before the options are added: capture_default_str copies the
    // value held at that moment into the help text.
    config.nonce = "Zb7q2";
    CLI::App* serve = app.add_subcommand("serve", "answer redemption requests");
    serve->add_option("--db", db, "the codes' SQLite file")->required();
    serve->add_option("--host", host, "the address to listen on")->capture_default_str();
    serve->add_option("--port", port, "the port (0: any free one, printed at start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serve->add_option("--client-id", config.clientId, "the game's client id")->capture_default_str();
    serve->add_option("--nonce", config.nonce, "the requests' nonce")->capture_default_str();
    serve->add_option("--window", config.windowSeconds, "seconds a request's timestamp may be off")
        ->check(CLI::Range(0, 86400))
        ->capture_default_str();
    double readTimeout = 5;
    serve->add_option("--read-timeout", readTimeout, "seconds within which a whole request must arrive")
        ->check(CLI::Range(0.1, 600.0))
        ->capture_default_str();
    serve->add_option("--max-body", config.limits.bodyBytes, "the largest request body taken, in bytes")
        ->check(CLI::Range(256, 1 << 20))
        ->capture_default_str();
    serve->add_option("--threads", config.limits.threads, "connections served at once")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    std::string code, rewards;
    CLI::App* add = app.add_subcommand("add", "add a code (or replace its rewards)");
    add->add_option("--db", db, "the codes' SQLite file")->required();
    add->add_option("code", code, "13 letters and digits")->required();
    add->add_option("rewards", rewards, "a JSON array of {\"name\", \"number\"} records")->required();
    // On a bad command line or --help this macro returns from main with CLI11's exit code, so no
    // codes file is opened or made.
    CLI11_PARSE(app, argc, argv);

    // Declared before the server, which works on this same uncopyable store, so it is destroyed
    // after the server.
    GiftCodeStore store;
    if (std::string error = store.Open(db); !error.empty()) {
        std::fprintf(stderr, "zorbel_giftserver: cannot open the codes file %s\n", error.c_str());
        return 1;
    }
    if (add->parsed()) {
        if (std::string error = store.AddCode(code, rewards); !error.empty()) {
            std::fprintf(stderr, "zorbel_giftserver: %s\n", error.c_str());
            return 1;
        }
        std::printf("added %s\n", code.c_str());
        return 0;
    }
    // Seconds become whole milliseconds, the rest cut off: 0.25 gives 250. The lowest accepted
    // value, 0.1, gives 100, so the deadline never becomes zero. This must precede building the
    // server from `config`.
    config.limits.requestDeadline = std::chrono::milliseconds(static_cast<long long>(readTimeout * 1000));
    GiftCodeServer server(store, config);
    const int bound = server.Bind(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "zorbel_giftserver: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    // Set before the handlers are installed, so a signal that reaches OnSignal finds the server.
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Prints `bound`, not `port`: with --port 0 only `bound` holds the port picked.
    std::printf("listening on http://%s:%d%s\n", host.c_str(), bound, GiftCodeServer::kPath);
    // Stdout to a pipe or file is fully buffered; without the flush, a script waiting for this
    // line would not see it while Serve runs.
    std::fflush(stdout);
    server.Serve();
    return 0;
}
