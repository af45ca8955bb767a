// The offline match's timed events, all local: paratroopers dropped from the plane,
// airstrikes and supply drops around the circle's only centre, the fake kill feed that
// stands for the participants who are not simulated, and the win.
#include "engine/settings/setting_key.h"
#include "game/core/localization.h"
#include "game/core/name_library_system.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/match/supply_crate.h"

namespace game {

namespace {
constexpr float kBatchInterval = 4;
constexpr int kDropsPerBatch = 5;
// Seconds on bombTimer, which CircleStep advances. The announcement comes after 230 and the first
// shell after 240, so players get about ten seconds of warning.
constexpr float kAnnounceAfter = 230;
constexpr float kShellAfter = 240;
// The test is strict: with 10 alive a strike can be announced, with 9 it cannot.
constexpr float kFewestForAirstrike = 9;
// Applied to x and z separately, so shells land in a square around the point, and a corner hit is
// about 283 units away.
constexpr int kShellSpread = 200;
constexpr float kSupplyDropInterval = 180;
const glm::vec3 kCrateDropHeight{0, 200, 0};
constexpr float kFewestForFakeFeed = 9;
constexpr float kWinPanelDelay = 2;
inline constexpr cf::SettingKey<std::int32_t> kHelmet{"Helmet", -1};
inline constexpr cf::SettingKey<std::int32_t> kBuyHelmet{"BuyHelmet", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyArmour{"BuyArmour", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyMedical{"BuyMedical", 0};
}  // namespace

// ---------------------------------------------------------------- paratroopers

void OfflineMatchController::ParatrooperTimer() {
    DropParatroopers(canLeave, downTimer, kBatchInterval, kDropsPerBatch);
}

// One paratrooper per coroutine. The random wait spreads the drops out, and everything that can
// vanish during the wait, the exit point above all, is tested after it.
cf::Step OfflineMatchController::ParatrooperDrop() {
    co_await cf::Wait(static_cast<float>(world().random().Range(1, 4)));
    // The index moves on before the checks, so a drop that creates nothing still uses up its
    // landing point and the next one takes the following entry.
    ++downPosIndex;
    // Once the plane has gone its exit point has too, and the drops create nothing.
    if (!playerPos || downPosIndex >= static_cast<std::int32_t>(downMovePos.size()) || downPlayerPrefabs.empty())
        co_return;
    const auto c = static_cast<int>(world().random().PickIndex(downPlayerPrefabs.size()));
    const cf::TemplateRef& body = downPlayerPrefabs[static_cast<std::size_t>(c)];
    const cf::Ref<cf::GameObject>& land = downMovePos[static_cast<std::size_t>(downPosIndex)];
    if (body.empty() || !land) co_return;
    cf::GameObject& falling = world().Instantiate(body.path, playerPos->transform().position(), glm::quat(1, 0, 0, 0));
    // The body's index goes along with the falling figure and its landing point, so the receiver
    // can tell which template was drawn.
    if (auto* links = world().FindService<MatchLinks>(); links && links->dropOffline)
        links->dropOffline(falling, *land, c);
}

// ---------------------------------------------------------------- airstrikes

glm::vec3 OfflineMatchController::StartCentre() const {
    // A negative index turns into a huge unsigned value and fails the bounds test, so -1 gives the
    // world origin, just as an empty list or a missing centre does.
    const auto i = static_cast<std::size_t>(randomDuQuan);
    return i < duQuanPos.size() && duQuanPos[i] ? duQuanPos[i]->transform().position() : glm::vec3(0);
}

void OfflineMatchController::AirstrikeStep() {
    if (!canBomb) return;
    auto* hud = MatchHudPanel::Instance();
    if (!bombPos.empty() && bombTimer > kAnnounceAfter && !bombReady && aliveCount > kFewestForAirstrike) {
        // The candidates are narrowed with paraDistance, which CircleStep refreshes while the
        // circle shrinks, so the range follows the circle's size at that time.
        KeepInRange(bombPos, useBombPos, StartCentre(), paraDistance);
        // With no point in range bombReady stays false, and the search runs again on the next
        // frame.
        if (!useBombPos.empty()) {
            bombIndex = static_cast<std::int32_t>(world().random().PickIndex(useBombPos.size()));
            const glm::vec3 at = useBombPos[static_cast<std::size_t>(bombIndex)]->transform().position();
            if (hud) hud->SetBombTextOn();
            if (bombCanvas) {
                bombCanvas->transform().SetPosition(at);
                bombCanvas->Show();
            }
            // Blocks a second announcement until BombClear. Without it a new point would be drawn
            // on each frame and the marker would jump about.
            bombReady = true;
            world().Log("match").info("airstrike announced at ({:.0f}, {:.0f})", at.x, at.z);
        }
    }
    // Offline the shelling runs with no point left too: its empty ticks still end the strike.
    if (bombTimer <= kShellAfter) return;
    // Drawn on each frame, but only the value of the frame that gets past the time test below
    // counts: at 250 seconds with a draw of 0.8 the next tick comes after 250.8.
    bombCreatTime = world().random().Range(0.5f, 1.5f);
    const auto now = static_cast<float>(world().time().time);
    if (now <= bombTime) return;
    bombTime = now + bombCreatTime;
    const auto i = static_cast<std::size_t>(bombIndex);
    // bombIndex may be left from an earlier strike. BombClear empties useBombPos, so the bounds
    // test rejects the old index until a new point is announced.
    if (aliveCount > kFewestForAirstrike && i < useBombPos.size() && useBombPos[i] && !bombPre.empty()) {
        const glm::vec3 offset(static_cast<float>(world().random().Range(-kShellSpread, kShellSpread + 1)), 0,
                               static_cast<float>(world().random().Range(-kShellSpread, kShellSpread + 1)));
        world().Instantiate(bombPre.path, useBombPos[i]->transform().position() + offset, glm::quat(1, 0, 0, 0));
    }
    // Ticks are counted, not shells, so a tick that creates nothing counts too. With a bombCount
    // of 3 the third tick ends the strike.
    if (++bombCreatCount >= bombCount) BombClear();
}

void OfflineMatchController::BombClear() {
    if (bombCanvas) bombCanvas->Hide();
    // Only the working list is emptied. bombPos keeps its points, so a later strike may fall on
    // the same place again.
    useBombPos.clear();
    // The wait for the next announcement starts here, at the end of the shelling, so strikes are
    // more than 230 seconds apart.
    bombTimer = 0;
    bombCreatCount = 0;
    bombReady = false;
}

// ---------------------------------------------------------------- supply drops

void OfflineMatchController::SupplyDropStep() {
    // gameTimer is set back to 0 at the end of this method, so it measures the time since the last
    // drop and not the length of the match.
    if (gameTimer <= kSupplyDropInterval) return;
    KeepInRange(paradropPos, useParadropPos, StartCentre(), paraDistance);
    if (!useParadropPos.empty() && !paradropPre.empty()) {
        const cf::Ref<cf::GameObject> point = *world().random().Pick(useParadropPos);
        const glm::vec3 at = point->transform().position();
        cf::GameObject& crate = world().Instantiate(paradropPre.path, at + kCrateDropHeight, glm::quat(1, 0, 0, 0));
        // The crate starts 200 units above the point and gets the point itself as its target.
        if (auto* falling = crate.GetComponent<ParadropOffline>()) falling->moveTo = point;
        if (auto* hud = MatchHudPanel::Instance()) hud->SetParadropTextOn();
        // Each landing point serves once: it leaves the full list, so later drops have fewer
        // places to choose from.
        std::erase(paradropPos, point);
        world().Log("match").info("supply drop at ({:.0f}, {:.0f})", at.x, at.z);
    }
    useParadropPos.clear();
    // Reset even when no point was in range, so a missed drop is not retried on the next frame but
    // after another full interval.
    gameTimer = 0;
}

// ---------------------------------------------------------------- the fake kill feed

void OfflineMatchController::FakeKillFeed() {
    // isReport asks for a new delay. It is drawn once per report and then held, since a fresh draw
    // on each frame would let the shortest delays win.
    if (isReport) {
        temp = static_cast<float>(world().random().Range(10, 30));
        isReport = false;
    }
    // The feed stands for the participants nobody simulates: it stops at the live bots' count.
    if (reportTimer <= temp || aliveCount <= kFewestForFakeFeed || aliveCount <= static_cast<float>(enemyList.size()))
        return;
    if (auto* names = NameLibrarySystem::Instance()) {
        std::string killer = names->GetNameBySystemLanguage();
        std::string victim = names->GetNameBySystemLanguage();
        if (auto* hud = MatchHudPanel::Instance()) hud->SetKillReport(killer, victim, 0);
    }
    // The count falls even without a name library or a HUD. With 15 alive and 10 bots in the list
    // the feed runs down to 10 and then stops, leaving the rest to real kills.
    AliveCount(aliveCount - 1);
    reportTimer = 0;
    isReport = true;
}

// ---------------------------------------------------------------- the win

void OfflineMatchController::WinCheck() {
    // A count that passes 1 in one blow (a shell that ends the last two) still wins.
    if (winStarted_ || aliveCount > 1) return;
    // Without the link, or with the local player dead, winStarted_ stays false and the check is
    // repeated on the next frame.
    auto* links = world().FindService<ParticipantLinks>();
    if (!links || !links->localAlive || !links->localAlive(world())) return;
    // Set before anything else happens, so the win, its settings and its panel run once although
    // the check runs on each frame.
    winStarted_ = true;
    if (aliveCount < 1) AliveCount(1);
    world().Log("match").info("the last one alive: the local player wins");
    auto& s = world().settings();
    // Offline the one-match purchases outlive the match while a shop helmet is worn.
    if (cf::Get(s, kHelmet) == -1) {
        cf::Set(s, kBuyHelmet, 0);
        cf::Set(s, kBuyArmour, 0);
        cf::Set(s, kBuyMedical, 0);
    }
    if (auto* hud = MatchHudPanel::Instance())
        if (hud->EndTips)
            if (auto* text = hud->EndTips->GetComponent<Localization>()) {
                // The text is changed now, two seconds before WinSequence brings up the panel.
                text->Key = "isFirst";
                text->SetText();
            }
    StartStep(WinSequence());
}

cf::Step OfflineMatchController::WinSequence() {
    co_await cf::Wait(kWinPanelDelay);
    // The panel and the links are looked up after the wait, so nothing found before it is held
    // across the delay.
    if (auto* hud = MatchHudPanel::Instance()) hud->SetDeathpanel();
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->endPanel) links->endPanel(world());
}

}  // namespace game
