// The poison circle's four waves in an online match: the master draws each safe-zone centre
// and the speeds and sends them; every client shrinks its own circle towards the marker.
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/smoothing.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {
// The circle's scale at which each wave stops; fixed, unlike the wave times.
constexpr std::array<float, 4> kWaveScale = {2.5f, 1.5f, 0.5f, 0.2f};
// Candidate ranges of the safe-zone centre: wave 1, 3 and 4 near the final point, wave 2 wider.
constexpr std::array<std::array<std::int32_t, 2>, 4> kCentreRange = {{{17, 23}, {0, 7}, {17, 23}, {17, 23}}};
constexpr float kAtScale = 0.01f;
constexpr float kReachedScale = 0.005f;
}  // namespace

void OnlineControlSyem::SetBegin(bool value) {
    // Only the master may stop a running match: a landing player sends true, nothing sends false.
    auto& net = Net(world());
    if (!value && net.InRoom() && net.CallSender() != net.client().MasterActor()) {
        world().Log("match").warn("SetBegin(false) from player {} refused: only the master stops the match",
                                  net.CallSender());
        return;
    }
    // Every participant's landing tells the room; each arrival is one line.
    if (value) world().Log("match").info("told that the match has begun; poison circle shown");
    isBegin = value;
    if (value && duQuan) duQuan->Show();
}

void OnlineControlSyem::SetSafeAreaPos(glm::vec3 value, glm::vec3 duquanPos, glm::vec3 duquanScale) {
    if (auto* safe = SafeArea::Instance()) safe->transform().SetPosition(value);
    if (duQuan) {
        duQuan->transform().SetPosition(duquanPos);
        duQuan->transform().SetLocalScale(duquanScale);
    }
    // A client that set up its first wave before this arrived logged the scene's marker there;
    // this line says where the master put it.
    world().Log("match").info("safe zone at ({:.0f}, {:.0f}) from the master; circle at ({:.0f}, {:.0f}), scale {:.2f}",
                              value.x, value.z, duquanPos.x, duquanPos.z, duquanScale.x);
}

void OnlineControlSyem::SetSpeed(float _Wave2Speed, float _Wave2MoveSpeed, float _Wave3Speed, float _Wave3MoveSpeed,
                                 float _Wave4Speed, float _Wave4MoveSpeed) {
    Wave2Speed = _Wave2Speed;
    Wave2MoveSpeed = _Wave2MoveSpeed;
    Wave3Speed = _Wave3Speed;
    Wave3MoveSpeed = _Wave3MoveSpeed;
    Wave4Speed = _Wave4Speed;
    Wave4MoveSpeed = _Wave4MoveSpeed;
}

void OnlineControlSyem::SetUpFirstWave() {
    auto* safe = SafeArea::Instance();
    auto* circle = DuQuanTrigger::Instance();
    if (!duQuan || !safe) return;
    const auto* relay = GameControlReceiver::_instance();
    const std::size_t start = relay ? static_cast<std::size_t>(relay->duQuanIndex) : 0;
    if (start < duQuanPos.size() && duQuanPos[start]) duQuan->transform().SetPosition(duQuanPos[start]->transform().position());
    if (IsMasterClient() || !Net(world()).InRoom()) {
        if (circle) safe->transform().SetPosition(circle->RandomPos(kCentreRange[0][0], kCentreRange[0][1]));
        RPCSender::CallRPC<&OnlineControlSyem::SetSafeAreaPos>(View(), *this, RpcTargets::Others,
                                                               safe->transform().position(),
                                                               duQuan->transform().position(),
                                                               duQuan->transform().localScale());
    }
    const glm::vec3 c = duQuan->transform().position();
    const glm::vec3 m = safe->transform().position();
    Wave1Speed = (duQuan->transform().localScale().x - safe->transform().localScale().x) / Wave1ScaleTime;
    Wave1MoveSpeed = glm::distance(c, m) / Wave1ScaleTime;
    DuQuanWave = 1;
    world().Log("match").info("poison circle at ({:.0f}, {:.0f}), first safe zone at ({:.0f}, {:.0f})", c.x, c.z, m.x,
                              m.z);
}

void OnlineControlSyem::WaveStep() {
    auto* safe = SafeArea::Instance();
    auto* circle = DuQuanTrigger::Instance();
    if (!duQuan || !safe) return;
    cf::Transform& ct = duQuan->transform();
    cf::Transform& st = safe->transform();
    const float dt = world().time().deltaTime;
    const std::array<std::int32_t, 4> times = {Wave1Time, Wave2Time, Wave3Time, Wave4Time};
    const std::array<std::int32_t, 4> alive = {Wave1Alive, Wave2Alive, Wave3Alive, Wave4Alive};
    const std::array<float, 4> scaleTime = {Wave1ScaleTime, Wave2ScaleTime, Wave3ScaleTime, Wave4ScaleTime};
    std::array<float*, 4> speed = {&Wave1Speed, &Wave2Speed, &Wave3Speed, &Wave4Speed};
    std::array<float*, 4> move = {&Wave1MoveSpeed, &Wave2MoveSpeed, &Wave3MoveSpeed, &Wave4MoveSpeed};
    std::array<bool*, 3> done = {&_1Done, &_2Done, &_3Done};
    const bool decides = IsMasterClient() || !Net(world()).InRoom();

    // Transitions, wave 3 first: on the frame after the circle reached a wave's scale the
    // marker takes the next scale; on the one after, the master draws the next centre.
    for (int n = 2; n >= 0; --n) {
        if (*done[static_cast<std::size_t>(n)]) continue;
        const auto i = static_cast<std::size_t>(n);
        if (SinceLoadSceneTimer >= static_cast<float>(times[i]) && std::abs(ct.localScale().x - kWaveScale[i]) < kAtScale)
            st.SetLocalScale(glm::vec3(kWaveScale[i + 1]));
        if (DuQuanWave != n + 2) continue;
        if (decides) {
            if (circle) st.SetPosition(circle->RandomPos(kCentreRange[i + 1][0], kCentreRange[i + 1][1]));
            *speed[i + 1] = (ct.localScale().x - st.localScale().x) / scaleTime[i + 1];
            *move[i + 1] = glm::distance(ct.position(), st.position()) / scaleTime[i + 1];
            RPCSender::CallRPC<&OnlineControlSyem::SetSpeed>(View(), *this, RpcTargets::Others, Wave2Speed,
                                                             Wave2MoveSpeed, Wave3Speed, Wave3MoveSpeed, Wave4Speed,
                                                             Wave4MoveSpeed);
            RPCSender::CallRPC<&OnlineControlSyem::SetSafeAreaPos>(View(), *this, RpcTargets::Others, st.position(),
                                                                   ct.position(), ct.localScale());
            world().Log("match").info("wave {} heads for ({:.0f}, {:.0f})", n + 2, st.position().x, st.position().z);
        }
        *done[i] = true;
        SinceLoadSceneTimer = 0;
    }

    for (std::size_t i = 0; i < 4; ++i)
        if (std::abs(ct.localScale().x - kWaveScale[i]) < kReachedScale) DuQuanWave = static_cast<std::int32_t>(i) + 2;

    auto shrinking = [&](std::size_t i) {
        return SinceLoadSceneTimer >= static_cast<float>(times[i]) && aliveCount <= static_cast<float>(alive[i]) &&
               ct.localScale().x > kWaveScale[i];
    };
    for (std::size_t i = 0; i < 4; ++i) {
        if (!shrinking(i)) continue;
        if (circle) circle->damage = 1;
        if (i == 0 && circle) paraDistance = circle->duQuanRadius();
        ct.SetPosition(cf::MoveTowards(ct.position(), st.position(), *move[i] * dt));
        if (i == 0) safe->ShowMarker();
        else if (circle) paraDistance = circle->duQuanRadius();
        // A step that would pass the wave's scale stops at it, so the wave is reached whatever
        // the frame time.
        const float next = std::max(ct.localScale().x - *speed[i] * dt, kWaveScale[i]);
        ct.SetLocalScale(glm::vec3(next));
    }

    bool any = false;
    for (std::size_t i = 0; i < 4; ++i) any = any || shrinking(i);
    auto* source = poisonAudio_.get();
    if (!any) {
        SinceLoadSceneTimer += dt;
        poisonState = false;
        if (poisonAlarm && poisonAlarm->activeSelf()) {
            if (source) source->SetVolume(1);
            poisonAlarm->Hide();
        }
        poisonTextOn = false;
    } else if (!poisonTextOn) {
        poisonState = true;
        if (poisonAlarm && !poisonAlarm->activeSelf()) {
            poisonAlarm->Show();
            if (source) source->SetVolume(source->GetVolume() - 0.01f);
        }
        if (auto* hud = MatchHudPanel::Instance()) hud->SetPoisonTextOn();
        poisonTextOn = true;
        world().Log("match").info("the poison circle shrinks (wave {}), {} alive", DuQuanWave, aliveCount);
    }
    if (poisonAlarm && poisonAlarm->activeSelf() && source)
        source->SetVolume(source->GetVolume() - SoundSpeed * dt);
}

}  // namespace game
