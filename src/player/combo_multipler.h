#pragma once
// The on-screen combo counter. Every sword hit (thrown shurikens' too) adds
// one up to a cap; the counter shows "x" and the count, pops briefly in size
// and may show the phrase of that exact count. Two seconds without a counted
// hit hide it and start the count over; damage sets it to 0 at once.

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/ui/text.h"
#include "player/combo_phrase.h"
#include "player/stimulation_text.h"

namespace game {

class ComboMultipler : public engine::Component {
    ENGINE_COMPONENT(ComboMultipler)
public:
    static constexpr float kHideDelay = 2.0f;  ///< s of game time without a counted hit that end the combo
    static constexpr float kPopTime = 0.05f;   ///< s of game time a pop lasts

    engine::Handle<engine::GameObject> container;     ///< holds both labels; hidden before the first frame
    int curMultiplier = 0;                            ///< the current count
    int maxMultiplier = 10;                           ///< the cap (scene)
    int additionalFontSize = 12;                      ///< points added during a pop (scene)
    engine::Handle<engine::Text> comboCounterText;    ///< "x3"
    engine::Handle<engine::Text> comboPhraseText;     ///< the phrase of the count, if it has one
    std::vector<ComboPhrase> phrases;                 ///< first match in table order wins (scene)
    engine::Handle<StimulationText> stimulationText;  ///< plays a phrase's praise word, if set (scene)

    /// One counted hit; ignored at the cap (the hide timer is not restarted then).
    void AddStrike();
    /// Shows the count and the phrase of exactly this count (with its praise word), and pops both labels.
    void UpdateText();
    /// The count to 0, shown.
    void ResetMultiplier();

    /// Hides the container.
    void Start() override;
    /// Subscribes to hits, damage, the game's start and the win.
    void OnEnable() override;
    /// Ends the subscriptions; pops cut short by it are undone.
    void OnDisable() override;

private:
    engine::Routine HideAfterSilence();
    engine::Routine UndoPop();
    void Pop(int points);

    engine::RoutineHandle hideRoutine;
    int popsRunning_ = 0;  // pops whose size is still added to the labels
    engine::Subscription onSwordHit, onPlayerDamaged, onStartGame, onWinLevel;
};

}  // namespace game
