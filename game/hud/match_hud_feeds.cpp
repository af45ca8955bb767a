// The fight feedback of the match screen: its set-up, the crosshair with its spread and tint,
// the hit number, the head-shot banner, the hurt arrows, the pooled shot-direction arrows
// and the one-line kill feed.
#include <string_view>

#include "engine/settings/setting_key.h"
#include "game/core/localization.h"
#include "game/hud/hud_links.h"
#include "game/hud/match_hud_panel.h"
#include "game/hud/sound_dir_hide.h"

namespace game {

namespace {

inline constexpr cf::SettingKey<float> kLingMin{"LingMin", 1.5f};

constexpr std::string_view kKillerColour = "<color=#76EE00>";
constexpr std::string_view kVictimColour = "<color=#FFEC8B>";
// Starts by closing a colour span, so it has to follow an open one: in WriteKillLine it ends the
// killer's span and opens the verb's.
constexpr std::string_view kVerbColour = "</color><color=Red>";

// A name goes into the feed's markup with a zero-width space after every '<' and before
// every '>', so no name opens or closes a tag: it shows as typed, inside its colour span. The
// name itself is stored and sent unchanged.
std::string EscapeMarkup(std::string_view name) {
    // These three bytes are the UTF-8 form of U+200B. A three-byte name made of an opening
    // bracket, a letter and a closing bracket comes out as nine bytes.
    constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '>') out += kZeroWidthSpace;
        out += c;
        if (c == '<') out += kZeroWidthSpace;
    }
    return out;
}

// Maps a side to the panel's own list, so callers change the pool through the pointer. Any other
// side gives null: SoundDirInstantiate then hands out no arrow, and SoundDirDisable hides the
// arrow without pooling it.
std::vector<cf::Ref<cf::GameObject>>* SpareList(MatchHudPanel& hud, std::int32_t dir) {
    switch (dir) {
    case 0: return &hud.L_SoundDirObj;
    case 1: return &hud.R_SoundDirObj;
    case 2: return &hud.U_SoundDirObj;
    case 3: return &hud.D_SoundDirObj;
    default: return nullptr;
    }
}

// A new arrow like the template: its rectangle and picture, and the fade that returns it.
cf::GameObject& CopyArrow(cf::GameObject& arrowTemplate, std::int32_t dir) {
    cf::World& world = arrowTemplate.world();
    cf::GameObject& copy = world.CreateObject(arrowTemplate.name() + " (Clone)");
    copy.SetLayer(arrowTemplate.layer());
    if (auto* rect = arrowTemplate.GetComponent<cf::RectTransform>()) {
        auto& r = copy.AddComponent<cf::RectTransform>();
        r.SetAnchors(rect->anchorMin, rect->anchorMax);
        r.pivot = rect->pivot;
        r.SetSizeDelta(rect->sizeDelta);
    }
    if (auto* image = arrowTemplate.GetComponent<cf::Image>()) {
        auto& i = copy.AddComponent<cf::Image>();
        i.SetSprite(image->sprite);
        i.color = image->color;
        i.raycastTarget = image->raycastTarget;
    }
    copy.AddComponent<SoundDirHide>().dir = dir;
    return copy;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void MatchHudPanel::OnCreate() {
    SetupCrosshairAndPanels();
}

void MatchHudPanel::SetupCrosshairAndPanels() {
    // The rest positions are taken once, before any spread is applied, because AimOffset measures
    // from them on every call. An absent bar leaves its rest position unset.
    if (up) upPos = up->transform().position();
    if (down) downPos = down->transform().position();
    if (left) leftPos = left->transform().position();
    if (right) rightPos = right->transform().position();
    // The jump button comes up when the plane is over a land area.
    Hide(leaveButton);
    Hide(aim);
    Hide(playerPanel);
    Hide(pickButton);
    Hide(deathPanel);
    Hide(aimPanel);
    Show(waitTime);
    Show(waitTimeCount);
    Hide(headShot);
    Hide(dangerous);
    Hide(drivePanel);
    Hide(driveButton);
    Hide(medicalColdIma);
    Hide(tankFireColdIma);
    Hide(bigMap);
    Hide(tankFireButton);
    Hide(fireColdIma);
    Write(killReport, "");
    Hide(leftHurt);
    Hide(rightHurt);
    Hide(upHurt);
    Hide(downHurt);
    Hide(pausePanel);
    Hide(inPosion);
    Hide(poisonText);
    if (Shown(paradropText)) HideWithFrame(paradropText);
    if (Shown(bombText)) HideWithFrame(bombText);
    if (linMin) linMin->SetValue(cf::Get(world().settings(), kLingMin));
}

// ---------------------------------------------------------------- crosshair

void MatchHudPanel::AimOffset() {
    float s = 0;
    auto* links = world().FindService<HudLinks>();
    // Without the link, or when it returns false, the bars and the stored offsets stay as the last
    // call left them.
    if (!links || !links->aimSpread || !links->aimSpread(world(), s)) return;
    auto place = [](const cf::Ref<cf::Image>& bar, glm::vec3& current, const glm::vec3& at) {
        current = at;
        if (bar) bar->transform().SetPosition(at);
    };
    // Each bar is placed from its rest position, not its current one, so spread does not add up:
    // with upPos.y at 400, a spread of 12 gives 412 and a following spread of 5 gives 405.
    place(up, upPosOffset, {upPos.x, upPos.y + s, 0});
    place(down, downPosOffset, {downPos.x, downPos.y - s, 0});
    place(right, rightPosOffset, {rightPos.x + s, rightPos.y, 0});
    place(left, leftPosOffset, {leftPos.x - s, leftPos.y, 0});
}

void MatchHudPanel::AimColorChange(bool isAim) {
    const cf::Color c = isAim ? aimEnemy : notAimEnemy;
    for (const auto* bar : {&up, &down, &left, &right, &mid})
        if (*bar) (*bar)->color = c;
}

// ---------------------------------------------------------------- hit number, banner, hurt arrows

void MatchHudPanel::SetHitDamage(std::string Damage) {
    if (hitDamage) {
        Show(hitDamage);
        hitDamage->SetText(std::move(Damage));
        const float x = static_cast<float>(world().random().Range(0, 75));
        const float y = static_cast<float>(world().random().Range(-20, 75));
        hitDamage->transform().SetLocalPosition({x, y, 0});
    }
    // Each hit schedules its own hide and none is cancelled, so the earliest pending one decides:
    // with hits at 0 and 0.4 s, the number goes down at 0.6 s.
    CallLater<&MatchHudPanel::SethitDamageFalse>(0.6f);
}

void MatchHudPanel::SetHeadShotText() {
    // Show returns false when the banner is already up, so a second head shot neither extends it
    // nor adds a hide: with seeTime at 2, shots at 0 and 1.5 s still end at 2 s.
    if (!Show(headShot)) return;
    CallLater<&MatchHudPanel::SetHeadShotTextDown>(seeTime);
}

// The hide is scheduled even if the arrow was already up. With hurtSeeTime at 0.5, hits at 0 and
// 0.3 s hide it at 0.5 s, and the call at 0.8 s finds nothing to hide. The other three sides work
// alike.
void MatchHudPanel::SetUpHurtOn() {
    Show(upHurt);
    CallLater<&MatchHudPanel::SetUpHurtOff>(hurtSeeTime);
}
void MatchHudPanel::SetDownHurtOn() {
    Show(downHurt);
    CallLater<&MatchHudPanel::SetDownHurtOff>(hurtSeeTime);
}
void MatchHudPanel::SetLeftHurtOn() {
    Show(leftHurt);
    CallLater<&MatchHudPanel::SetLeftHurtOff>(hurtSeeTime);
}
void MatchHudPanel::SetRightHurtOn() {
    Show(rightHurt);
    CallLater<&MatchHudPanel::SetRightHurtOff>(hurtSeeTime);
}

// ---------------------------------------------------------------- shot-direction arrows

void MatchHudPanel::SetSoundDirShow(std::int32_t index) {
    // One index picks both the template and, through SpareList, the spare pool, so the order of
    // SoundDir must match the side numbers.
    if (index < 0 || static_cast<std::size_t>(index) >= SoundDir.size() || !SoundDir[index]) return;
    cf::Image& arrowTemplate = *SoundDir[index];
    cf::GameObject* arrow = SoundDirInstantiate(&arrowTemplate.gameObject(), index);
    if (!arrow) return;
    cf::GameObject* container = arrowTemplate.gameObject().parent();
    arrow->SetParent(container ? container->parent() : nullptr, true);
    // Needed for spares as well as new copies, since a spare still carries the pose of its last
    // use.
    arrow->transform().SetPositionAndRotation(arrowTemplate.transform().position(), arrowTemplate.transform().rotation());
    if (auto* image = arrow->GetComponent<cf::Image>()) {
        const cf::Color c = arrowTemplate.color;
        // Only the alpha departs from the template. A returned spare has faded to zero or below,
        // and without this reset SoundDirHide would send it back on its next frame.
        image->color = {c.r, c.g, c.b, 1};
    }
    arrow->Show();
}

// Takes the oldest live spare of the side and copies the template only when none is left. An arrow
// is off the list while in use and comes back through SoundDirDisable, so one arrow is not handed
// out twice at once.
cf::GameObject* MatchHudPanel::SoundDirInstantiate(cf::GameObject* arrowTemplate, std::int32_t dir) {
    auto* spares = SpareList(*this, dir);
    if (!spares) return nullptr;
    // Spares that went with their scene object are dropped, not handed out.
    while (!spares->empty()) {
        cf::Ref<cf::GameObject> first = spares->front();
        spares->erase(spares->begin());
        if (!first) continue;
        first->SetActive(true);
        return first.get();
    }
    if (!arrowTemplate) return nullptr;
    return &CopyArrow(*arrowTemplate, dir);
}

void MatchHudPanel::SoundDirDisable(cf::GameObject* arrow, std::int32_t dir) {
    if (!arrow) return;
    arrow->SetActive(false);
    if (auto* spares = SpareList(*this, dir)) spares->emplace_back(arrow);
}

void SoundDirHide::OnFrame() {
    // The picture is looked up in OnStart; until then, or on an object without one, no fade runs
    // and the arrow is not returned.
    if (!image) return;
    if (image->color.a > 0) {
        // The return comes a frame after the alpha runs out: from 0.01 a step of 0.016 leaves
        // -0.006, and the next call hands the arrow back.
        image->color.a -= world().time().deltaTime;
        return;
    }
    if (auto* hud = MatchHudPanel::Instance()) hud->SoundDirDisable(&gameObject(), dir);
    else gameObject().SetActive(false);
}

void SoundDirHide::Describe(cf::TypeBuilder<SoundDirHide>& t) {
    CF_FIELD(t, image);
    CF_FIELD(t, dir);
}

// ---------------------------------------------------------------- kill feed

void MatchHudPanel::SetKillReport(std::string KillerName, std::string VictimName, std::int32_t KillType) {
    if (killReport) {
        if (auto* frame = killReport->gameObject().parent())
            if (auto* image = frame->GetComponent<cf::Image>()) image->SetEnabled(true);
    }
    // A lookup that fails ends the step: the shown line stays and no clear is scheduled.
    if (killReport && KillType >= 0 && KillType <= 2 && !WriteKillLine(KillerName, VictimName, KillType)) return;
    // A KillType outside 0 to 2 writes no line yet still reaches this call, so the line already
    // shown is cleared after seeTime.
    CallLater<&MatchHudPanel::SetReportOff>(seeTime);
}

// Needs a live killReport, which SetKillReport tests first. The lookups all come before SetText,
// so a missing word leaves the old line whole.
bool MatchHudPanel::WriteKillLine(std::string_view KillerName, std::string_view VictimName, std::int32_t KillType) {
    auto* words = killReport->GetComponent<Localization>();
    if (!words) return false;
    const auto verb = words->GetText("KillReport");
    if (!verb) return false;
    std::optional<std::string> you;
    if (KillType != 0 && !(you = words->GetText("KillReportYouStr"))) return false;
    const std::string killer = EscapeMarkup(KillerName);
    const std::string victim = EscapeMarkup(VictimName);
    std::string line;
    switch (KillType) {
    case 0:
        line.append(kKillerColour).append(killer).append(kVerbColour).append(*verb);
        line.append("</color>").append(kVictimColour).append(" ").append(victim).append(" </color>");
        break;
    case 1:
        line.append(kKillerColour).append(killer).append(*you).append(kVerbColour).append(*verb);
        line.append("</color>").append(kVictimColour).append(" ").append(victim).append(" </color>");
        break;
    default:
        // SetKillReport lets only 0 to 2 through, so this is type 2. The colours trade places,
        // which gives the name followed by the "you" word the killer colour, as in type 1.
        line.append(kVictimColour).append(killer).append(kVerbColour).append(*verb);
        line.append("</color>").append(kKillerColour).append(" ").append(victim).append(*you).append(" </color>");
        break;
    }
    killReport->SetText(std::move(line));
    return true;
}

void MatchHudPanel::SetReportOff() {
    Write(killReport, "");
    if (!killReport) return;
    // Only the frame's image is disabled; its object is left alone, so SetKillReport brings the
    // frame back by enabling the image.
    if (auto* frame = killReport->gameObject().parent())
        if (auto* image = frame->GetComponent<cf::Image>()) image->SetEnabled(false);
}

}  // namespace game
