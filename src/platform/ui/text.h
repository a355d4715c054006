#pragma once
// A label: a text drawn in a colour at a font size.

#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace engine {

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }  // labels let clicks through to their button
    explicit Text(std::string initial) : Text() { text = std::move(initial); }

    std::string text;
    int fontSize = 36;  ///< pixels

    /// Replaces the text; keeps the string's storage, so repeated short texts do not allocate.
    void SetText(std::string_view value) { text.assign(value); }
};

}  // namespace engine
