#include "boss/lightning_holder.h"

namespace game {

void LightningHolder::LightUp() {
    SetShown(true);
    // A second flash within the first lasts its own full time.
    if (flash_) StopRoutine(flash_);
    flash_ = StartRoutine(HideAfterFlash());
}

engine::Routine LightningHolder::HideAfterFlash() {
    co_await engine::WaitSeconds(kFlashTime);
    SetShown(false);
}

void LightningHolder::SetShown(bool shown) {
    for (const auto& effect : effects)
        if (engine::GameObject* object = effect.Get()) object->SetActive(shown);
}

}  // namespace game
