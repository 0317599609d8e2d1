/*
 * Holds the list of setting names that main passes to the settings loader.
 */
#include "KnownSettings.h"

#include "engine/localization/Localization.h"
#include "engine/store/Prefs.h"

namespace KnownSettings {

namespace {

constexpr std::string_view kNames[] = {
    engine::Prefs::kKeySetting,
    engine::Localization::kLocaleSetting,
    "log.debug",
    "log.upload_url",
    "net.time_url",
    "net.timeout_seconds",
    "platform.client_id",
    "platform.client_token",
    "platform.server_url",
    "platform.region",
    "ads.media_id",
    "ads.media_key",
    "ads.space_id",
    "giftcode.url",
    "giftcode.nonce",
    "giftcode.reply_limit_bytes",
    "local.player_id",
    "local.player_nickname",
    "local.login_error_code",
    "local.video_seconds",
};

}  // namespace

// The span points into a constant array that lasts for the whole run, so callers may keep it
// without copying the names.
std::span<const std::string_view> Names() { return kNames; }

}  // namespace KnownSettings
