/*
 * Forwards each typed call unchanged to the engine's preferences store. The record templates in
 * the header end in these same functions, so a record's fields become ordinary entries.
 */
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"

#include "engine/store/Prefs.h"

namespace Common {

void PlayerPrefsExtend::SaveInt(const std::string& key, std::int32_t val) { engine::Prefs::SetInt(key, val); }
std::int32_t PlayerPrefsExtend::GetInt(const std::string& key, std::int32_t defaultValue) {
    return engine::Prefs::GetInt(key, defaultValue);
}
void PlayerPrefsExtend::SaveFloat(const std::string& key, float val) { engine::Prefs::SetFloat(key, val); }
float PlayerPrefsExtend::GetFloat(const std::string& key, float defaultValue) {
    return engine::Prefs::GetFloat(key, defaultValue);
}
void PlayerPrefsExtend::SaveString(const std::string& key, const std::string& val) {
    engine::Prefs::SetString(key, val);
}
std::string PlayerPrefsExtend::GetString(const std::string& key, const std::string& defaultValue) {
    return engine::Prefs::GetString(key, defaultValue);
}
// SaveClass writes nothing under the bare record name, so test for a field's key, such as
// "user.Age".
bool PlayerPrefsExtend::HasKey(const std::string& key) { return engine::Prefs::HasKey(key); }
void PlayerPrefsExtend::DeleteKey(const std::string& key) { engine::Prefs::DeleteKey(key); }
// Volumes and currency amounts are kept in this same store, so they go too.
void PlayerPrefsExtend::DeleteAll() { engine::Prefs::DeleteAll(); }

}  // namespace Common
