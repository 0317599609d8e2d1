/*
 * Opens libcurl through a lazily loaded table of function pointers; on failure LoadCurl returns
 * null with a reason, while Curl throws that reason.
 */
#include "net/CurlLibrary.h"

#include <stdexcept>

namespace engine {
namespace {

#if defined(__ANDROID__)
constexpr const char* kCurl = "libcurl.so";
#else
constexpr const char* kCurl = "libcurl.so.4";
#endif

detail::LazyLibrary<CurlFunctions> curl([](CurlFunctions& table) {
    std::string why = detail::OpenSharedLibrary(kCurl, {ZORBEL_CURL_FUNCTIONS(ZORBEL_LIBRARY_SYMBOL)});
    // Initialisation is itself called through the table, so it must wait until opening reported no
    // error.
    if (why.empty() && table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        why = std::string(kCurl) + " could not start";
    return why;
});

}  // namespace

const CurlFunctions* LoadCurl(std::string* why) { return curl.Load(why); }

const CurlFunctions& Curl() {
    std::string why;
    if (const CurlFunctions* c = curl.Load(&why)) return *c;
    throw std::runtime_error(why);
}

}  // namespace engine
