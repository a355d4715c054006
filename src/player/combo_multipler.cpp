/*
 * Counts sword hits in a row and shows the count, a phrase and a brief swell of both labels.
 * Observer events drive it while the component is enabled: a hit raises the count and restarts the
 * hide timer, damage sets it to zero. Each refresh of the text enlarges the font by adding points,
 * and a routine later subtracts them, so every pop has to be undone exactly once.
 */
#include "player/combo_multipler.h"

#include <fmt/format.h>

#include "core/observer.h"

namespace game {

void ComboMultipler::Start() {
    if (container) container->SetActive(false);
}

void ComboMultipler::OnEnable() {
    Observer* hub = Observer::Instance();
    if (!hub) return;
    // The callbacks capture `this`, so their subscriptions are kept in members and dropped in
    // OnDisable.
    onSwordHit = hub->OnSwordHit.Add([this](glm::vec3) { AddStrike(); });
    onPlayerDamaged = hub->OnPlayerDamaged.Add([this](float) {
        // The label shows "x0" until the running hide timer takes it away.
        curMultiplier = 0;
        UpdateText();
    });
    onStartGame = hub->OnStartGame.Add([this] {
        if (comboCounterText) comboCounterText->SetText("");
        if (comboPhraseText) comboPhraseText->SetText("");
    });
    onWinLevel = hub->OnWinLevel.Add([this] {
        if (container) container->SetActive(false);
    });
}

void ComboMultipler::OnDisable() {
    onSwordHit = {};
    onPlayerDamaged = {};
    onStartGame = {};
    onWinLevel = {};
    // Our routines stop with us: give back the size of the pops they would have undone.
    Pop(-popsRunning_ * additionalFontSize);
    // Three pending pops of 4 points have just been taken back as 12; the count restarts at zero
    // to match.
    popsRunning_ = 0;
    hideRoutine = {};
}

void ComboMultipler::AddStrike() {
    // At the maximum a strike changes nothing, not even the hide timer.
    if (curMultiplier >= maxMultiplier) return;
    curMultiplier += 1;
    // Only one timer may run; an older one would hide the label in the middle of a combo.
    if (hideRoutine) StopRoutine(hideRoutine);
    hideRoutine = StartRoutine(HideAfterSilence());
    UpdateText();
}

void ComboMultipler::UpdateText() {
    // A zero count never opens the container, so a refresh after hiding leaves it hidden.
    if (curMultiplier > 0 && container) container->SetActive(true);
    if (engine::Text* counter = comboCounterText.Get()) {
        char shown[16];
        const auto written = fmt::format_to_n(shown, sizeof shown, "x{0}", curMultiplier);
        // format_to_n reports the full length even when it had to cut the text, and adds no
        // terminator, hence the capped size.
        counter->SetText(std::string_view(shown, written.size < sizeof shown ? written.size : sizeof shown));
    }
    for (const ComboPhrase& phrase : phrases) {
        // Only an exact match changes the phrase; counts in between keep the last text and colour.
        if (phrase.counter != curMultiplier) continue;
        if (engine::Text* label = comboPhraseText.Get()) {
            label->SetText(phrase.text);
            label->color = phrase.color;
        }
        if (StimulationText* praise = stimulationText.Get(); praise && phrase.praise != StimulType::None)
            praise->SetTextAndPlay(phrase.praise);
        break;
    }
    // Pops may overlap: two refreshes within kPopTime add the size twice, and each UndoPop takes
    // one share back.
    Pop(additionalFontSize);
    ++popsRunning_;
    StartRoutine(UndoPop());
}

void ComboMultipler::ResetMultiplier() {
    curMultiplier = 0;
    UpdateText();
}

void ComboMultipler::Pop(int points) {
    if (engine::Text* counter = comboCounterText.Get()) counter->fontSize += points;
    if (engine::Text* phrase = comboPhraseText.Get()) phrase->fontSize += points;
}

engine::Routine ComboMultipler::HideAfterSilence() {
    co_await engine::WaitSeconds(kHideDelay);
    // Cleared first, so that the next strike does not stop a routine that has already run out.
    hideRoutine = {};
    if (container) container->SetActive(false);
    curMultiplier = 0;
    UpdateText();
}

engine::Routine ComboMultipler::UndoPop() {
    co_await engine::WaitSeconds(kPopTime);
    Pop(-additionalFontSize);
    --popsRunning_;
}

}  // namespace game
