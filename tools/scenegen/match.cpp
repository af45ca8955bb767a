#include "tools/scenegen/match.h"

#include "tools/scenegen/catalogue.h"

namespace cf::scenegen {

namespace {
// A standing figure's body: the size of a player, on the bots' layer.
Node Figure(const std::string& name, const std::string& tag) {
    Node body(name);
    body.Tag(tag);
    body.With(Component("NetworkView", {{"observePosition", true}, {"observeRotation", true}}));
    body.With(Component("CapsuleCollider", {{"radius", 0.4}, {"height", 1.8}, {"center", Vector({0, 0.9, 0})}}));
    body.Add(Node("LookPos").At(Vec3(0, 1.6, 0)));
    return body;
}
}  // namespace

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

std::vector<std::pair<std::string, Json>> MatchFigureTemplates() {
    std::vector<std::pair<std::string, Json>> out;
    for (int i = 0; i < kBotTemplateCount; ++i) {
        out.emplace_back("PlayerRandomAniPrefabs/" + ParatrooperName(i), Figure(ParatrooperName(i), "Untagged").ToJson());
    }
    return out;
}

}  // namespace cf::scenegen
