// Files of any shape end in a loaded scene or in errors with file and pointer:
// deep nesting, huge values, repeated keys, numbers too large for their field,
// templates that loop or multiply, and what the schema says of number ranges.

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/content/content_schema.h"
#include "platform/log/log.h"

using namespace engine;
using namespace engine::testing;

namespace {

/// `depth` objects, each the only child of the one before.
std::string NestedChildren(int depth) {
    std::string text = R"({"objects": [)";
    // Every pass opens an object and its children array, and the second loop closes the pair, so a
    // depth of 2 gives {"objects": [{"name": "N", "children": [{"name": "N", "children": []}]}]}.
    // One object thus adds two levels of JSON nesting.
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

/// A Walker whose speed is an array nested `depth` deep.
std::string NestedArrayField(int depth) {
    // A depth of 3 writes "movementSpeed": [[[]]]. An array is already the wrong type here, yet
    // the nesting error has to come first.
    return R"({"objects": [{"components": [{"type": "Walker", "movementSpeed": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}]}]}";
}

/// Errors of validating scenes/S.json holding `scene`, plus `templates` by name.
ContentErrors ValidateScene(const std::string& scene,
                            const std::vector<std::pair<std::string, std::string>>& templates = {},
                            ContentLimits limits = {}) {
    // A fresh world for each call keeps the files of one case out of the next. The Content is made
    // before the files are set, so it has to look them up when ValidateFile runs.
    ContentWorld level;
    Content content(level.world, level.registry, level.files, limits);
    level.files.Set("scenes/S.json", scene);
    for (const auto& [name, text] : templates) level.files.Set("templates/" + name + ".json", text);
    ContentErrors errors;
    content.ValidateFile("scenes/S.json", errors);
    return errors;
}

std::string Dump(const ContentErrors& errors) {
    std::string all;
    for (const ContentError& error : errors.all()) all += error.ToString() + "\n";
    return all;
}

TEST(ContentLimits, DeepNestingIsAnErrorAtItsPointerNotACrash) {
    const int limit = ContentLimits{}.maxDepth;
    // A chain of templates, each one level below the one before.
    std::vector<std::pair<std::string, std::string>> deepTemplates, longChain;
    // t0 names t1, t1 names t2 and so on for twice the limit, so the limit is met well before the
    // chain ends.
    for (int i = 0; i < 2 * limit; ++i) {
        deepTemplates.emplace_back(fmt::format("t{}", i),
                                   fmt::format(R"({{"children": [{{"template": "t{}"}}]}})", i + 1));
        // Here the template key sits on the root object, so no child is added as in deepTemplates,
        // and it is the count of copied templates that runs into the limit.
        longChain.emplace_back(fmt::format("t{}", i), fmt::format(R"({{"template": "t{}"}})", i + 1));
    }
    // The last link is an existing, empty template. Without it the chains would end in a missing
    // template, a second possible error beside the nesting one.
    deepTemplates.emplace_back(fmt::format("t{}", 2 * limit), "{}");
    longChain.emplace_back(fmt::format("t{}", 2 * limit), "{}");
    struct Case {
        const char* what;
        std::string scene;
        std::vector<std::pair<std::string, std::string>> templates;
        // Compared as a prefix: the templates are numbered, and which one crosses the limit moves
        // with maxDepth.
        const char* file;
        std::string pointerStart;
        std::string message;
    };
    const Case cases[] = {
        {"12,000 nested children",
         NestedChildren(12000),
         {},
         "scenes/S.json",
         "/objects/0/children/0/children/0/",
         fmt::format("nested deeper than {}", limit)},
        {"an array nested 100,000 deep in a field",
         NestedArrayField(100000),
         {},
         "scenes/S.json",
         "/objects/0/components/0/movementSpeed/0/0/",
         fmt::format("nested deeper than {}", limit)},
        {"children nested deeper through templates", R"({"objects": [{"template": "t0"}]})", deepTemplates,
         "templates/t", "/children/0", fmt::format("objects nested deeper than {}", limit)},
        {"a template copying a template, and so on", R"({"objects": [{"template": "t0"}]})", longChain,
         "templates/t", "/template", fmt::format("templates nested deeper than {}", limit)},
    };
    for (const Case& c : cases) {
        const ContentErrors errors = ValidateScene(c.scene, c.templates);
        // One error means that reading stops at the limit instead of reporting the deeper levels
        // too. ASSERT also ends the test before all()[0] is read from an empty list.
        ASSERT_EQ(errors.size(), 1u) << c.what << "\n" << Dump(errors);
        const ContentError& error = errors.all()[0];
        EXPECT_TRUE(error.file.starts_with(c.file)) << c.what << ": " << error.ToString();
        EXPECT_TRUE(error.pointer.starts_with(c.pointerStart)) << c.what << ": " << error.ToString();
        EXPECT_EQ(error.message, c.message) << c.what;
    }
    // Just inside the limit is fine: the top value, the objects array and one object per two levels.
    EXPECT_TRUE(ValidateScene(NestedChildren((limit - 2) / 2)).empty());
}

TEST(ContentLimits, HugeValuesLoadOrAreQuotedShort) {
    // A million numbers in a field is data, not an error.
    ContentWorld level;
    // The array stays open here. The asset closes it with "]}" and the wrong values further down
    // with "]", so one long text serves both. The 0 and 999,999 sevens make 1,000,000 numbers.
    std::string values = "[0";
    for (int i = 1; i < 1000000; ++i) values += ",7";
    level.files.Set("assets/big.json", R"({"type": "Table", "values": )" + values + "]}");
    auto table = level.content.Asset<Table>("big");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->values.size(), 1000000u);

    // A wrong value is quoted by a short excerpt, however large or deep it is.
    const std::string longString(1 << 20, 'x');
    // The third value is 100 nested arrays: the format {:[>100} pads an empty text with '[' to a
    // width of 100. With the five levels around the field that makes 105, which must stay within
    // the default maxDepth, or this case would give a nesting error instead of a wrong type.
    for (const std::string& bad :
         {fmt::format("{}]", values), fmt::format("\"{}\"", longString),
          fmt::format("{:[>100}{:]>100}", "", ""), fmt::format(R"({{"a": {{"b": {}]}}}})", values)}) {
        const ContentErrors errors = ValidateScene(fmt::format(
            R"({{"objects": [{{"components": [{{"type": "Walker", "movementSpeed": {}}}]}}]}})", bad));
        ASSERT_EQ(errors.size(), 1u) << Dump(errors).substr(0, 300);
        EXPECT_LT(errors.all()[0].message.size(), 100u) << errors.all()[0].message.substr(0, 300);
        EXPECT_TRUE(errors.Contains("expected a number, found")) << errors.all()[0].message.substr(0, 300);
    }
}

TEST(ContentLimits, DuplicateKeysAreErrorsWhereverTheyAre) {
    struct Case {
        const char* scene;
        const char* pointer;
        const char* key;
    };
    for (
        auto [scene, pointer, key] : {
            // The repeats move inward from case to case, from the scene itself to a record in a
            // list. Equal values, as the two empty arrays here, are refused just like different
            // ones.
            Case{R"({"objects": [], "objects": []})", "/objects", "objects"},
            Case{R"({"objects": [{"name": "A", "tag": "T", "name": "B"}]})", "/objects/0/name", "name"},
            Case{
                R"({"objects": [{"components": [{"type": "Walker", "offset": [1, 2, 3], "offset": [3, 2, 1]}]}]})",
                "/objects/0/components/0/offset", "offset"},
            Case{
                R"({"objects": [{"components": [{"type": "Walker", "steps": [{}, {"move": "Jump", "move": "Walk"}]}]}]})",
                "/objects/0/components/0/steps/1/move", "move"},
            Case{R"({"objects": [{"name": "a~b/c", "overrides": {"x/y": 1, "x/y": 2}}]})",
                 "/objects/0/overrides/x~1y", "x/y"},
        }) {
        // Exactly one error is expected even for the last case, whose override names a child that
        // the object does not have.
        const ContentErrors errors = ValidateScene(scene);
        ASSERT_EQ(errors.size(), 1u) << scene << "\n" << Dump(errors);
        // The pointer and the message show a key differently: JSON Pointer writes the slash of x/y
        // as ~1, while the message quotes the key as it stands in the file.
        EXPECT_EQ(errors.all()[0].ToString(),
                  fmt::format("scenes/S.json: {}: duplicate key '{}' in one object", pointer, key));
    }
}

TEST(ContentLimits, NumbersBeyondTheirFieldAreErrors) {
    struct Case {
        const char* component;  // fields of one Walker or Hands
        const char* pointer;
        const char* message;
    };
    for (auto [component, pointer, message] : {
             // A float ends near 3.4028e38, so -3.5e38 and 1e39 are past it although both are
             // ordinary doubles. Among the fingers, -2147483649 is one below the smallest int, and
             // 18446744073709551615 is the largest unsigned 64-bit number, which a narrowing cast
             // would turn into -1. A movementSpeed of -1 fits a float and fails on the field's
             // lower bound.
             Case{R"("type": "Walker", "movementSpeed": 1e308)", "/movementSpeed", "does not fit a float"},
             Case{R"("type": "Walker", "movementSpeed": -3.5e38)", "/movementSpeed", "does not fit a float"},
             Case{R"("type": "Walker", "offset": [0, 1e39, 0])", "/offset/1", "does not fit a float"},
             Case{R"("type": "Walker", "turn": [0, 0, -1e300])", "/turn/2", "does not fit a float"},
             Case{R"("type": "Hands", "fingers": 1e10)", "/fingers", "out of range"},
             Case{R"("type": "Hands", "fingers": -2147483649)", "/fingers", "out of range"},
             Case{R"("type": "Hands", "fingers": 18446744073709551615)", "/fingers", "out of range"},
             Case{R"("type": "Hands", "fingers": 1e300)", "/fingers", "out of range"},
             Case{R"("type": "Hands", "fingers": 2.5)", "/fingers", "expected a whole number"},
             Case{R"("type": "Walker", "movementSpeed": -1)", "/movementSpeed",
                  "expected a number of 0 or more, found -1"},
         }) {
        const ContentErrors errors =
            ValidateScene(fmt::format(R"({{"objects": [{{"components": [{{{}}}]}}]}})", component));
        ASSERT_EQ(errors.size(), 1u) << component << "\n" << Dump(errors);
        EXPECT_EQ(errors.all()[0].pointer, std::string("/objects/0/components/0") + pointer) << component;
        EXPECT_NE(errors.all()[0].message.find(message), std::string::npos) << errors.all()[0].message;
    }
    // Numbers too large to be numbers at all are broken JSON.
    EXPECT_TRUE(ValidateScene(R"({"objects": [{"position": [1e400, 0, 0]}]})").Contains("not valid JSON"));
    // The largest values that fit still load.
    EXPECT_TRUE(ValidateScene(R"({"objects": [{"components": [{"type": "Hands", "fingers": 2147483647},
                                                               {"type": "Walker", "movementSpeed": 3.4e38}]}]})")
                    .empty());
}

TEST(ContentLimits, TheSchemaStatesTheRangesTheLoaderEnforces) {
    ContentWorld level;
    const nlohmann::json defs = ContentSchema(level.registry)["$defs"];
    const nlohmann::json& speed = defs["component:Walker"]["properties"]["movementSpeed"];
    EXPECT_EQ(speed["minimum"], 0);
    EXPECT_EQ(speed["maximum"], std::numeric_limits<float>::max());
    const nlohmann::json& fingers = defs["component:Hands"]["properties"]["fingers"];
    EXPECT_EQ(fingers["minimum"], std::numeric_limits<int>::min());
    EXPECT_EQ(fingers["maximum"], std::numeric_limits<int>::max());
    EXPECT_EQ(defs["component:Walker"]["properties"]["offset"]["items"]["maximum"],
              std::numeric_limits<float>::max());

    FieldBounds above = Above(0);
    nlohmann::json schema = {{"type", "number"}, {"minimum", -1e38}, {"maximum", 1e38}};
    // Above(0) excludes 0 itself. It has to drop the old minimum of -1e38 and write
    // exclusiveMinimum instead, while maximum stays because Above brings no tighter upper bound.
    above.AddTo(schema);
    EXPECT_EQ(schema, (nlohmann::json{{"type", "number"}, {"exclusiveMinimum", 0.0}, {"maximum", 1e38}}));
    nlohmann::json typed = {{"type", "number"}, {"minimum", -1e38}, {"maximum", 1e38}};
    // The upper bound 2 is below 1e38 and replaces it. The lower bound -5e38 lies under the -1e38
    // already there and is dropped.
    Between(-5e38, 2).AddTo(typed);
    EXPECT_EQ(typed["maximum"], 2.0) << "narrows";
    EXPECT_EQ(typed["minimum"], -1e38) << "never widens";
}

TEST(ContentLimits, TemplateLoopsNameTheWholeChain) {
    // Through "template" keys of three files, and through a field naming a template to copy.
    const ContentErrors byKeys =
        ValidateScene(R"({"objects": [{"template": "a"}]})", {{"a", R"({"children": [{"template": "b"}]})"},
                                                              {"b", R"({"children": [{"template": "c"}]})"},
                                                              {"c", R"({"children": [{"template": "a"}]})"}});
    // The error belongs to the file and key that close the loop: c is the one that names a again.
    // The chain starts at the first template entered and ends with the repeated name.
    EXPECT_TRUE(
        byKeys.Contains("templates/c.json: /children/0/template: template 'a' contains itself "
                        "('a' -> 'b' -> 'c' -> 'a')"))
        << Dump(byKeys);
    // Here a reaches b as a child, and b reaches a through the targets of its Walker, so the check
    // has to follow both kinds of link in one chain.
    const ContentErrors byFields =
        ValidateScene(R"({"objects": [{"components": [{"type": "Walker", "targets": ["template:a"]}]}]})",
                      {{"a", R"({"children": [{"template": "b"}]})"},
                       {"b", R"({"components": [{"type": "Walker", "targets": ["template:a"]}]})"}});
    EXPECT_TRUE(byFields.Contains("template 'a' contains itself ('a' -> 'b' -> 'a')")) << Dump(byFields);
}

TEST(ContentLimits, TemplatesThatMultiplyAreCapped) {
    // Each template holds four copies of the next: 4^12 objects from a few hundred bytes.
    std::vector<std::pair<std::string, std::string>> templates;
    for (int i = 0; i < 12; ++i) {
        templates.emplace_back(fmt::format("m{}", i),
                               fmt::format(R"({{"children": [{0}, {0}, {0}, {0}]}})",
                                           fmt::format(R"({{"template": "m{}"}})", i + 1)));
    }
    templates.emplace_back("m12", R"({"name": "Leaf"})");
    ContentLimits limits;
    // Twelve links are few enough for the nesting limit, so the byte cap is what stops the
    // expansion. The lower cap ends it long before the 16,777,216 leaves exist.
    limits.maxExpandedBytes = 100000;
    const ContentErrors errors = ValidateScene(R"({"objects": [{"template": "m0"}]})", templates, limits);
    EXPECT_TRUE(errors.Contains("expands to more than 100000 bytes of content through its templates"))
        << Dump(errors);
    // One error, and not one for each of the four copies at every level on the way back up.
    EXPECT_EQ(errors.size(), 1u) << Dump(errors);
}

TEST(ContentLimits, AnEmptyBuildListIsAnError) {
    ContentWorld level;
    level.files.Set("build_list.json", R"({"scenes": []})");
    ContentErrors errors;
    level.content.ValidateAll(errors);
    EXPECT_TRUE(errors.Contains("build_list.json: /scenes: expected at least one scene")) << Dump(errors);
    // The capture has to be in place before AddBuildList logs. Stderr is off just for that call,
    // and EXPECT rather than ASSERT lets a failing test still reach the line that turns it on
    // again.
    LogCapture log;
    Log::SetStderrEnabled(false);
    EXPECT_FALSE(level.content.AddBuildList()) << "a run refuses it too";
    Log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("expected at least one scene"));
}

}  // namespace
