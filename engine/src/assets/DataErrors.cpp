/*
 * Builds each error line from the context held when the error is added: the file, a subject and
 * the path to the field.
 */
#include "engine/assets/DataErrors.h"

namespace engine {

std::string DataErrors::PathOf(std::string_view field) const {
    std::string path;
    auto append = [&path](std::string_view segment) {
        if (segment.empty()) return;
        // Index segments join without a dot: "waves", "[2]" and the field "hp" give "waves[2].hp".
        if (!path.empty() && segment.front() != '[') path += '.';
        path += segment;
    };
    for (const auto& s : path_) append(s);
    append(field);
    return path;
}

void DataErrors::Add(std::string_view field, std::string_view message) {
    std::string path = PathOf(field);
    std::string line = file_.empty() ? std::string() : file_ + ": ";
    // Searched from the back, so the last non-empty subject is the one named and the others are
    // left out.
    for (auto it = subjects_.rbegin(); it != subjects_.rend(); ++it)
        if (!it->empty()) {
            line += *it + ": ";
            break;
        }
    if (!path.empty()) line += "field '" + path + "': ";
    line += message;
    messages_.push_back(std::move(line));
}

std::string DataErrors::Join(std::string_view separator) const {
    std::string out;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (i) out += separator;
        out += messages_[i];
    }
    return out;
}

}  // namespace engine
