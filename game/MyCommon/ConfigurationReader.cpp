#include "MyCommon/ConfigurationReader.h"

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/log/Debug.h"
#include "engine/net/HttpClient.h"

namespace Common {
namespace {

// Narrows the view without copying, so the result is valid only while the caller's text lives.
// Stripping '\r' lets text with Windows line ends parse the same.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Reject(int lineNumber, const std::string& why) {
    throw std::invalid_argument("configuration text, line " + std::to_string(lineNumber) + ": " + why);
}

}  // namespace

std::string ConfigurationReader::CombineStreamingAssetsPath(std::string_view configFile) {
    // A rooted name replaces the folder but stays an address.
    if (configFile.starts_with('/')) return "file://" + std::string(configFile);
    std::string base = "file://" + engine::Application::streamingAssetsPath();
    if (configFile.empty()) return base;
    if (!base.ends_with('/')) base += '/';
    return base + std::string(configFile);
}

std::optional<std::string> ConfigurationReader::LoadStreamingAssetsFileToString(std::string_view configFile) {
    engine::HttpRequest request = engine::HttpRequest::Get(CombineStreamingAssetsPath(configFile));
    request.timeoutSeconds = 5;
    engine::HttpResponse reply = engine::HttpClient::SendBlocking(request);
    if (!reply.ok()) {
        engine::Debug::LogError(reply.error);
        return std::nullopt;
    }
    engine::Debug::Log("成功!");
    // A member is not moved implicitly on return, so without the move the whole text would be
    // copied.
    return std::move(reply.body);
}

ConfigSections ConfigurationReader::LoadFSMConfig(std::string_view aiConfigText) {
    ConfigSections sections;
    std::map<std::string, std::string>* current = nullptr;
    int lineNumber = 0;
    while (!aiConfigText.empty()) {
        ++lineNumber;
        auto end = aiConfigText.find('\n');
        std::string_view raw = aiConfigText.substr(0, end);
        // A last line without a newline takes all that remains, which ends the loop; npos + 1
        // would wrap to 0 and never advance.
        aiConfigText.remove_prefix(end == std::string_view::npos ? aiConfigText.size() : end + 1);
        std::string_view line = Trim(raw);
        if (line.empty()) continue;
        if (line.front() == '[') {
            auto close = line.find(']');
            if (close == std::string_view::npos) Reject(lineNumber, "a section without \"]\"");
            // The name is taken as written between the brackets, inner spaces included, and text
            // after "]" is ignored.
            std::string name(line.substr(1, close - 1));
            auto [it, added] = sections.try_emplace(name);
            if (!added) Reject(lineNumber, "the section \"" + name + "\" is used twice");
            current = &it->second;
            continue;
        }
        if (!current) Reject(lineNumber, "a key before any section");
        auto arrow = line.find('>');
        if (arrow == std::string_view::npos) Reject(lineNumber, "a key line without \">\"");
        std::string_view rest = line.substr(arrow + 1);
        std::string key(Trim(line.substr(0, arrow)));
        // The value stops at a second ">", so "a > b > c" stores "b" under "a". Without one, find
        // gives npos and substr takes the rest.
        std::string value(Trim(rest.substr(0, rest.find('>'))));
        if (!current->try_emplace(key, std::move(value)).second)
            Reject(lineNumber, "the key \"" + key + "\" is used twice in its section");
    }
    return sections;
}

}  // namespace Common
