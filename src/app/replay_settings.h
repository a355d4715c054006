#pragma once
// The settings that change how a run plays, as the name=value list a replay
// header keeps. A setting added to the program adds one entry to the table in
// the .cpp: recording writes it, replaying applies it, and a replay that
// names a setting this program does not know is refused rather than played
// wrongly.

#include <string>
#include <vector>

#include "app/play_session.h"
#include "platform/replay/replay_data.h"

namespace app {

/// Every setting of the table with its value in `settings`, in table order.
std::vector<engine::ReplaySetting> PlaySettingsOf(const SessionSettings& settings);

/// Applies `recorded` to `settings`. False, with `error` naming the setting,
/// for a name the table lacks or a value it cannot read.
bool ApplyPlaySettings(const std::vector<engine::ReplaySetting>& recorded, SessionSettings& settings,
                       std::string& error);

}  // namespace app
