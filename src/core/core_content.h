#pragma once
// Content types of the core folder: the update driver, the event hub, the
// helpers, the object pooler with its pools and pool groups (asset records,
// shared by every scene that lists them), and the enumerations of skins and
// weapons written by member name.
//
//   assets/pools/Blood.json    {"type": "Pool", "prefab": "template:effects/Blood", "autoReturn": true}
//   a scene's pooler           {"type": "ObjectPooler", "pools": ["asset:pools/Blood"]}

#include "platform/content/type_registry.h"

namespace game {

/// Registers the core components, records and enumerations with their fields.
/// The animator and text fields need the animation and UI types registered too.
void RegisterCoreTypes(engine::TypeRegistry& registry);
/// Registers `SwordSkin` and `WeaponType`, which types of several folders hold;
/// a second call is a no-op, so each folder's registration may call it.
void RegisterSharedEnums(engine::TypeRegistry& registry);

}  // namespace game
