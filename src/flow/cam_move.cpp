/*
 * Each frame turns the camera from the mouse while the right button is held, levels it, then moves
 * it by the axes and the E and Q keys.
 */
#include "flow/cam_move.h"

#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace game {

namespace {
constexpr int kRightButton = 1;  // the secondary pointer
}

void CamMove::Update() {
    const engine::Input& input = world().input();
    engine::Transform& self = transform();
    if (input.GetMouseButton(kRightButton))
        self.Rotate({-input.GetAxis("Mouse Y") * hassasiyet, input.GetAxis("Mouse X") * hassasiyet, 0});
    const glm::vec3 angles = self.eulerAngles();
    // Combined pitch and yaw turns build up roll; zeroing z each frame keeps the horizon level.
    self.SetEulerAngles({angles.x, angles.y, 0});
    const glm::vec3 step{input.GetAxis("Horizontal") * hiz, 0, input.GetAxis("Vertical") * hiz};
    self.Translate(self.TransformDirection(step));
    if (input.GetKey(engine::Key::E)) self.Translate({0, hiz, 0});
    if (input.GetKey(engine::Key::Q)) self.Translate({0, -hiz, 0});
}

}  // namespace game
