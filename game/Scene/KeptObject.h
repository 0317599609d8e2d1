#pragma once
#include "engine/Engine.h"

// An object of the scene found once and kept, for code that asks for it frame after frame: the scene
// is walked again only when the kept one was destroyed or left the active hierarchy, and what that
// walk finds (the first active one, or none) is kept instead.
template <class T>
class KeptObject {
  public:
    KeptObject() = default;

    T* get() {
        T* live = kept_.get();
        if (live && live->gameObject()->activeInHierarchy()) return live;
        live = engine::FindObjectOfType<T>();
        kept_ = live;
        return live;
    }
    // Keeps `found` (what the scene wired) without a walk.
    KeptObject& operator=(T* found) {
        kept_ = found;
        return *this;
    }

  private:
    engine::Ref<T> kept_;
};
