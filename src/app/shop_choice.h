#pragma once
// What the autoplay player does between levels, as `--shop` names it.

#include <optional>
#include <string_view>

namespace app {

enum class ShopChoice {
    None,  ///< buys nothing, takes no grant it need not and changes no weapon; answers what holds the game up
    Greedy,  ///< the cheapest affordable upgrade before each level, every grant on offer, the newest
             ///< weapon and skin in hand, chests opened at three keys, a sword crafted when offered
};

/// "none" or "greedy".
const char* ShopChoiceName(ShopChoice choice);
/// The choice named "none" or "greedy"; nothing for any other text.
std::optional<ShopChoice> ParseShopChoice(std::string_view name);

}  // namespace app
