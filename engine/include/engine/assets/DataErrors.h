#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Collects what is wrong with one content file, each line naming the file and the field:
// "content/x.json: field 'weights[2]': expected a number". Nested readers enter scopes so a field
// deep inside reads "effects[1].Value".
class DataErrors {
public:
    explicit DataErrors(std::string file = {}) : file_(std::move(file)) {}

    // `field` is relative to the current scope; empty names the scope itself (or the whole file).
    void Add(std::string_view field, std::string_view message);
    std::string PathOf(std::string_view field) const;

    class Scope {
    public:
        Scope(DataErrors& e, std::string segment, std::string subject = {}) : e_(&e) {
            e.path_.push_back(std::move(segment));
            e.subjects_.push_back(std::move(subject));
        }
        ~Scope() {
            if (e_) {
                e_->path_.pop_back();
                e_->subjects_.pop_back();
            }
        }
        Scope(Scope&& o) noexcept : e_(o.e_) { o.e_ = nullptr; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;

    private:
        DataErrors* e_;
    };
    // "reward" for a member, "[2]" for an array element.
    [[nodiscard]] Scope Enter(std::string segment) { return Scope(*this, std::move(segment)); }
    // The same, naming what the scope describes ("Rune_Slime") after the file in every line inside it:
    // "content/x.json: Rune_Slime: field 'effects[3].atk': ...". The innermost named scope wins.
    [[nodiscard]] Scope Enter(std::string segment, std::string subject) {
        return Scope(*this, std::move(segment), std::move(subject));
    }

    const std::string& file() const { return file_; }
    const std::vector<std::string>& messages() const { return messages_; }
    bool ok() const { return messages_.empty(); }
    std::size_t count() const { return messages_.size(); }
    std::string Join(std::string_view separator = "\n") const;

private:
    std::string file_;
    std::vector<std::string> path_;
    std::vector<std::string> subjects_;
    std::vector<std::string> messages_;
};

}  // namespace engine
