/*
 * Gives the bar settings their printable names. The views point at string literals, so they stay
 * valid for the whole run.
 */
#include "ui/progress_bar_settings.h"

namespace game {

std::string_view EnumName(FillDirection direction) {
    return direction == FillDirection::Reverted ? "Reverted" : "Original";
}

std::string_view EnumName(VisualBehaviour behaviour) {
    return behaviour == VisualBehaviour::InvertedRelativeToActual ? "InvertedRelativeToActual"
                                                                  : "SameAsActual";
}

std::string_view EnumName(SmoothType type) {
    switch (type) {
        case SmoothType::VisuallyOnly:
            return "VisuallyOnly";
        case SmoothType::ActuallyAndVisually:
            return "ActuallyAndVisually";
        case SmoothType::None:
            break;
    }
    // Reached by None and by a number outside the enumeration, so the result is never empty.
    return "None";
}

}  // namespace game
