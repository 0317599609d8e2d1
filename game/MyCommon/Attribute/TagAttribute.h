#pragma once

namespace Common {

// Marks a text field that holds an object tag, for the editor's field drawing. No field carries it,
// and it does nothing at run time.
class TagAttribute {};

}  // namespace Common
