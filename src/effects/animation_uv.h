#pragma once
// Plays a texture sheet on a flat effect mesh: every few frames the mesh's
// texture coordinates move on by one cell, so the material, tiled one cell
// per whole unit, shows the next picture. A second offset from `PackOffset`
// picks which block of cells of the sheet the animation runs over (a red or
// a dark splash on one sheet). Every activation plays the sheet from the start.

#include <glm/glm.hpp>
#include <vector>

#include "core/mono_cached.h"

namespace engine {
class Mesh;
}

namespace game {

class AnimationUV : public MonoCached {
    ENGINE_COMPONENT(AnimationUV)
public:
    int uvAnimationTileX = 24;          ///< cells per row; 4 from every restart on
    int uvAnimationTileY = 1;           ///< rows of the sheet; 1 from every restart on
    std::vector<glm::vec2> PackOffset;  ///< offsets of the blocks of cells, in cells (set in the template)
    int IndexPack = 0;                  ///< the block in use; one beyond the table uses the last
    float framesPerSecond = 60;         ///< pace: at 60 a cell lasts two frames, lower stretches the pause
    bool loop = false;                  ///< start again after the last row
    bool play = true;                   ///< the animation advances
    bool RandomAnimation = true;        ///< each restart begins on a random cell of the first row
    glm::vec2 offset{0};         ///< current cell, whole numbers: x to the right, y rows down (negative)
    std::vector<glm::vec2> uvs;  ///< the coordinates written to the mesh, one per vertex
    std::vector<glm::vec2> originalUVs;  ///< the mesh's own coordinates, copied at creation
    int IndexLock = -1;                  ///< when not -1, forces `IndexPack` to this block every frame
    float timeFPS = 0;                   ///< countdown to the next cell, in frames at 60 per second

    /// Finds the mesh of this object and keeps its own coordinates.
    void Awake() override;
    /// Restart: the first cell (or a random one) of block 0, playing.
    void PlayParticles();
    /// Moves on one cell when the countdown has run out, and writes the coordinates.
    void CustomUpdate() override;

    /// The block whose cells are shown: `IndexPack` brought within the table.
    int ShownBlock() const;

protected:
    void OnEnableCached() override { PlayParticles(); }

private:
    void NextCell();
    /// `uvs` = own coordinates + cell + block, written to the mesh.
    void ApplyBlockShift();

    engine::Mesh* mesh = nullptr;
};

}  // namespace game
