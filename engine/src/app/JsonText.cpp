#include "engine/app/JsonText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
// The nesting of the text, counted outside strings; stops counting once past the bound.
bool WithinDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    if (!WithinDepth(text, maxDepth)) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        try {
            [[maybe_unused]] nlohmann::json again = nlohmann::json::parse(text.begin(), text.end());
        } catch (const nlohmann::json::exception& e) {
            error = std::string("not valid JSON: ") + e.what();
            return false;
        }
        error = "not valid JSON";
        return false;
    }
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    out = text.str();
    return true;
}

}  // namespace engine
