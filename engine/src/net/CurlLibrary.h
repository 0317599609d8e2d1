// libcurl, opened and started the first time a request is made (see app/SharedLibrary.h).
#pragma once
#include <curl/curl.h>

#include <string>

#include "app/SharedLibrary.h"

namespace engine {

#define ZORBEL_CURL_FUNCTIONS(X)                                                                              \
    X(curl_, easy_cleanup) X(curl_, easy_getinfo) X(curl_, easy_init) X(curl_, easy_perform) X(curl_, easy_setopt) \
    X(curl_, easy_strerror) X(curl_, global_init) X(curl_, multi_add_handle) X(curl_, multi_cleanup)          \
    X(curl_, multi_info_read) X(curl_, multi_init) X(curl_, multi_perform) X(curl_, multi_remove_handle)      \
    X(curl_, multi_strerror) X(curl_, slist_append) X(curl_, slist_free_all)

struct CurlFunctions {
    ZORBEL_CURL_FUNCTIONS(ZORBEL_LIBRARY_POINTER)
};

// The library, opened and globally initialised once; nullptr with the reason in `why` when it cannot be.
const CurlFunctions* LoadCurl(std::string* why = nullptr);
// The same, for code reached only after LoadCurl() succeeded: throws std::runtime_error otherwise.
const CurlFunctions& Curl();

}  // namespace engine
