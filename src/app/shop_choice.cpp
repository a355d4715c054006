/*
 * Turns a shop choice into its name and back, the parser testing each choice against the writer's
 * own names.
 */
#include "app/shop_choice.h"

namespace app {

const char* ShopChoiceName(ShopChoice choice) { return choice == ShopChoice::Greedy ? "greedy" : "none"; }

std::optional<ShopChoice> ParseShopChoice(std::string_view name) {
    for (ShopChoice choice : {ShopChoice::None, ShopChoice::Greedy})
        if (name == ShopChoiceName(choice)) return choice;
    return std::nullopt;
}

}  // namespace app
