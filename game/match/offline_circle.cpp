// The offline poison circle: it stays on its one start centre and shrinks as participants
// die, by rules on the alive count alone; the safe-zone marker previews the scale it
// shrinks to, and the alarm and the notice come with each shrinking period.
#include <array>

#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"

namespace game {

namespace {

struct ShrinkRule {
    float alive;    // applies at or below this count
    double above;   // while the circle's scale x is above this
    float rate;     // scale per second
    float damage;   // poison per tick while it applies
};
// The thresholds are compared in double precision: a scale stored as the float nearest 0.2
// is still above the double 0.2, so the last rule runs once more than the decimals suggest.
constexpr std::array<ShrinkRule, 4> kShrinkRules = {{
    {70, 2.0, 0.025f, 1},
    {50, 1.5, 0.01f, 1},
    {30, 0.5, 0.01f, 1},
    {9, 0.2, 0.01f, 4},
}};

struct PreviewRow {
    float aliveAbove;  // applies above this count (the first row at any count)
    double above;      // while the circle's scale x is above this
    float scale;
};
// Tested in order, the last that applies wins: the scale the circle is shrinking to.
constexpr std::array<PreviewRow, 4> kPreview = {{
    {-1e30f, 0.2, 0.2f},
    {9, 0.5, 0.5f},
    {30, 1.5, 1.5f},
    {50, 2.0, 2.0f},
}};

void MoveIfElsewhere(cf::Transform& t, const glm::vec3& to) {
    if (t.position() != to) t.SetPosition(to);
}

bool Applies(const ShrinkRule& r, float alive, float scaleX) {
    return alive <= r.alive && static_cast<double>(scaleX) > r.above;
}

}  // namespace

void OfflineMatchController::CircleStep() {
    const float dt = world().time().deltaTime;
    auto* safe = SafeArea::Instance();
    // The circle may shrink while it is still hidden, before the landing.
    auto* trigger = duQuan ? duQuan->GetComponent<DuQuanTrigger>() : nullptr;
    if (isBegin) {
        gameTimer += dt;
        reportTimer += dt;
        bombTimer += dt;
        if (duQuan) {
            duQuan->Show();
            // Placed on every frame, but written only when it moved: a volume over the whole
            // island that is written to is looked at again by the physics step.
            const std::size_t i = static_cast<std::size_t>(randomDuQuan);
            if (i < duQuanPos.size() && duQuanPos[i]) {
                const glm::vec3 c = duQuanPos[i]->transform().position();
                MoveIfElsewhere(duQuan->transform(), {c.x, 0, c.z});
            }
            if (safe) MoveIfElsewhere(safe->transform(), duQuan->transform().position());
        }
    }
    if (!duQuan) return;
    cf::Transform& circle = duQuan->transform();

    if (safe) {
        const float sx = circle.localScale().x;
        const PreviewRow* shown = nullptr;
        for (const auto& row : kPreview)
            if (aliveCount > row.aliveAbove && static_cast<double>(sx) > row.above) shown = &row;
        if (shown && safe->transform().localScale() != glm::vec3(shown->scale))
            safe->transform().SetLocalScale(glm::vec3(shown->scale));
    }

    // Every rule that applies shrinks; their rates add up within a frame.
    for (const auto& rule : kShrinkRules) {
        if (!Applies(rule, aliveCount, circle.localScale().x)) continue;
        if (trigger) {
            trigger->damage = rule.damage;
            paraDistance = trigger->duQuanRadius();
        }
        circle.SetLocalScale(circle.localScale() - glm::vec3(rule.rate * dt));
    }

    bool shrinking = false;
    for (const auto& rule : kShrinkRules) shrinking = shrinking || Applies(rule, aliveCount, circle.localScale().x);
    auto* source = poisonAudio_.get();
    if (!shrinking) {
        if (poisonAlarm && poisonAlarm->activeSelf()) {
            if (source) source->SetVolume(1);
            poisonAlarm->Hide();
        }
        poisonTextOn = false;
    } else if (!poisonTextOn) {
        if (poisonAlarm && !poisonAlarm->activeSelf()) {
            poisonAlarm->Show();
            if (source) source->SetVolume(source->GetVolume() - 0.01f);
        }
        if (auto* hud = MatchHudPanel::Instance()) hud->SetPoisonTextOn();
        poisonTextOn = true;
        world().Log("match").info("the poison circle shrinks at scale {:.3f}, {} alive", circle.localScale().x,
                                  aliveCount);
    }
    if (poisonAlarm && poisonAlarm->activeSelf() && source) source->SetVolume(source->GetVolume() - SoundSpeed * dt);
}

}  // namespace game
