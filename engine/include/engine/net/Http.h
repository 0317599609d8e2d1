#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// How a request ended.
enum class HttpResult {
    InProgress,
    Success,
    ConnectionError,      // no exchange: refused, unresolved, timed out, TLS failure, unreadable file
    ProtocolError,        // the server answered with a status of 400 or more, or a redirect not to be followed
    DataProcessingError,  // the reply came but could not be decoded or stored
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Named text fields sent as an application/x-www-form-urlencoded body, in the order added.
class HttpForm {
  public:
    void AddField(std::string name, std::string value);
    const HttpHeaders& fields() const { return fields_; }
    std::string Encode() const;

  private:
    HttpHeaders fields_;
};

struct HttpRequest {
    // What a reply may hold unless the request says otherwise: headers and body together.
    static constexpr std::size_t kDefaultReplyLimit = 16u << 20;

    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // Whole-exchange limit in seconds (connecting, sending and the reply); 0 or less waits as long as
    // the exchange takes.
    double timeoutSeconds = 0;
    // A reply larger than this (headers and body) is cut off: the exchange ends with a data-processing error.
    std::size_t maxReplyBytes = kDefaultReplyLimit;
    // Off: a redirect is not followed and ends as a protocol error. On, a redirect never goes from https
    // to http.
    bool followRedirects = true;

    static HttpRequest Get(std::string url);
    static HttpRequest PostForm(std::string url, const HttpForm& form);
    static HttpRequest Post(std::string url, std::string body, std::string contentType);
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long statusCode = 0;
    HttpHeaders headers;  // as received, of the final reply (after redirects)
    std::string body;
    // Empty on success; otherwise what went wrong (for a protocol error, the status line).
    std::string error;

    bool ok() const { return result == HttpResult::Success; }
    // Header names compare without regard to case; the first match wins.
    const std::string* FindHeader(std::string_view name) const;
    std::string GetHeader(std::string_view name) const;
};

// At most the first `most` bytes of a reply's text, for a log line, cut at a character boundary and marked
// with the whole size when cut: a reply is outside input and may be of any size.
std::string TextForLog(std::string_view text, std::size_t most = 512);

}  // namespace engine
