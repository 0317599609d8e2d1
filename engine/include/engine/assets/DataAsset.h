#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/DataErrors.h"

namespace engine {

// Tunable content: a JSON object {"type": "TypeName", "name": optional, ...fields} read into the C++
// type registered under that name. Shared assets stay as loaded; users that keep state of their own
// work on a Clone().
class DataAsset : public Asset {
public:
    DataAsset() = default;
    DataAsset(const DataAsset&) = default;
    ~DataAsset() override = default;

    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<DataAsset> Clone() const = 0;
    // Reads the fields, reporting each problem into `errors` (see DataFields.h). A derived type
    // reads its base's fields by calling the base's FromJson first.
    virtual void FromJson(const nlohmann::json& /*json*/, DataErrors& /*errors*/) {}
};

// Data asset types by name. Registration happens at start-up through ZORBEL_DATA_ASSET.
class DataAssetRegistry {
public:
    using Factory = std::function<std::unique_ptr<DataAsset>()>;
    // False when the name is taken already; the first type keeps it.
    static bool Register(std::string name, Factory factory);
    static std::unique_ptr<DataAsset> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

// Put first in the body of every concrete data asset type: its registered name, its copy operation
// and its registration.
#define ZORBEL_DATA_ASSET(Type, Name)                                                                    \
public:                                                                                                  \
    static constexpr const char* kDataTypeName = Name;                                                   \
    const char* typeName() const override { return Name; }                                               \
    std::unique_ptr<::engine::DataAsset> Clone() const override { return std::make_unique<Type>(*this); } \
                                                                                                         \
private:                                                                                                 \
    static inline const bool dataAssetRegistered_ = ::engine::DataAssetRegistry::Register(              \
        Name, []() -> std::unique_ptr<::engine::DataAsset> { return std::make_unique<Type>(); });

// Owns a nested data asset and deep-copies it with its owner, so clones never share nested state.
template <class T>
class DataPtr {
public:
    DataPtr() = default;
    explicit DataPtr(std::unique_ptr<T> p) : p_(std::move(p)) {}
    DataPtr(const DataPtr& o) : p_(Copy(o.p_.get())) {}
    DataPtr(DataPtr&&) noexcept = default;
    DataPtr& operator=(const DataPtr& o) {
        if (this != &o) p_ = Copy(o.p_.get());
        return *this;
    }
    DataPtr& operator=(DataPtr&&) noexcept = default;

    T* get() const { return p_.get(); }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(std::unique_ptr<T> p = nullptr) { p_ = std::move(p); }

private:
    static std::unique_ptr<T> Copy(const T* from) {
        if (!from) return nullptr;
        std::unique_ptr<DataAsset> c = from->Clone();
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            c.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }
    std::unique_ptr<T> p_;
};

// Builds the registered type named by the object's "type" and reads it. Null, with the reasons in
// `errors`, when the object is not a data asset or any field is wrong.
std::unique_ptr<DataAsset> ParseDataAsset(const nlohmann::json& json, DataErrors& errors);
// Reads a JSON file; the asset is named after the file unless it has a "name". `errors` names the
// file as it was constructed with.
std::unique_ptr<DataAsset> LoadDataAssetFile(const std::string& path, DataErrors& errors);

}  // namespace engine
