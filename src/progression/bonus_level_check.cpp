/*
 * Passes the bonus-level question to the installed function, or answers false without one.
 */
#include "progression/bonus_level_check.h"

namespace game {

bool BonusLevelCheck::IsOnBonusLevel() { return installed_ && installed_(); }

void BonusLevelCheck::Install(Answer answer) { installed_ = answer; }

}  // namespace game
