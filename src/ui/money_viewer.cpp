/*
 * Keeps a label in step with the wallet. Awake writes the balance at once; after that the change
 * event and one delayed call both go through UpdateMoneyTextAnimated, which starts from the number
 * on the label.
 */
#include "ui/money_viewer.h"

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "progression/player_wallet.h"
#include "ui/fixed_text.h"
#include "ui/number_roll.h"

namespace game {

void MoneyViewer::Awake() {
    if (engine::Text* text = moneyText.Get()) WriteFixedText(*text, "{0}", PlayerWallet::GetCurrentMoney());
    if (Observer* hub = Observer::Instance())
        onMoneyChanged_ = hub->OnMoneyChanged.Add([this] { UpdateMoneyTextAnimated(); });
    if (UsefulMethods* delays = UsefulMethods::Instance()) {
        // The delayed call may outlive this viewer, so it holds a handle and does nothing once
        // that is empty.
        engine::Handle<MoneyViewer> self(this);
        delays->DelayedCall(kFirstRollDelay, [self] {
            if (MoneyViewer* viewer = self.Get()) viewer->UpdateMoneyTextAnimated();
        });
    }
}

void MoneyViewer::UpdateMoneyTextAnimated() {
    engine::Text* text = moneyText.Get();
    // While inactive, a change leaves the label as it is. Otherwise 120 rolling to 150 reads 135
    // halfway.
    if (!text || !gameObject().activeInHierarchy()) return;
    // A roll already running goes on beside this one; the later one writes last.
    StartRoutine(RollNumber(
        moneyText, ShownInteger(*text), [to = PlayerWallet::GetCurrentMoney()] { return to; }, kRollSeconds,
        RollFormat::Plain));
}

}  // namespace game
