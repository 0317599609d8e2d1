/*
 * Takes one user off the count; when none remain, the asset and its manager entry are given up.
 */
#include "MyCommon/ResourceLoader/VelmarObjectLoader.h"

#include "MyCommon/ResourceLoader/AssetManager.h"

namespace Common {

void VelmarObjectLoader::Free() {
    --referenceCount;
    if (referenceCount > 0) return;
    BaseLoader::Release();
    if (AssetManager* m = AssetManager::Instance()) m->RemoveAssets_VelmarObjectLoader(name);
}

}  // namespace Common
