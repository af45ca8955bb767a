#include "tools/scenegen/player.h"

#include <string>
#include <vector>

#include "tools/scenegen/bots_offline.h"
#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/weapons.h"

namespace cf::scenegen {

namespace {

// The body in metres. The template root carries the character's body scale (the vehicle
// seat restores 2 for character 2 and 0.8 for the others), so local values are metres / scale.
constexpr double kHeight = 1.8;
constexpr double kRadius = 0.35;
constexpr double kStandEye = 1.6;
constexpr double kCrouchEye = 1.0;
constexpr double kCrawlEye = 0.4;
constexpr double kParachuteEye = 2.4;
// The camera looks over the right shoulder, so the ray through the middle of the screen
// passes beside the body's own hit volumes (the trigger capsule reaches 0.45 out).
constexpr double kShoulder = 0.6;
constexpr double kHeadHeight = 1.65;
constexpr double kHeadRadius = 0.14;
constexpr double kChestHeight = 1.3;

// Movement values of the templates. The code takes step offset 0.8 and slope limit 65 as
// the normal values and returns to them after a jump or a sprint.
constexpr double kStepOffset = 0.8;
constexpr double kSlopeLimit = 65;
constexpr double kMoveSpeed = 5;
constexpr double kJumpSpeed = 0.1;  // metres up per physics step between take-off and touch-down
constexpr double kFallSpeed = 10;
constexpr double kPickDistance = 2;
// The blow's ray starts at the camera's near plane, 5 behind the look point at the camera's
// usual distance of 6, and reaches 2 past the body.
constexpr double kMeleeAttackDis = 7;
constexpr double kMaxHp = 100;

double BodyScale(int character) { return character == 2 ? 2.0 : 0.8; }

bool IsGun(int id) { return id >= 1 && id <= 18; }

class Body {
public:
    Body(int character, bool online) : character_(character), online_(online), scale_(BodyScale(character)) {}

    Json Build() {
        Node root(CharacterName(character_));
        root.Tag("Player").Layer(std::string(kLayerPlayerBody)).Scaled(scale_);
        Node armour = Equipment("Armour", kChestHeight);
        Node helmet = Equipment("Helmet", kHeadHeight);
        // Child order is part of the body: child 0 is the model the sky-dive turns; the
        // head hit volume is the third child of the helmet's parent; the network views come
        // in the order player, armour, helmet, shop helmet.
        root.Add(Model());
        root.Add(std::move(armour));
        root.Add(Node("PlayerHead")
                     .Layer(std::string(kLayerPlayerBody))
                     .At(M(0, kHeadHeight, 0))
                     .With(Component("SphereCollider", {{"radius", kHeadRadius / scale_}})));
        root.Add(std::move(helmet));
        root.Add(ShopHelmets());
        root.Add(Node("LookPos").Tag("LookPos").At(M(kShoulder, kStandEye, 0)));
        // Shots pass through the trigger volume (the camera's rays start behind the body);
        // the poison circle and the crates still feel it.
        root.Add(Node("PlayerTrigger")
                     .Tag("PlayerTrigger")
                     .Layer("Ignore Raycast")
                     .With(Component("CapsuleCollider", {{"isTrigger", true},
                                                                          {"center", Vector(M(0, kHeight / 2, 0))},
                                                                          {"radius", (kRadius + 0.1) / scale_},
                                                                          {"height", (kHeight + 0.1) / scale_}})));
        root.Add(Node("StandPos").At(M(kShoulder, kStandEye, 0)));
        root.Add(Node("CrouchPos").At(M(kShoulder, kCrouchEye, 0)));
        root.Add(Node("CrawlPos").At(M(kShoulder, kCrawlEye, 0)));
        root.Add(Node("ParachutePos").At(M(0, kParachuteEye, 0)));
        root.Add(Node("HurtPos").At(M(0, kChestHeight, 0)));
        // Anchors around the body for the hit effects of a fake impact.
        Node impacts("ImpactPoints");
        const Vec3 around[] = {{0.4, kChestHeight, 0}, {-0.4, kChestHeight, 0}, {0, kChestHeight, 0.4}, {0, kChestHeight, -0.4}};
        for (int i = 0; i < 4; ++i) impacts.Add(Node(Numbered("Impact", i, 1)).At(M(around[i])));
        root.Add(std::move(impacts));
        root.With(FakeImpactComponent("ImpactPoints", 4));

        root.With(Component("CharacterController", {{"height", kHeight / scale_},
                                                                     {"radius", kRadius / scale_},
                                                                     {"center", Vector(M(0, kHeight / 2, 0))},
                                                                     {"stepOffset", kStepOffset},
                                                                     {"slopeLimit", kSlopeLimit}}));
        root.With(Component("Animator", {{"controller", kPlayerAnimator}}));
        root.With(Component("AudioSource", {{"spatialBlend", 1.0}}));
        // The body's sound player: the animation events' steps, jump, death, melee and reload.
        root.With(Component("PlayerAudioPlay"));
        if (online_)
            root.With(Component("NetworkView", {{"observePosition", true}, {"observeRotation", true}, {"observeAnimator", true}}));
        root.With(Controller());
        if (!online_) root.With(PlayerLockedComponent());
        return root.ToJson();
    }

private:
    Vec3 M(double x, double y, double z) const { return Vec3(x, y, z) / scale_; }
    Vec3 M(const Vec3& v) const { return v / scale_; }

    // Armour (level looks 1..3 on the chest) and helmet (on the head): each its own view online.
    Node Equipment(const std::string& name, double height) const {
        Node n(name);
        n.At(M(0, height, 0));
        for (int level = 1; level <= 3; ++level) n.Add(Node(Numbered("Level", level, 1)).Hidden());
        if (online_) n.With(Component("NetworkView", {{"observePosition", false}, {"observeRotation", false}}));
        // Its level look follows the wearer's maximum points; worn while shown.
        n.With(Component("SelectMesh", {{"thisType", name == "Helmet" ? "Helmet" : "Armour"},
                                        {"Level1", Ref(name + "/Level1")},
                                        {"Level2", Ref(name + "/Level2")},
                                        {"Level3", Ref(name + "/Level3")}}));
        n.Hidden();
        return n;
    }

    // The wardrobe helmets in wardrobe index order; the chosen one is shown.
    Node ShopHelmets() const {
        Node n("ShopShow");
        n.At(M(0, kHeadHeight, 0));
        Json helmets = Json::array();
        for (int i = 0; i < kShopHelmetCount; ++i) {
            n.Add(Node(Numbered("ShopHelmet", i, 2)).Hidden());
            helmets.push_back(Ref("ShopShow/" + Numbered("ShopHelmet", i, 2)));
        }
        if (online_) n.With(Component("NetworkView", {{"observePosition", false}, {"observeRotation", false}}));
        n.With(Component("ShopShow", {{"helmets", std::move(helmets)}}));
        return n;
    }

    // The visible model and the bones the game reaches: spine and head (exposed), the right
    // hand with the hand targets and the weapon models, the back holder with the slung models.
    Node Model() {
        Node hand("RigPistolRight");
        hand.At(M(0, -0.25, 0.05));
        hand.Add(Node("LeftHand").At(M(-0.05, 0.02, 0.25)));
        hand.Add(Node("RightHand").At(M(0, 0, 0)));
        // The holder is the parent of the parent of every hand model.
        Node models("WeaponModels");
        for (int id = 0; id < kWeaponModelCount; ++id) {
            Node w(Numbered("Weapon", id, 2));
            // The fists (id 0) are in hand when a player first runs.
            if (id != 0) w.Hidden();
            if (IsGun(id)) {
                w.Add(Node("AimPointTr").At(M(0, 0.08, 0.1)));
                DressGunModel(w, std::string(kPlayerHandBone) + "/WeaponHolder/WeaponModels/" + w.name());
            }
            models.Add(std::move(w));
        }
        hand.Add(Node("WeaponHolder").Add(std::move(models)));

        Node back("BackWeapons");
        back.With(Component("SetWeaponPos"));
        back.At(M(0, 0.05, -0.18));
        for (int id = 0; id < kWeaponModelCount; ++id) {
            Vec3 at = IsGun(id) ? Vec3(0.1, 0, 0) : id == 23 ? Vec3(0, 0, -0.05) : Vec3(-0.15, -0.2, 0);
            back.Add(Node(Numbered("BackWeapon", id, 2)).At(M(at)).Hidden());
        }
        back.Add(Node("Weapon_Grenade").At(M(-0.15, -0.45, 0.05)).Hidden());

        Node spine3("RigSpine3");
        spine3.At(M(0, 0.15, 0));
        spine3.Add(Node("RigNeck").At(M(0, 0.15, 0)).Add(Node("RigHead").At(M(0, 0.1, 0))));
        spine3.Add(Node("RigRClavicle")
                       .At(M(0.08, 0.08, 0))
                       .Add(Node("RigRUpperArm").At(M(0.12, 0, 0)).Add(Node("RigRForearm").At(M(0, -0.28, 0)).Add(std::move(hand)))));
        spine3.Add(Node("RigLClavicle")
                       .At(M(-0.08, 0.08, 0))
                       .Add(Node("RigLUpperArm").At(M(-0.12, 0, 0)).Add(Node("RigLForearm").At(M(0, -0.28, 0)).Add(Node("RigLHand").At(M(0, -0.25, 0))))));
        spine3.Add(std::move(back));
        Node pelvis("RigPelvis");
        pelvis.At(M(0, 0.95, 0));
        pelvis.Add(Node("RigSpine1").At(M(0, 0.1, 0)).Add(Node("RigSpine2").At(M(0, 0.15, 0)).Add(std::move(spine3))));
        Node model("Model");
        model.Add(Node("Rig").Add(std::move(pelvis)));
        return model;
    }

    Json Controller() const {
        Json f;
        f["PrefabID"] = character_;
        f["moveSpeed"] = kMoveSpeed;
        f["jumpSpeed"] = kJumpSpeed;
        f["fallSpeed"] = kFallSpeed;
        f["y"] = 0.0;
        f["pickDistance"] = kPickDistance;
        f["meleeAttackDis"] = kMeleeAttackDis;
        f["maxHp"] = kMaxHp;
        for (const char* look : {"StandPos", "CrawlPos", "CrouchPos", "ParachutePos"}) f[look] = Ref(look);
        f["Armour"] = Ref("Armour");
        f["Helmet"] = Ref("Helmet");
        f["hurtPos"] = Ref("HurtPos");
        f["shootBloodFX"] = Json{{"template", kShotBloodPath}};
        f["rpgBullet"] = Json{{"template", online_ ? kRocketPath : kRocketOfflinePath}};
        Json scopes = Json::array();
        for (int level = 1; level <= kScopeLevels; ++level) scopes.push_back(Json{{"template", ScopeModelPath(level)}});
        f["AimPointPrefab"] = std::move(scopes);
        Json weapons = Json::array(), back = Json::array();
        const std::string hand = std::string(kPlayerHandBone) + "/WeaponHolder/WeaponModels/";
        for (int id = 0; id < kWeaponModelCount; ++id) {
            weapons.push_back(Ref(hand + Numbered("Weapon", id, 2)));
            back.push_back(Ref(std::string(kPlayerBackHolder) + "/" + Numbered("BackWeapon", id, 2)));
        }
        f["weapons"] = std::move(weapons);
        f["BackWapons"] = std::move(back);
        f["LeftHand"] = Ref(std::string(kPlayerHandBone) + "/LeftHand");
        f["RightHand"] = Ref(std::string(kPlayerHandBone) + "/RightHand");
        return Component(online_ ? "PlayerMoveControl" : "PlayerMoveControlOffline", std::move(f));
    }

    int character_;
    bool online_;
    double scale_;
};

}  // namespace

Json PlayerTemplate(int character, bool online) { return Body(character, online).Build(); }

}  // namespace cf::scenegen
