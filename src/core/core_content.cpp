/*
 * Tells the content system which core types can be written in content, under which names and with
 * which fields, and attaches checks that report an error at the path of the bad field.
 * RegisterCoreTypes is the entry point and adds the shared enumerations first. The pool checks
 * follow rules that ObjectPooler applies at run time, such as how a pool gets its tag and that
 * tags are unique, so a change to those rules has to be made in both places.
 */
#include "core/core_content.h"

#include <fmt/format.h>

#include <map>

#include "core/look_at_target.h"
#include "core/object_pooler.h"
#include "core/observer.h"
#include "core/popup_text.h"
#include "core/simple_rot.h"
#include "core/sword_skin.h"
#include "core/text_control.h"
#include "core/update_manager.h"
#include "core/useful_methods.h"
#include "core/weapon_type.h"

namespace game {

namespace {

using engine::CheckReport;

/// The tag a pool goes by once the pooler initialises it.
std::string EffectiveTag(const Pool& pool) {
    // The pooler writes the template's name into poolTag only when it initialises, so the check
    // has to work it out here. With nameAsTag set but no template, the written tag counts, as it
    // does in the pooler.
    return pool.nameAsTag && pool.prefab ? pool.prefab->name : pool.poolTag;
}

// The pooler keeps the first of two pools (or groups) under one tag and logs
// the second at run time; in content that is an error where it is written.
void CheckPooler(const ObjectPooler& pooler, CheckReport& report) {
    // Maps each tag to the index of the first pool that has it, so an error can name both places:
    // tags A, B, A report pools/2 as a duplicate of pools/0.
    std::map<std::string, std::size_t, std::less<>> tags;
    for (std::size_t i = 0; i < pooler.pools.size(); ++i) {
        // An empty entry is skipped but still counted, so the reported index matches the written
        // list.
        if (!pooler.pools[i]) continue;
        const std::string tag = EffectiveTag(*pooler.pools[i]);
        // When the tag is taken, emplace changes nothing and returns the earlier entry, so a third
        // duplicate is also reported against the first.
        auto [first, fresh] = tags.emplace(tag, i);
        if (!fresh)
            report.Error(fmt::format("pools/{}", i),
                         fmt::format("duplicate pool tag '{}' (also pools/{})", tag, first->second));
    }
    // Groups get a map of their own because the pooler keeps them in a separate dictionary: a
    // group may share its tag with a pool.
    std::map<std::string, std::size_t, std::less<>> groups;
    for (std::size_t i = 0; i < pooler.poolGroups.size(); ++i) {
        if (!pooler.poolGroups[i]) continue;
        const std::string& tag = pooler.poolGroups[i]->groupTag;
        auto [first, fresh] = groups.emplace(tag, i);
        if (!fresh)
            report.Error(fmt::format("poolGroups/{}", i),
                         fmt::format("duplicate group tag '{}' (also poolGroups/{})", tag, first->second));
    }
}

void CheckPool(const Pool& pool, CheckReport& report) {
    // A template that failed to load leaves the handle empty too; its own errors come first.
    if (!pool.prefab)
        report.Error("prefab", "no template to copy: \"prefab\" is missing or its template failed to load");
    // With nameAsTag the template's name replaces the written tag, so an empty one does no harm
    // there.
    if (!pool.nameAsTag && pool.poolTag.empty())
        report.Error("poolTag", "a pool that does not take its template's name needs a tag");
    // The delay is read only for pools that return by themselves, so a negative one elsewhere
    // passes. Zero is allowed.
    if (pool.autoReturn && pool.autoReturnDelay < 0)
        report.Error("autoReturnDelay", fmt::format("expected seconds, found {}", pool.autoReturnDelay));
}

void CheckPoolGroup(const PoolGroup& group, CheckReport& report) {
    if (group.groupTag.empty()) report.Error("groupTag", "a pool group needs a tag");
    for (std::size_t i = 0; i < group.poolsInGroup.size(); ++i) {
        const WeightedPool& entry = group.poolsInGroup[i];
        if (!entry.pool)
            report.Error(fmt::format("poolsInGroup/{}/pool", i), "expected a pool \"asset:NAME\"");
        // The weighted draw subtracts each weight it passes, so a negative one would raise the
        // rest of the draw instead of lowering it. Zero is allowed; after the first entry it is
        // never drawn by weight, since the draw left there is at least 1.
        if (entry.weight < 0)
            report.Error(fmt::format("poolsInGroup/{}/weight", i),
                         fmt::format("a weight cannot be negative, found {}", entry.weight));
    }
}

}  // namespace

void RegisterSharedEnums(engine::TypeRegistry& registry) {
    if (!registry.FindEnum(typeid(SwordSkin)))
        registry.AddEnum<SwordSkin>("SwordSkin", {{"StandardKatana", SwordSkin::StandardKatana},
                                                  {"LightSaber", SwordSkin::LightSaber},
                                                  {"CyberKatana", SwordSkin::CyberKatana},
                                                  {"PirateSword", SwordSkin::PirateSword},
                                                  {"Sword", SwordSkin::Sword},
                                                  {"Katana", SwordSkin::Katana},
                                                  {"FantasyMoonSword", SwordSkin::FantasyMoonSword},
                                                  {"SciFantasySword", SwordSkin::SciFantasySword},
                                                  {"FantasySword", SwordSkin::FantasySword},
                                                  {"CustomKatana", SwordSkin::CustomKatana},
                                                  {"None", SwordSkin::None}});
    // Each enumeration has its own guard, so one that is already registered does not keep the
    // other from being added.
    if (!registry.FindEnum(typeid(WeaponType)))
        registry.AddEnum<WeaponType>("WeaponType",
                                     {{"Katana", WeaponType::Katana}, {"Shuriken", WeaponType::Shuriken}});
}

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    RegisterSharedEnums(registry);

    // The queue, the holder and the total weight are run-time state the pooler fills.
    registry.AddRecord<Pool>("Pool")
        .Field("prefab", &Pool::prefab)
        .Field("nameAsTag", &Pool::nameAsTag)
        .Field("poolTag", &Pool::poolTag)
        .Field("autoReturn", &Pool::autoReturn)
        .Field("autoReturnDelay", &Pool::autoReturnDelay)
        .Field("preloadCount", &Pool::preloadCount, engine::Between(0, 256))
        .Check(CheckPool);
    // This record has no check of its own: CheckPoolGroup looks at the entries, because it knows
    // their index and can give the full path.
    registry.AddRecord<WeightedPool>("WeightedPool")
        .Field("weight", &WeightedPool::weight)
        .Field("pool", &WeightedPool::pool);
    registry.AddRecord<PoolGroup>("PoolGroup")
        .Field("groupTag", &PoolGroup::groupTag)
        .Field("poolsInGroup", &PoolGroup::poolsInGroup)
        .Check(CheckPoolGroup);
    // Duplicate tags can only be found here, where the whole list is in view; CheckPool sees one
    // pool at a time.
    registry.AddComponent<ObjectPooler>("ObjectPooler")
        .Field("pools", &ObjectPooler::pools)
        .Field("poolGroups", &ObjectPooler::poolGroups)
        .Check(CheckPooler);

    // The hub's events and flags are run-time state; the helpers have no settings.
    registry.AddComponent<Observer>("Observer");
    registry.AddComponent<UpdateManager>("UpdateManager");
    registry.AddComponent<UsefulMethods>("UsefulMethods");
    registry.AddComponent<SimpleRot>("SimpleRot");
    registry.AddComponent<LookAtTarget>("LookAtTarget")
        .Field("animator", &LookAtTarget::animator)
        .Field("lookOffset", &LookAtTarget::lookOffset)
        .Field("lookAtTarget", &LookAtTarget::lookAtTarget)
        .Field("canLookAt", &LookAtTarget::canLookAt);
    registry.AddComponent<TextControl>("TextControl")
        .Field("editorText", &TextControl::editorText)
        .Field("playModeText", &TextControl::playModeText);
    registry.AddComponent<PopupText>("PopupText")
        .Field("animator", &PopupText::animator)
        .Field("popupText", &PopupText::popupText);
}

}  // namespace game
