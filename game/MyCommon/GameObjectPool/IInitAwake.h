#pragma once

namespace Common {

// A component of a pooled object that wants to hear each time the pool hands its object out.
class IInitAwake {
  public:
    virtual ~IInitAwake() = default;
    virtual void InitAwake() = 0;
};

}  // namespace Common
