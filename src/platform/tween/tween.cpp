/*
 * Forwards calls on a handle to the engine slot it names, after asking the engine, by slot and
 * generation, whether that tween is still live. The setters return the handle in either case, so a
 * chain carries on after the tween has ended, and the queries fall back to false or 0.
 */
#include "platform/tween/tween.h"

#include "platform/tween/tween_engine.h"

namespace engine {

// Every setting checks the handle first, so a stale handle is harmless.
#define TWEEN_LIVE (engine_ && engine_->IsLive(slot_, generation_))

Tween& Tween::SetEase(Ease ease) {
    if (TWEEN_LIVE) engine_->SetEase(slot_, ease);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (TWEEN_LIVE) engine_->SetDelay(slot_, seconds);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TWEEN_LIVE) engine_->SetOnComplete(slot_, std::move(callback));
    return *this;
}
Tween& Tween::SetUpdate(UpdatePhase phase) {
    if (TWEEN_LIVE) engine_->SetPhase(slot_, phase);
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (TWEEN_LIVE) engine_->SetRealTime(slot_, realTime);
    return *this;
}
void Tween::Pause() {
    if (TWEEN_LIVE) engine_->SetPaused(slot_, true);
}
void Tween::Play() {
    if (TWEEN_LIVE) engine_->SetPaused(slot_, false);
}
// Either way the slot is freed and its generation raised, so this handle and its copies are stale
// afterwards.
void Tween::Kill(bool complete) {
    if (TWEEN_LIVE) engine_->KillSlot(slot_, complete);
}
bool Tween::IsActive() const { return TWEEN_LIVE; }
bool Tween::IsPlaying() const { return TWEEN_LIVE && !engine_->IsPaused(slot_); }
float Tween::Elapsed() const { return TWEEN_LIVE ? engine_->ElapsedOf(slot_) : 0.f; }

#undef TWEEN_LIVE

}  // namespace engine
