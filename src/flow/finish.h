#pragma once
// The finish line at the end of the route. Shows one of its decorations,
// chosen by the stored level index so a level always looks the same, and
// closes the level when the player crosses it: the first level pays its
// reward and opens the rate-app window (which then ends the level); later
// levels show an interstitial and win half a second after it.

#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace game {

class Finish : public engine::Component {
    ENGINE_COMPONENT(Finish)
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr float kWinDelay = 0.5f;  ///< real seconds from the interstitial to the win

    std::vector<engine::Handle<engine::GameObject>> _dectorationModels;  ///< alternative decorations (scene)
    engine::Handle<engine::GameObject> _decorationHolder;                ///< their parent (scene)

    /// Shows the decoration of the stored "currentLevel" (0 when absent) modulo their count.
    void Start() override;
    /// Hides every decoration, then shows the one at `index`; an index out of range shows none.
    void SetDecorationModel(int index);
    /// A collider tagged "Player" closes the level, once; other colliders are ignored.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The decoration shown, or -1.
    int ShownDecoration() const { return shownDecoration; }

private:
    void CloseFirstLevel();
    void CloseThroughInterstitial();

    int shownDecoration = -1;
    bool reached = false;
};

}  // namespace game
