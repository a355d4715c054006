/*
 * Registers the user-interface components, their enums and the sprite record with the type
 * registry, so that files can fill them. Most fields map straight onto members; the fill share,
 * toggle state and slider numbers go through setters. A sprite is resolved by name, first in the
 * sprite library, then through the context's resolver, whose result is added to the library.
 * Slider numbers are gathered per object in a map shared by three setters and the slider check,
 * which reports misfits and drops the record.
 */
#include "platform/ui/ui_content.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/drag_events.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine {

// Null clears the sprite; on a failed read `out` keeps what it held.
void FieldCodec<std::shared_ptr<const Sprite>>::Read(const nlohmann::json& value,
                                                     std::shared_ptr<const Sprite>& out,
                                                     ReadContext& context) {
    if (value.is_null()) {
        out.reset();
        return;
    }
    const std::string* name = detail::ExpectString(value, context, "a sprite name");
    if (!name) return;
    if (auto known = SpriteLibrary::Instance().Find(*name)) {
        out = std::move(known);
        return;
    }
    // The error count is compared afterwards, so an asset that comes back along with new errors is
    // not added to the library.
    const std::size_t before = context.errors.size();
    // The cast itself checks nothing; it relies on the typeid passed here to get a Sprite back.
    auto asset = std::static_pointer_cast<Sprite>(context.resolver.FindAsset(
        "sprites/" + *name, typeid(Sprite), context.file, context.pointer, context.errors));
    if (!asset || context.errors.size() != before) return;
    Sprite sprite = *asset;
    // The library files sprites under their own name, so an unnamed one takes the name it was
    // asked for. A sprite that names itself differently is stored under that other name.
    if (sprite.name.empty()) sprite.name = *name;
    out = SpriteLibrary::Instance().Add(std::move(sprite));
}

namespace {

/// What a file wrote of one slider's range and value. Applying them one by
/// one would clamp the value to a range not read yet (a template's value with
/// an instance's range), so each write re-applies all of them over the
/// slider's values from before its first write; the slider's check reports
/// what does not fit and forgets the slider.
struct SliderWrite {
    // Example: a slider at 0 to 1 reads value 5 first and holds 1 for now; when maxValue 10
    // follows, Apply sets 0 to 10 and writes 5 again, which now fits.
    float minValue = 0, maxValue = 1, value = 0;  // before the first write
    std::optional<float> writtenMin, writtenMax, writtenValue;

    float low() const { return writtenMin.value_or(minValue); }
    // Never below low(), so SetRange does not swap a half-read range: minValue 5 read before
    // maxValue 10 gives 5 to 5 for the moment, then 5 to 10.
    float high() const { return std::max(low(), writtenMax.value_or(maxValue)); }
    void Apply(Slider& target) const {
        // The range goes first, because the value is clamped against it.
        target.SetRange(low(), high());
        target.SetValueWithoutNotify(writtenValue.value_or(value));
    }
};

/// Sliders being read, by object id; the check runs once every field is read.
using SliderWrites = std::map<std::uint64_t, SliderWrite>;

// Slot in the upper 32 bits, generation in the lower, so two objects that use one slot under
// different generations get separate records. The slot is widened before the shift, which would
// otherwise push its bits out.
std::uint64_t Key(const Object& object) {
    return std::uint64_t(object.id().slot) << 32 | object.id().generation;
}

// Adds one number field to the slider; `written` picks which optional of the record it fills. The
// setter holds the map by shared pointer, since it runs after registration has returned.
void AddSliderField(TypeRegistry::Builder<Slider>& slider, const std::shared_ptr<SliderWrites>& writes,
                    std::string name, std::optional<float> SliderWrite::*written) {
    slider.Setter<float>(std::move(name), [writes, written](Slider& slider, float value, ReadContext&) {
        auto [entry, fresh] = writes->try_emplace(Key(slider));
        // The slider's state is captured on the first write only; later writes would see values
        // that Apply has already clamped. The three empty braces mark nothing as written yet.
        if (fresh) entry->second = {slider.minValue(), slider.maxValue(), slider.value(), {}, {}, {}};
        entry->second.*written = value;
        entry->second.Apply(slider);
    });
}

void CheckSlider(SliderWrites& writes, const Slider& slider, CheckReport& report) {
    auto found = writes.find(Key(slider));
    // A slider whose file wrote none of the three numbers has no record and nothing to check.
    if (found == writes.end()) return;
    // Copied out and erased before the tests, so the record goes whether or not an error is
    // reported.
    const SliderWrite write = found->second;
    writes.erase(found);
    // Takes the maximum as written, not high(), which would raise it to the minimum and hide a
    // backwards range.
    const float written = write.writtenMax.value_or(write.maxValue);
    // The error names minValue if the file wrote it, otherwise maxValue. The value is tested only
    // when the range is in order and the file gave a value: 12 in a range of 0 to 10 is reported,
    // though the slider already holds 10.
    if (write.low() > written)
        report.Error(write.writtenMin ? "minValue" : "maxValue",
                     fmt::format("minValue {} is above maxValue {}", write.low(), written));
    else if (write.writtenValue && (*write.writtenValue < write.low() || *write.writtenValue > write.high()))
        report.Error("value", fmt::format("value {} lies outside the range {} to {}", *write.writtenValue,
                                          write.low(), write.high()));
}

// Registers the fields shared by graphics through the concrete type T and returns the builder, so
// the caller can chain the type's own fields.
template <class T>
TypeRegistry::Builder<T> AddGraphic(TypeRegistry& registry, std::string name) {
    auto builder = registry.AddComponent<T>(std::move(name));
    builder.Field("color", &T::color).Field("raycastTarget", &T::raycastTarget);
    return builder;
}

// Does the same for the fields widgets inherit from Selectable.
template <class T>
TypeRegistry::Builder<T> AddSelectable(TypeRegistry& registry, std::string name) {
    auto builder = registry.AddComponent<T>(std::move(name));
    builder.Field("interactable", &T::interactable).Field("targetGraphic", &T::targetGraphic);
    return builder;
}

}  // namespace

void RegisterUiTypes(TypeRegistry& registry) {
    registry.AddRecord<Sprite>("Sprite").Field("name", &Sprite::name).Field("size", &Sprite::size);
    registry.AddEnum<Image::Type>("ImageType",
                                  {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
    registry.AddEnum<Image::FillMethod>("ImageFillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                            {"Vertical", Image::FillMethod::Vertical}});
    registry.AddEnum<Image::FillOrigin>(
        "ImageFillOrigin", {{"Left", Image::FillOrigin::Left}, {"Right", Image::FillOrigin::Right}});

    registry.AddComponent<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.AddComponent<Canvas>("Canvas")
        .Field("screenSize", &Canvas::screenSize)
        .Field("sortingOrder", &Canvas::sortingOrder);
    registry.AddComponent<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

    AddGraphic<Image>(registry, "Image")
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("preserveAspect", &Image::preserveAspect)
        .Setter<float>("fillAmount", [](Image& image, float amount, ReadContext& context) {
            // Reported, yet still applied: 1.5 gives an error and SetFillAmount stores 1.
            if (amount < 0 || amount > 1)
                context.Error(fmt::format("expected a share from 0 to 1, found {}", amount));
            image.SetFillAmount(amount);
        });
    AddGraphic<Text>(registry, "Text").Field("text", &Text::text).Field("fontSize", &Text::fontSize);

    AddSelectable<Button>(registry, "Button");
    // Reading a file sets the state without raising onValueChanged.
    AddSelectable<Toggle>(registry, "Toggle").Setter<bool>("isOn", [](Toggle& toggle, bool on, ReadContext&) {
        toggle.SetIsOnWithoutNotify(on);
    });
    // One map serves all sliders; the setters and the check share ownership, which keeps it alive
    // after this function returns.
    auto sliders = std::make_shared<SliderWrites>();
    auto slider = AddSelectable<Slider>(registry, "Slider");
    slider.Field("wholeNumbers", &Slider::wholeNumbers)
        .Check(
            [sliders](const Slider& slider, CheckReport& report) { CheckSlider(*sliders, slider, report); });
    // Because each of these setters re-applies the whole record, the three numbers may be read in
    // any order.
    AddSliderField(slider, sliders, "minValue", &SliderWrite::writtenMin);
    AddSliderField(slider, sliders, "maxValue", &SliderWrite::writtenMax);
    AddSliderField(slider, sliders, "value", &SliderWrite::writtenValue);
    // Registered without fields: its events and drag state are not read from files.
    registry.AddComponent<DragEvents>("DragEvents");
}

}  // namespace engine
