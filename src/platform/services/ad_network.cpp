/*
 * Maps each ad format to a fixed lower-case name; a value outside the enum reads as "banner".
 */
#include "platform/services/ad_network.h"

namespace engine {

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "banner";
}

}  // namespace engine
