#include "platform/render/material.h"

namespace engine {

std::shared_ptr<Material> Material::MakeInstance() const {
    auto copy = std::make_shared<Material>(*this);
    // An instance of an instance keeps the first suffix only.
    if (!isInstance) copy->name += " (Instance)";
    copy->isInstance = true;
    return copy;
}

}  // namespace engine
