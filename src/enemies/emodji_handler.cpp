/*
 * Switches on the icon whose key matches and switches the others off; an empty icon handle is
 * skipped.
 */
#include "enemies/emodji_handler.h"

namespace game {

void EmodjiHandler::Awake() {
    emodjis = {{Emodji::Angry, angry}, {Emodji::Damaged, damaged}, {Emodji::Defeated, defeated}};
}

void EmodjiHandler::SetEmodji(Emodji key) {
    for (const auto& [emodji, icon] : emodjis)
        if (engine::GameObject* object = icon.Get()) object->SetActive(emodji == key);
}

}  // namespace game
