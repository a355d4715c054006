#pragma once
// The coin balance, kept in the save under "Money". Every operation is static
// so any screen may pay or charge at any time; the one instance of a level
// scene only announces the balance when the scene starts.

#include "platform/scene/component.h"

namespace game {

class PlayerWallet : public engine::Component {
    ENGINE_COMPONENT(PlayerWallet)
public:
    /// The stored balance in coins (`GameConstants::DefaultMoney` when absent).
    static int GetCurrentMoney();
    /// Stores balance + `value`, then raises `OnMoneyChanged`.
    static void IncreaseMoney(int value);
    /// Stores balance − `value`, then raises `OnMoneyChanged`. Callers check affordability first.
    static void DecreaseMoney(int value);
    /// Maintenance: adds 1000 coins without announcing it.
    static void Add1000Money();
    /// Maintenance: stores 0 without announcing it.
    static void ResetMoney();

    /// Announces the balance once, before the first frame, when every display of the scene
    /// has subscribed (at creation some of them may not exist yet).
    void Start() override;

private:
    static void Store(int balance);
    static void AnnounceBalance();
};

}  // namespace game
