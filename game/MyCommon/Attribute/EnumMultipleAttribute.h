#pragma once

namespace Common {

// Marks an enumeration field whose values combine as flags, for the editor's field drawing.
// It does nothing at run time.
class EnumMultipleAttribute {};

}  // namespace Common
