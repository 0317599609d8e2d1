#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Working lists for a walk that may start again inside itself (a callback running the same walk): each
// depth has its own list, kept with its room between uses, so a steady frame makes none anew. Copies
// start empty: the lists are scratch, not state.
template <class T>
class ScratchStack {
public:
    ScratchStack() = default;
    ScratchStack(const ScratchStack&) {}
    ScratchStack& operator=(const ScratchStack&) { return *this; }

    // Makes the lists of the first `depth` depths now, each with room for `room` elements, so that
    // their first uses make none.
    void Prepare(std::size_t depth, std::size_t room) {
        while (lists_.size() < depth) lists_.push_back(std::make_unique<std::vector<T>>());
        for (auto& list : lists_)
            if (list->capacity() < room) list->reserve(room);
    }

    // The list of one depth, empty, for as long as the lease lives.
    class Lease {
    public:
        explicit Lease(ScratchStack& s) : stack_(s), list_(s.Take()) {}
        ~Lease() {
            list_.clear();
            --stack_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() { return list_; }
        std::vector<T>* operator->() { return &list_; }

    private:
        ScratchStack& stack_;
        std::vector<T>& list_;
    };

private:
    std::vector<T>& Take() {
        if (depth_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
        return *lists_[depth_++];
    }
    std::vector<std::unique_ptr<std::vector<T>>> lists_;
    std::size_t depth_ = 0;
};

}  // namespace engine
