#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Type name and message of the exception currently being handled.
void DescribeCurrentException(std::string& typeName, std::string& message);
void ReportCurrentException(std::string_view where);

// Every callback the engine makes runs behind this barrier: an escaping exception is logged as an
// error with its type and message, handed to the unhandled-exception hooks, and the frame goes on.
template <class F>
bool Guarded(std::string_view where, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        ReportCurrentException(where);
        return false;
    }
}

}  // namespace engine
