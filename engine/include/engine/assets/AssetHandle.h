#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/Asset.h"

namespace engine {

namespace detail {
struct AssetBook;
// One loaded key: the asset and how many handles hold it.
struct AssetEntry {
    std::string key;
    std::shared_ptr<Asset> asset;
    int refs = 0;
    std::weak_ptr<AssetBook> book;
};
void RetainAsset(AssetEntry& entry);
// Drops one count; the last one drops the asset and the database forgets the key.
void ReleaseAsset(const std::shared_ptr<AssetEntry>& entry);
}  // namespace detail

// A counted hold on a loaded asset. Copies count too; Release (or the destructor) gives the count
// back. The asset goes when the last handle of its key is released.
template <class T>
class AssetHandle {
public:
    AssetHandle() = default;
    AssetHandle(const AssetHandle& o) : entry_(o.entry_), ptr_(o.ptr_) {
        if (entry_) detail::RetainAsset(*entry_);
    }
    AssetHandle(AssetHandle&& o) noexcept : entry_(std::move(o.entry_)), ptr_(std::exchange(o.ptr_, nullptr)) {}
    AssetHandle& operator=(AssetHandle o) noexcept {
        std::swap(entry_, o.entry_);
        std::swap(ptr_, o.ptr_);
        return *this;
    }
    ~AssetHandle() { Release(); }

    void Release() {
        if (!entry_) return;
        auto e = std::move(entry_);
        entry_.reset();
        ptr_ = nullptr;
        detail::ReleaseAsset(e);
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::string& key() const {
        static const std::string none;
        return entry_ ? entry_->key : none;
    }

private:
    friend class AssetDatabase;
    // Adopts a count the database has already taken.
    AssetHandle(std::shared_ptr<detail::AssetEntry> e, T* p) : entry_(std::move(e)), ptr_(p) {}
    std::shared_ptr<detail::AssetEntry> entry_;
    T* ptr_ = nullptr;
};

}  // namespace engine
