/*
 * Saves a sample record under "user", reads it back into a fresh object and logs three of its
 * fields.
 */
#include "MyCommon/DataPersistence/Demo_PlayerPrefsExtend.h"

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/log/Debug.h"

namespace Common {

void Demo_PlayerPrefsExtend::Start() {
    // Clearing first means the values read back come from the save below.
    PlayerPrefsExtend::DeleteAll();
    _TestData data;
    data.Name = "Name";
    data.Age = 20;
    data.Describe = "Descripbe ";
    data.dse = "text";
    data.text = "text";
    PlayerPrefsExtend::SaveClass("user", data);
    _TestData back = PlayerPrefsExtend::GetClassValue<_TestData>("user");
    engine::Debug::Log("user name: " + back.Name);
    engine::Debug::Log("user Age: " + std::to_string(back.Age));
    engine::Debug::Log("user Describe: " + back.Describe);
}

}  // namespace Common
