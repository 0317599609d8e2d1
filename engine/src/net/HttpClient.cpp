/*
 * Runs HTTP requests over libcurl, either side by side on one multi handle that BeginFrame
 * advances, or one at a time in SendBlocking. Send returns an operation and has Start run on the
 * main thread, directly or as a posted task. Start gives each request an Exchange, which libcurl's
 * callbacks fill; BeginFrame turns each finished one into a result, and Finish hands it to the
 * callback. Requests that could not start wait in failedToStart_ and take the same way out. Other
 * threads reach the client only through the shared link, which the destructor empties.
 */
#include "engine/net/HttpClient.h"

#include "net/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <new>

#include "engine/core/Barrier.h"
#include "engine/thread/MainThread.h"

namespace engine {
namespace {

bool IsHttps(std::string_view url) {
    constexpr std::string_view scheme = "https:";
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// The result is a view into the caller's buffer. Line ends are stripped only at the back, where
// libcurl leaves them on header lines.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

namespace detail {
// Everything one easy handle points into; it never moves once set up.
struct Exchange {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    // The request's body, not the reply's. libcurl reads it through a pointer during the transfer,
    // so it has to live here.
    std::string body;
    std::string statusLine;
    HttpResponse response;
    bool follow = true;
    size_t limit = HttpRequest::kDefaultReplyLimit;
    // Counts header and body bytes together, over all replies of a redirect chain, against
    // `limit`.
    size_t received = 0;
    bool tooLarge = false;
    const char* fault = nullptr;  // why a callback could not take what arrived (text that needs no memory)

    Exchange() = default;
    // libcurl holds `this` and the address of errorText, so a copy would share the handle and free
    // it twice.
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    // The easy handle goes first because it still refers to the header list. A handle that was
    // added to the multi handle must be removed from it before this runs. If the library never
    // loaded, both pointers are null and Curl(), which would throw, is not called.
    ~Exchange() {
        if (easy) Curl().easy_cleanup(easy);
        if (headers) Curl().slist_free_all(headers);
    }

    // Callbacks from inside libcurl: nothing may be thrown through C code, so every failure (a reply past
    // its limit, memory running out) returns a short count, which ends the transfer with a write error.
    template <class Store>
    static size_t Take(void* self, size_t n, Store store) noexcept {
        auto* x = static_cast<Exchange*>(self);
        // Counted before storing, so a chunk that crosses the limit is dropped whole: with a limit
        // of 1000 and 900 bytes received, a chunk of 200 makes 1100 and ends the transfer. Exactly
        // 1000 still passes.
        x->received += n;
        if (x->received > x->limit) {
            x->tooLarge = true;
            return 0;
        }
        try {
            store(*x);
            return n;
        } catch (const std::bad_alloc&) {
            x->fault = "memory ran out";
        } catch (...) {
            x->fault = "it could not be taken";
        }
        return 0;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) noexcept {
        return Take(self, size * count, [&](Exchange& x) { x.response.body.append(data, size * count); });
    }

    // libcurl calls this once for each complete header line, so a line never has to be pieced
    // together.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) noexcept {
        return Take(self, size * count,
                    [&](Exchange& x) { x.TakeHeader(Trim(std::string_view(data, size * count))); });
    }

    void TakeHeader(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            // A new reply starts (after a redirect or an interim 1xx): only the final one's headers count.
            statusLine.assign(line);
            response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            response.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                          std::string(Trim(line.substr(colon + 1))));
        }
    }

    // Prepares the easy handle for one request. On false the response already holds the error, and
    // the exchange must not be performed. The time-out is at least 1 ms, because libcurl takes 0
    // as no time-out: 0.0004 seconds would otherwise be cut to 0.
    bool Setup(const HttpRequest& r) {
        std::string missing;
        if (!LoadCurl(&missing)) {
            Fail(HttpResult::ConnectionError, "the HTTP client could not start a transfer: " + missing);
            return false;
        }
        easy = Curl().easy_init();
        if (!easy) {
            Fail(HttpResult::ConnectionError, "the HTTP client could not start a transfer");
            return false;
        }
        Curl().easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        // Keeps libcurl from using signals, which do not mix with a program of several threads.
        Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Kept for Conclude, which has to tell a redirect left unfollowed from an ordinary reply.
        follow = r.followRedirects;
        Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
        Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
        // What went out over TLS never goes on in the clear.
        Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(r.url) ? "https" : "http,https");
        limit = r.maxReplyBytes;
        // A reply that announces its size past the limit ends before its body is read.
        const auto most = static_cast<size_t>(std::numeric_limits<curl_off_t>::max());
        // Without the clamp, a limit above the largest curl_off_t would turn negative in the cast.
        // A reply that does not announce its size is stopped by Take instead.
        Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min(limit, most)));
        // Peers are always verified; there is deliberately no switch to turn this off.
        Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 makes libcurl check that the certificate was issued for the host being
        // contacted.
        Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        Curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::OnBody);
        Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
        Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::OnHeader);
        Curl().easy_setopt(easy, CURLOPT_HEADERDATA, this);
        // Any time-out past a few weeks is as good as none, and must not overflow the library's long.
        if (r.timeoutSeconds > 0)
            Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                               std::max(1L, static_cast<long>(std::min(r.timeoutSeconds, 2e6) * 1000.0)));

        // Copied because the request may be gone before the transfer ends: Start owns its copy
        // only until it returns.
        body = r.body;
        if (r.method == "GET") {
            Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (r.method == "HEAD") {
            // Tells libcurl not to wait for a body, which a reply to HEAD does not carry even if
            // it states a length.
            Curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // CURLOPT_CUSTOMREQUEST changes only the word sent. A PUT with a body is therefore
            // sent like a POST under another name, and a DELETE without one goes out with no body
            // at all. An empty POST still sets its fields, so that it stays a POST.
            if (r.method != "POST") Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            if (r.method == "POST" || !body.empty()) {
                Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
                // The explicit size lets a body contain zero bytes; libcurl would otherwise stop
                // at the first one.
                Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            }
        }
        for (const auto& [name, value] : r.headers)
            headers = Curl().slist_append(headers, (name + ": " + value).c_str());
        // No "Expect: 100-continue" round trip before larger bodies.
        headers = Curl().slist_append(headers, "Expect:");
        // libcurl keeps the pointer to this list rather than a copy, so it is freed only in the
        // destructor.
        Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        return true;
    }

    // Status, headers and body received so far stay in the response beside the error.
    void Fail(HttpResult kind, std::string text) {
        response.result = kind;
        response.error = std::move(text);
    }

    // Turns the outcome into the response's result. `tooLarge` and `fault` are looked at first,
    // because libcurl reports both merely as a write error, which would hide the real reason.
    void Conclude(CURLcode code) {
        long status = 0;
        if (easy) Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.statusCode = status;
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            Fail(HttpResult::DataProcessingError,
                 "the reply is larger than its limit of " + std::to_string(limit) + " bytes and was cut off");
            return;
        }
        if (fault) {
            Fail(HttpResult::DataProcessingError, std::string("the reply could not be stored: ") + fault);
            return;
        }
        if (code == CURLE_OK) {
            const std::string line = statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
            if (!follow && status >= 300 && status < 400) {
                // The target comes from the server and can be of any length, so only its first 200
                // bytes or so go into the error text.
                const std::string* to = response.FindHeader("Location");
                Fail(HttpResult::ProtocolError, "the server redirected (" + line +
                                                    (to ? " to " + TextForLog(*to, 200) : std::string()) +
                                                    "), which this request does not follow");
                return;
            }
            // To libcurl a 404 is a completed transfer, so it arrives here with CURLE_OK and
            // becomes a ProtocolError that still carries the server's body.
            if (status >= 400) {
                Fail(HttpResult::ProtocolError, line);
            } else {
                response.result = HttpResult::Success;
                response.error.clear();
            }
            return;
        }
        std::string text = Curl().easy_strerror(code);
        if (errorText[0] != '\0') text += ": " + std::string(Trim(errorText));
        // Separates a reply that arrived but could not be used from a connection that failed.
        bool dataFault = code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR ||
                         code == CURLE_FILESIZE_EXCEEDED;
        Fail(dataFault ? HttpResult::DataProcessingError : HttpResult::ConnectionError, std::move(text));
    }
};
}  // namespace detail

using detail::Exchange;

// The exchange sits behind its own pointer, so its address stays the same while the transfer moves
// between lists. The shared operation stays alive even if the caller has dropped it.
struct HttpClient::Transfer {
    std::unique_ptr<Exchange> exchange;
    std::shared_ptr<HttpOperation> op;
    Callback onDone;
};

void HttpOperation::Abort() {
    if (!MainThread::IsMainThread()) {
        // The transfers belong to the main thread: the abort is handed over, and the flag already keeps
        // a completion that comes first from calling back.
        if (aborted_.exchange(true)) return;
        // Captures the link and the id rather than the operation, so the operation may be gone by
        // the time this runs.
        MainThread::Post([link = link_, id = id_] {
            if (link && link->client) link->client->Abort(id);
        });
        return;
    }
    if (aborted_ || isDone()) return;
    // Set before the client is asked, since the client may not find the transfer: its start may
    // still be queued, or it may be waiting its turn in Finish. Both check this flag.
    aborted_ = true;
    if (link_ && link_->client) link_->client->Abort(id_);
}

// The library is opened with the first request, not with the client: most runs never go online.
HttpClient::HttpClient() : link_(std::make_shared<detail::HttpClientLink>()) { link_->client = this; }

// Transfers still under way end without their callbacks. Easy handles leave the multi handle and
// are cleaned up before it is, the order libcurl asks for. A client that never started a request
// does not touch the library here.
HttpClient::~HttpClient() {
    // Whatever still holds the link (an operation, a start or an abort posted from another thread)
    // reaches nothing from here on.
    link_->client = nullptr;
    for (auto& t : transfers_) Curl().multi_remove_handle(static_cast<CURLM*>(multi_), t->exchange->easy);
    transfers_.clear();
    failedToStart_.clear();
    if (multi_) Curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request, Callback onDone) {
    auto op = std::make_shared<HttpOperation>();
    op->link_ = link_;
    op->id_ = ++nextId_;
    if (!MainThread::IsMainThread()) {
        // The caller gets the operation back before the request has started. If the client is gone
        // when the task runs, nothing starts and the callback is not called.
        MainThread::Post([link = link_, op, r = std::move(request), cb = std::move(onDone)]() mutable {
            if (link->client) link->client->Start(op, std::move(r), std::move(cb));
        });
        return op;
    }
    Start(op, std::move(request), std::move(onDone));
    return op;
}

void HttpClient::Start(const std::shared_ptr<HttpOperation>& op, HttpRequest request, Callback onDone) {
    // An operation sent from another thread can be aborted before its start gets its turn.
    if (op->aborted_) return;
    auto t = std::make_unique<Transfer>();
    t->exchange = std::make_unique<Exchange>();
    t->op = op;
    t->onDone = std::move(onDone);
    std::string missing;
    // As long as there is no multi handle, each new request tries again to make one. An empty
    // `missing` afterwards means that the library loaded but multi_init failed.
    if (!multi_)
        if (const CurlFunctions* c = LoadCurl(&missing)) multi_ = c->multi_init();
    if (!multi_) {
        t->exchange->Fail(HttpResult::ConnectionError,
                          "the HTTP client could not start" + (missing.empty() ? "" : ": " + missing));
        // Left for the next BeginFrame instead of calling back here, so the caller has its
        // operation in hand before the callback runs.
        failedToStart_.push_back(std::move(t));
        return;
    }
    if (!t->exchange->Setup(request)) {
        failedToStart_.push_back(std::move(t));
        return;
    }
    CURLMcode added = Curl().multi_add_handle(static_cast<CURLM*>(multi_), t->exchange->easy);
    if (added != CURLM_OK) {
        t->exchange->Fail(HttpResult::ConnectionError, Curl().multi_strerror(added));
        failedToStart_.push_back(std::move(t));
        return;
    }
    transfers_.push_back(std::move(t));
}

void HttpClient::Abort(std::uint64_t id) {
    auto match = [id](const std::unique_ptr<Transfer>& t) { return t->op->id_ == id; };
    auto it = std::find_if(transfers_.begin(), transfers_.end(), match);
    if (it != transfers_.end()) {
        // Must come before the erase, which destroys the exchange and with it the easy handle.
        Curl().multi_remove_handle(static_cast<CURLM*>(multi_), (*it)->exchange->easy);
        transfers_.erase(it);
    }
    std::erase_if(failedToStart_, match);
}

void HttpClient::BeginFrame() {
    // Taken out up front, so a request that fails to start during this frame's callbacks waits for
    // the next call.
    std::vector<std::unique_ptr<Transfer>> done = std::move(failedToStart_);
    failedToStart_.clear();
    if (multi_ && !transfers_.empty()) {
        auto* multi = static_cast<CURLM*>(multi_);
        int running = 0;
        // Does whatever can be done now and returns without waiting for the network.
        Curl().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            // Read before the handle is removed below, because the message does not outlive that
            // call.
            CURLcode code = msg->data.result;
            auto it = std::find_if(
                transfers_.begin(), transfers_.end(),
                [easy](const std::unique_ptr<Transfer>& t) { return t->exchange->easy == easy; });
            if (it == transfers_.end()) continue;
            (*it)->exchange->Conclude(code);
            Curl().multi_remove_handle(multi, easy);
            done.push_back(std::move(*it));
            transfers_.erase(it);
        }
    }
    // Callbacks run only after the loop over transfers_, so they are free to send or abort
    // requests, which changes that list.
    Finish(done);
}

void HttpClient::Finish(std::vector<std::unique_ptr<Transfer>>& done) {
    for (auto& t : done) {
        HttpOperation& op = *t->op;
        if (op.aborted_) continue;  // aborted by an earlier callback of this batch
        // Moved into the operation, so the reply outlives the transfer and the callback sees the
        // same object the operation keeps.
        op.response_ = std::move(t->exchange->response);
        if (t->onDone) Guarded("HttpClient completion", [&] { t->onDone(op.response_); });
        op.Complete();
    }
}

// Runs on the calling thread until the transfer ends, with a handle of its own and without the
// client's lists or a callback. If Setup fails, the response already tells why.
HttpResponse HttpClient::SendBlocking(const HttpRequest& request) {
    Exchange x;
    if (x.Setup(request)) x.Conclude(Curl().easy_perform(x.easy));
    // A member of a local is not moved on return by itself; without the move the whole body would
    // be copied.
    return std::move(x.response);
}

}  // namespace engine
