"""The layer check on small source trees: a sound one, and one fault planted at a time."""

import tempfile
import unittest
from pathlib import Path

from check_layers import check

# Three game folders over one engine folder, each using only those below it.
SOUND_TREE = {
    "README.md": "# Game\n\n## Design notes\n\nLayer order, lowest first: core, enemies, player\n",
    "src/platform/CMakeLists.txt": "br_module(platform_core FOLDERS scene DEPS fmt::fmt)\n",
    "src/platform/scene/object.h": "#pragma once\n#include <fmt/format.h>\n",
    "src/core/CMakeLists.txt": "br_module(core DEPS platform_core fmt::fmt)\n",
    "src/core/hub.h": '#pragma once\n#include <vector>\n#include <fmt/format.h>\n#include "platform/scene/object.h"\n',
    "src/enemies/CMakeLists.txt": "br_module(enemies DEPS core)\n",
    "src/enemies/hit_target.h": "#pragma once\n",
    # A commented-out include and one beside the file are no upward ones.
    "src/enemies/enemy.cpp": '// #include "player/player.h"\n#include "hit_target.h"\n#include "core/hub.h"\n',
    "src/player/CMakeLists.txt": "br_module(player\n  DEPS enemies core glm::glm)\n",
    "src/player/player.h": '#pragma once\n#include <glm/vec3.hpp>\n#include "enemies/hit_target.h"\n#include "core/hub.h"\n',
}


def problems_of(changes):
    """The checker's findings on the sound tree with `changes` (None deletes a file)."""
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        for name, text in {**SOUND_TREE, **changes}.items():
            if text is None:
                continue
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return check(root)


class LayerCheck(unittest.TestCase):
    def test_a_sound_tree_has_no_problem(self):
        self.assertEqual(problems_of({}), [])

    def test_each_planted_fault_is_named_with_its_file(self):
        cases = {
            "upward include": (
                {"src/enemies/enemy.cpp": '#include "core/hub.h"\n#include "player/player.h"\n'},
                [
                    "src/enemies/enemy.cpp:2: includes player/player.h, but player stands above enemies",
                    "src/enemies/CMakeLists.txt: enemies does not list player, which src/enemies/enemy.cpp:2 includes",
                ],
            ),
            "upward include by a relative path": (
                {"src/core/pool.h": '#include "../enemies/hit_target.h"\n'},
                [
                    "src/core/pool.h:1: includes ../enemies/hit_target.h, but enemies stands above core",
                    "src/core/CMakeLists.txt: core does not list enemies, which src/core/pool.h:1 includes",
                ],
            ),
            "engine includes a game folder": (
                {"src/platform/scene/object.cpp": '#include "platform/scene/object.h"\n#include "core/hub.h"\n'},
                ["src/platform/scene/object.cpp:2: the engine layer includes core/hub.h of the game folder core"],
            ),
            "folder outside the order": (
                {
                    "src/shop/shop.h": "#pragma once\n",
                    "src/player/player.cpp": '#include "shop/shop.h"\n',
                },
                [
                    "src/shop: not in the layer order the README states (core, enemies, player)",
                    "src/player/player.cpp:1: includes shop/shop.h of shop, a folder not in the layer order",
                ],
            ),
            "DEPS missing one library and listing an unused one": (
                {
                    "src/core/hub.h": '#pragma once\n#include "platform/scene/object.h"\n',
                    "src/enemies/enemy.cpp": '#include "core/hub.h"\n#include <fmt/core.h>\n',
                },
                [
                    "src/core/CMakeLists.txt: core lists fmt::fmt, which none of its includes uses",
                    "src/enemies/CMakeLists.txt: enemies does not list fmt::fmt, which src/enemies/enemy.cpp:2 includes",
                ],
            ),
        }
        for name, (changes, expected) in cases.items():
            with self.subTest(name):
                self.assertCountEqual(problems_of(changes), expected)

    def test_a_readme_without_the_order_line_fails(self):
        found = problems_of({"README.md": "# Game\n"})
        self.assertTrue(any('no line "Layer order' in problem for problem in found), found)


if __name__ == "__main__":
    unittest.main()
