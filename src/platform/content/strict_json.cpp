#include "platform/content/strict_json.h"

#include <fmt/format.h>
#include <vector>

#include "platform/content/content_error.h"

namespace engine {

namespace {

using nlohmann::json;

/// Builds the document from the parser's events, like the library's own
/// builder, with a stack of open containers instead of recursion.
class StrictBuilder {
public:
    StrictBuilder(int maxDepth, StrictJsonError& error, const StreamedArray* streamed)
        : maxDepth_(maxDepth), error_(error), streamed_(streamed) {}

    json TakeDocument() { return std::move(root_); }

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool value) { return Put(value) != nullptr; }
    bool number_integer(json::number_integer_t value) { return Put(value) != nullptr; }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value) != nullptr; }
    bool number_float(json::number_float_t value, const json::string_t&) { return Put(value) != nullptr; }
    bool string(json::string_t& value) { return Put(std::move(value)) != nullptr; }
    bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(json::string_t& key) {
        Level& level = open_.back();
        if (level.value->contains(key)) {
            Fail(Pointer(open_.size() - 1) + "/" + EscapePointerToken(key),
                 fmt::format("duplicate key '{}' in one object", Excerpt(key)));
            return false;
        }
        auto [slot, inserted] = level.value->get_ref<json::object_t&>().emplace(std::move(key), nullptr);
        level.key = &slot->first;
        next_ = &slot->second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        std::string what = error.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." reads better without the
        // tag.
        const std::size_t tag = what.find("] ");
        if (what.starts_with("[json.exception.") && tag != std::string::npos) what = what.substr(tag + 2);
        // The library quotes the token it read last, which may be a whole unterminated string.
        Fail("", "not valid JSON: " + Excerpt(what, 160));
        return false;
    }

private:
    struct Level {
        json* value = nullptr;
        const std::string* key = nullptr;  // the member being read, for objects
    };

    /// Stores `value` where the document expects the next value.
    json* Put(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& container = *open_.back().value;
        if (InStreamedArray() && !value.is_structured()) {
            // A plain element is handed over at once; a container once it closes.
            streamed_->take(streamedCount_++, value);
            return &container;
        }
        if (container.is_array()) {
            container.get_ref<json::array_t&>().push_back(std::move(value));
            return &container.get_ref<json::array_t&>().back();
        }
        *next_ = std::move(value);
        return next_;
    }

    bool Open(json container) {
        json* slot = Put(std::move(container));
        if (int(open_.size()) >= maxDepth_) {
            Fail(Pointer(open_.size()), fmt::format("nested deeper than {}", maxDepth_));
            return false;
        }
        open_.push_back(Level{slot, nullptr});
        return true;
    }

    bool Close() {
        open_.pop_back();
        if (InStreamedArray()) {
            json& array = *open_.back().value;
            streamed_->take(streamedCount_++, array.back());
            array.get_ref<json::array_t&>().pop_back();
        }
        return true;
    }

    /// Whether the innermost open container is the streamed array.
    bool InStreamedArray() const {
        return streamed_ && open_.size() == 2 && open_[1].value->is_array() && open_[0].key &&
               *open_[0].key == streamed_->key;
    }

    /// The pointer of the value being read inside the first `levels` open containers.
    std::string Pointer(std::size_t levels) const {
        std::string pointer;
        for (std::size_t i = 0; i < levels; ++i) {
            const Level& level = open_[i];
            pointer += '/';
            if (i == 1 && streamed_ && level.value->is_array() && open_[0].key &&
                *open_[0].key == streamed_->key)
                pointer += std::to_string(streamedCount_);  // the element being read
            else if (level.value->is_array())
                pointer += std::to_string(level.value->size() - 1);
            else if (level.key)
                pointer += EscapePointerToken(*level.key);
        }
        return pointer;
    }

    void Fail(std::string pointer, std::string message) {
        error_.pointer = std::move(pointer);
        error_.message = std::move(message);
    }

    int maxDepth_;
    StrictJsonError& error_;
    json root_;
    std::vector<Level> open_;
    json* next_ = nullptr;  // the member slot a key opened
    const StreamedArray* streamed_;
    std::size_t streamedCount_ = 0;  // elements of the streamed array handed over so far
};

}  // namespace

std::optional<json> ParseStrictJson(std::string_view text, int maxDepth, StrictJsonError& error,
                                    const StreamedArray* streamed) {
    StrictBuilder builder(maxDepth, error, streamed);
    if (!json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return builder.TakeDocument();
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit - 3;
    // Never split a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace engine
