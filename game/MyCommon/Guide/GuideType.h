#pragma once

namespace Common {

enum class GuideType { Rect = 0, Circle = 1 };

}  // namespace Common
