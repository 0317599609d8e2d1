/*
 * Gives back the load handle while isLoad is set, and logs failed loads by key and type.
 */
#include "MyCommon/ResourceLoader/BaseLoader.h"

namespace Common {

void BaseLoader::Release() {
    if (!isLoad) return;
    isLoad = false;
    handle.reset();
}

void BaseLoader::ReportLoadError(const std::string& key, const std::string& typeName) {
    CLogger::LogError("Load name = " + key + " tpye = " + typeName + " failed!  ");
}

}  // namespace Common
