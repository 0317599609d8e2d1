/*
 * Turns the exception being handled into a readable type name and message for the log, which works
 * only inside a catch block.
 */
#include "engine/core/Barrier.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/log/Debug.h"

namespace engine {
namespace {
// The demangled text is allocated with malloc, hence std::free as the deleter. If demangling
// fails, the raw name is returned.
std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

void DescribeCurrentException(std::string& typeName, std::string& message) {
    const std::type_info* t = abi::__cxa_current_exception_type();
    typeName = t ? Demangle(t->name()) : "unknown exception";
    try {
        // Rethrows to sort the exception by type; with none in flight this would end the program.
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (const std::string& s) {
        message = s;
    } catch (const char* s) {
        message = s ? s : "";
    } catch (...) {
        message.clear();
    }
}

void ReportCurrentException(std::string_view where) {
    std::string type, message;
    DescribeCurrentException(type, message);
    Debug::LogException(type, message, where);
}

}  // namespace engine
