#include "tools/scenegen/match.h"

#include "tools/scenegen/catalogue.h"

namespace cf::scenegen {

Json PlaneTemplate(const std::string& engineClip) {
    Node plane("Plane");
    plane.Tag("Plane");
    // The master flies it; the others see its flight through the view.
    plane.With(Component("NetworkView", {{"observePosition", true}, {"observeRotation", true}}));
    plane.With(Component("AudioSource", {{"clip", engineClip}, {"loop", true}}));
    plane.With(Component("BoxCollider", {{"isTrigger", true}, {"size", Vector({24, 6, 30})}}));
    // A kinematic body: the land areas see a plane that is moved, or that starts inside one.
    plane.With(Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}));
    plane.With(Component("Airship"));
    plane.Add(std::move(Node("Propeller").At(Vec3(0, 0, 14)).With(Component("PlaneAnim"))));
    plane.Add(Node("PlayerCreatPos").At(Vec3(0, -5, 0)));
    return plane.ToJson();
}

}  // namespace cf::scenegen
