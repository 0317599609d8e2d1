/*
 * Answers gift-code requests over HTTP with signed JSON. The route passes the content type and
 * body to Handle(), which checks form first, then client, nonce, signature and clock, and lets the
 * store see a request that passed them. The store decides whether the code is redeemed, and its
 * outcome becomes the status of the answer. Bind() has to succeed before Serve() is called.
 */
#include "GiftCodeServer.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/GiftCodeSign.h"

namespace {

using Json = nlohmann::ordered_json;

GiftCodeServer::Answer Refuse(int status, const std::string& message) {
    return {status, GuardedServer::RefusalBody(message)};
}

// The body as the game writes it has no white space between its tokens and each member once; what is
// inside a string (escapes included) is the parser's to read. Answers what is wrong, or empty text.
std::string CheckLayout(const std::string& text, std::size_t members) {
    // Runs on text that has already parsed, so brackets are known to match and strings to be
    // closed; it just has to tell what is inside a string from what is outside.
    bool inString = false, escaped = false;
    int depth = 0;
    std::size_t commas = 0;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            return "the body must be written without white space";
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            ++commas;
        }
    }
    // Six members are parted by five commas. A repeated member collapses into one when parsed and
    // would pass the size check, but its extra comma shows here.
    if (commas + 1 != members) return "the body must have each member once";
    return {};
}

}  // namespace

// config_ is declared before server_, so the limits are in place when server_ is built from them.
// The store is held by reference and must outlive this object.
GiftCodeServer::GiftCodeServer(GiftCodeStore& store, Config config)
    : store_(store), config_(std::move(config)), server_(config_.limits) {
    server_.Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        Answer a = Handle(request.get_header_value("Content-Type"), request.body);
        response.status = a.status;
        response.set_content(a.body, "application/json");
    });
}

std::int64_t GiftCodeServer::Now() const {
    if (config_.now) return config_.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

GiftCodeServer::Answer GiftCodeServer::Handle(const std::string& contentType, const std::string& text) {
    // The match is exact: a header with a charset added, or none at all, gets 415.
    if (contentType != "application/json") return Refuse(415, "the content type must be application/json");
    // With exceptions turned off, bad JSON comes back as a discarded value and is answered with
    // 400.
    const Json body = Json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Refuse(400, "the body is not a JSON object");
    static const char* members[] = {"client_id", "gift_code", "character_id", "nonce_str", "timestamp", "sign"};
    if (body.size() != 6) return Refuse(400, "the body must have exactly the six members");
    std::size_t i = 0;
    // The ordered JSON type keeps members in the order of the text, which is what lets this loop
    // compare them by position.
    for (auto it = body.begin(); it != body.end(); ++it, ++i) {
        if (it.key() != members[i])
            return Refuse(400, std::string("member ") + std::to_string(i + 1) + " must be \"" + members[i] + "\"");
        const bool typed = it.key() == "timestamp" ? it->is_number_integer() : it->is_string();
        if (!typed) return Refuse(400, "\"" + it.key() + "\" has the wrong type");
        // Measured on the parsed value, so an escape counts as the bytes it stands for; 256 bytes
        // still pass.
        if (it->is_string() && it->get_ref<const std::string&>().size() > kMaxMemberBytes)
            return Refuse(400, "\"" + it.key() + "\" is longer than " + std::to_string(kMaxMemberBytes) +
                                   " bytes");
    }
    // The parsed values are what counts: "p\u0031" is the player "p1", as the store keys it.
    if (std::string bad = CheckLayout(text, body.size()); !bad.empty()) return Refuse(400, bad);
    const std::string clientId = body["client_id"], code = body["gift_code"], player = body["character_id"],
                      nonce = body["nonce_str"], sign = body["sign"];
    // An unsigned value above INT64_MAX is held at INT64_MAX, since converting it would wrap to a
    // negative time. The clock check then finds it far in the future.
    const std::int64_t timestamp = body["timestamp"].is_number_unsigned() && body["timestamp"].get<std::uint64_t>() >
                                                                                 static_cast<std::uint64_t>(INT64_MAX)
                                       ? INT64_MAX
                                       : body["timestamp"].get<std::int64_t>();
    if (clientId != config_.clientId) return Refuse(403, "unknown client");
    if (nonce != config_.nonce) return Refuse(403, "wrong nonce");
    if (sign != platform::GiftCodeSign(timestamp, nonce, clientId)) return Refuse(403, "wrong signature");
    const std::int64_t now = Now();
    // Both ends are inclusive: at 1000 with a window of 300, timestamps 700 to 1300 pass. The
    // window is added to the server's time and not to the request's, which could overflow at
    // INT64_MAX.
    if (timestamp < now - config_.windowSeconds || timestamp > now + config_.windowSeconds)
        return Refuse(403, "the request is too old or from the future; check the clock");
    if (player.empty()) return Refuse(400, "no player");
    if (!GiftCodeStore::IsCode(code)) return Refuse(400, "a gift code has 13 letters and digits");

    // The use is recorded once this returns Redeemed, so the same player sending the code again
    // gets 409.
    GiftCodeStore::Redemption r = store_.Redeem(code, player);
    switch (r.outcome) {
        case GiftCodeStore::Outcome::UnknownCode:
            return Refuse(404, "this gift code does not exist");
        case GiftCodeStore::Outcome::AlreadyUsed:
            return Refuse(409, "this gift code was already redeemed");
        case GiftCodeStore::Outcome::Failed:
            // The store's own error goes to the server's log; the client gets a general message.
            std::fprintf(stderr, "zorbel_giftserver: redeeming failed: %s\n", r.error.c_str());
            return Refuse(500, "the server could not redeem the code; try again later");
        case GiftCodeStore::Outcome::Redeemed:
            break;
    }
    Json reply;
    reply["success"] = true;
    // This parse throws on bad text. It relies on AddCode(), which stores what it has parsed and
    // written out again.
    reply["content_obj"] = Json::parse(r.rewards);
    reply["content"] = r.rewards;
    reply["nonce_str"] = config_.nonce;
    // The timestamp sent and the one signed must be the same value, so the clock is not read
    // again.
    reply["timestamp"] = now;
    reply["sign"] = platform::GiftCodeSign(now, config_.nonce, config_.clientId);
    return {200, reply.dump()};
}

int GiftCodeServer::Bind(const std::string& host, int port) {
    if (port == 0) return server_.bind_to_any_port(host);
    return server_.bind_to_port(host, port) ? port : -1;
}

// Blocks the calling thread, so Stop() has to come from another one.
void GiftCodeServer::Serve() { server_.listen_after_bind(); }

void GiftCodeServer::Stop() { server_.stop(); }
