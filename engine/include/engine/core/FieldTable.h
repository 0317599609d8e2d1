#pragma once
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

// The fields a component's copy takes from its template, stated once as member pointers. The copy
// constructor copies them and OnCloned remaps those of them that are object references, so a field
// added to the table is both copied and remapped and cannot be missed in either.
template <class... Members>
class FieldTable {
  public:
    static_assert((std::is_member_object_pointer_v<Members> && ...), "a field table lists data members");

    constexpr explicit FieldTable(Members... members) : members_(members...) {}

    // Copies every listed field of `from` onto `to`.
    template <class C>
    void Copy(C& to, const C& from) const {
        ForEach([&](auto member) { to.*member = from.*member; });
    }
    // Points every listed object reference of `c` into the template's tree at the copy's object.
    template <class C>
    void Remap(C& c, const CloneMap& map) const {
        ForEach([&](auto member) {
            if constexpr (requires { map.Remap(c.*member); }) map.Remap(c.*member);
        });
    }
    // Calls `f` with each member pointer in the listed order.
    template <class F>
    void ForEach(F&& f) const {
        std::apply([&](auto... member) { (f(member), ...); }, members_);
    }
    static constexpr std::size_t size() { return sizeof...(Members); }

  private:
    std::tuple<Members...> members_;
};

// A component's table: engine::Fields(&T::a, &T::b, ...).
template <class... Members>
constexpr FieldTable<Members...> Fields(Members... members) {
    return FieldTable<Members...>(members...);
}

}  // namespace engine
