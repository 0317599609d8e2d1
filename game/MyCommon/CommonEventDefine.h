#pragma once

namespace Common {

// Holder of the framework's event names; the framework defines none yet.
class CommonEventDefine {
public:
    CommonEventDefine() = delete;
};

}  // namespace Common
