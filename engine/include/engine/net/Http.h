#pragma once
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
    ProtocolError,        // the server answered with a status of 400 or more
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
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // Whole-exchange limit in seconds; 0 or less waits as long as the exchange takes.
    double timeoutSeconds = 0;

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

}  // namespace engine
