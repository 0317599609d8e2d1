/*
 * Builds HTTP requests, encodes form fields for their bodies, and looks up headers in replies.
 * PostForm encodes the form and goes through Post, which sets the method, body and content type,
 * while GetHeader rests on FindHeader. TextForLog stands apart and shortens long text for
 * messages.
 */
#include "engine/net/Http.h"

#include <cctype>

namespace engine {
namespace {

// Ignores case, as header names require. The casts keep bytes above 127 from reaching tolower as
// negative values, which it does not accept.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// application/x-www-form-urlencoded: unreserved bytes as they are, space as '+', the rest as %XX.
void AppendEncoded(std::string& out, std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // The high four bits come first, then the low four: byte 0xC3 gives 12 and 3, so
            // "%C3".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

}  // namespace

void HttpForm::AddField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string HttpForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Each field adds at least its '=', so `out` is empty only before the first one, even when
        // names and values are empty.
        if (!out.empty()) out += '&';
        AppendEncoded(out, name);
        out += '=';
        AppendEncoded(out, value);
    }
    return out;
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const HttpForm& form) {
    return Post(std::move(url), form.Encode(), "application/x-www-form-urlencoded");
}

HttpRequest HttpRequest::Post(std::string url, std::string body, std::string contentType) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    if (!contentType.empty()) r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

// Gives the first match when a name repeats. The pointer leads into `headers` and holds only while
// that list is unchanged.
const std::string* HttpResponse::FindHeader(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameText(n, name)) return &v;
    return nullptr;
}

// A missing header and an empty one both give an empty string; FindHeader tells them apart.
std::string HttpResponse::GetHeader(std::string_view name) const {
    const std::string* v = FindHeader(name);
    return v ? *v : std::string();
}

std::string TextForLog(std::string_view text, std::size_t most) {
    if (text.size() <= most) return std::string(text);
    std::size_t cut = most;
    // Back over UTF-8 continuation bytes, so the prefix ends on a whole character.
    auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    // `cut` is a valid index because the text is longer than `most`. With "abcdéf" (7 bytes) and a
    // limit of 5, byte 5 is the second half of "é", so the cut moves to 4 and leaves "abcd".
    for (int back = 0; back < 3 && cut > 0 && continuation(cut); ++back) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes in all)";
}

}  // namespace engine
