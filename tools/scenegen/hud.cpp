// The match screen of the waiting and match scenes: every element the match screen's panel
// holds, bound to its field by name.
#include <string>

#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/interface.h"

namespace cf::scenegen {

namespace {

// Builds the in-match HUD as one tree of scene nodes and returns its canvas. MatchHud assembles
// the panels from local helpers, moves them under the canvas in drawing order, and finally
// attaches a MatchHudPanel component whose fields point back into the tree by path. A HudBuilder
// shared by the whole build gives out button positions, so the order of its calls decides the
// layout. Paths are plain strings, so an element's name, its nesting and the field that refers to
// it have to change together.
constexpr std::string_view kRoot = "HUDCanvas";
// The minimap's picture: the map camera draws into it, the HUD's raw image shows it.
constexpr std::string_view kMiniMapTexture = "MiniMap";
// The crosshair bars rest this far from its centre.
constexpr double kBarRest = 20;

// Sets the UI layer on the node itself; the other element helpers start from here, so each element
// gets the layer without relying on its parent.
Node Ui(std::string name) {
    Node n(std::move(name));
    n.Layer(std::string(kLayerUi));
    return n;
}

// Marks an element as hidden at the start. It takes the node by value and moves it out again, so a
// named node has to be passed with std::move to avoid a copy.
Node Off(Node n) { return std::move(n.Hidden()); }

// Looks the table up under the panel's name, so "Weapons" is found as "MatchHudPanel.Weapons". A
// table that is absent gives an empty array, not null, so the field is a list either way. Sprites
// keep the order of the table.
Json SpriteList(const HudContent& content, const std::string& table) {
    auto it = content.spriteTables.find("MatchHudPanel." + table);
    Json list = Json::array();
    if (it != content.spriteTables.end())
        for (const auto& s : it->second) list.push_back(s);
    return list;
}

// Element kinds. Only buttons, the touch pad and the settings controls catch touches, each
// button in a cell of its own on a grid about the screen's centre; pictures and texts let
// touches through, so none of them covers a button.
class HudBuilder {
public:

    // Base of everything that takes a grid cell. Its Image leaves raycastTarget unset, where Img,
    // Filled and Txt turn it off. Each call uses up a cell, even if the element is hidden later,
    // so inserting a call shifts all elements made after it. None of the containers that hold
    // buttons in MatchHud is given a position, which keeps the cells on one common grid.
    Node Touchable(std::string name) {
        constexpr int kColumns = 8;
        constexpr double kPitch = 90, kSize = 80;
        // Columns are centred about x = 0: column 0 gives (0 - 3.5) * 90 = -315 and column 7 gives
        // 315. The division by 2.0 keeps the half column that an integer division would drop.
        const double x = (cell_ % kColumns - (kColumns - 1) / 2.0) * kPitch;
        // Integer division picks the row, and row 2 lies at y = 0. Cell 5 is in row 0, at (135,
        // -180); cell 27 is column 3 of row 3, at (-45, 90). Cells are 80 wide at a pitch of 90,
        // which leaves a gap of 10 between neighbours.
        const double y = (cell_ / kColumns - 2) * kPitch;
        ++cell_;
        Node n = Ui(std::move(name));
        n.With(Component("RectTransform", {{"anchoredPosition", Json::array({x, y})}, {"sizeDelta", Json::array({kSize, kSize})}}));
        n.With(Component("Image"));
        return n;
    }
    static Node Img(std::string name) { return std::move(Ui(std::move(name)).With(Component("Image", {{"raycastTarget", false}}))); }
    // A picture set up for a circular sweep, used for the cool-downs and the auto-fire timer. No
    // fill amount is set here.
    static Node Filled(std::string name) {
        return std::move(Ui(std::move(name))
                             .With(Component("Image", {{"raycastTarget", false}, {"imageType", "Filled"}, {"fillMethod", "Radial360"}})));
    }
    static Node Txt(std::string name) { return std::move(Ui(std::move(name)).With(Component("Text", {{"raycastTarget", false}}))); }
    // A text looked up by key; an empty key: filled at run time through its lookups.
    static Node Label(std::string name, std::string key) {
        // With an empty key the Localization component is still attached, only without a Key
        // entry, so code that looks for the component finds it on these labels too.
        Node n = Txt(std::move(name));
        n.With(Component("Localization", key.empty() ? Json::object() : Json{{"Key", key}}));
        return n;
    }
    // Carries no onClick of its own; a caller that wants a call from the scene data has to supply
    // it.
    Node Btn(std::string name) { return std::move(Touchable(std::move(name)).With(Component("Button"))); }
    // An on-screen button of the joystick kit, read by name.
    Node Pad(std::string name, const std::string& button) {
        // The button name is what input code reads, and it can differ from the element name:
        // "JumpBtn" reports as "Jump". There is no Button component here; PadButton adds one.
        return std::move(Touchable(std::move(name)).With(Component("OnScreenButton", {{"buttonName", button}})));
    }
    // A kit button that the panel also holds as a button (shown and hidden by it).
    Node PadButton(std::string name, const std::string& button) { return std::move(Pad(std::move(name), button).With(Component("Button"))); }
private:
    // Next free cell. It belongs to the builder, so a second HudBuilder in the same screen would
    // start again at cell 0 and put its buttons on top of the first one's.
    int cell_ = 0;
};

// Turns a path below the canvas into a full one: "Status/ArHp" becomes "HUDCanvas/Status/ArHp".
// Every container on the way has to be named.
std::string At(std::string_view path) { return std::string(kRoot) + "/" + std::string(path); }

}  // namespace

// Serves four cases from one layout. `online` picks the controller that is called, its jump method
// and the name of the ad button; `match` decides whether the result buttons call anything. The
// same elements are made in the same order in all four, so cells do not move between scenes.
Node MatchHud(bool online, bool match, const HudContent& content) {
    HudBuilder b;
    // Makes a call list with a single entry aimed at the panel on the canvas itself. The component
    // is named as well as the method, unlike in controllerCall below.
    auto panelCall = [](std::string_view method) {
        return Json::array({Json{{"target", Ref(std::string(kRoot))}, {"component", "MatchHudPanel"}, {"method", method}}});
    };
    Node canvas = Ui(std::string(kRoot));
    canvas.With(Component("Canvas"));

    // The camera's touch pad: the right half of the screen, under every button.
    Node pad = Ui("TouchPad");
    // The anchors span x from 0.5 to 1 and the full height; with a size delta of zero the
    // rectangle is exactly that half at any resolution.
    pad.With(Component("RectTransform", {{"anchorMin", Json::array({0.5, 0})}, {"anchorMax", Json::array({1, 1})},
                                         {"sizeDelta", Json::array({0, 0})}}));
    // Almost transparent, yet still an Image with raycastTarget left on, so the area can take
    // touches without being seen.
    pad.With(Component("Image", {{"color", Json::array({1, 1, 1, 0.01})}}));
    pad.With(Component("TouchPad", {{"horizontalAxis", "TouchHorizontal"}, {"verticalAxis", "TouchVertical"}}));
    // Added before everything else, so later elements are drawn above it and get the touch first
    // where they overlap.
    canvas.Add(std::move(pad));

    // The on-foot controls come up when the local player stands in the world. The fire
    // button is the parent of its cool-down image.
    Node stick = Ui("Joystick");
    stick.With(Component("OnScreenStick", {{"horizontalAxis", "Horizontal"}, {"verticalAxis", "Vertical"}}));
    // Uses two-digit numbers, so k = 1 gives WeaponGroup01 holding Weapon01, which the weapon01
    // field spells out in its path. The pad reports under the same name as its element.
    auto weaponGroup = [&](int k) {
        return Ui(Numbered("WeaponGroup", k, 2)).Add(b.Pad(Numbered("Weapon", k, 2), Numbered("Weapon", k, 2)));
    };
    // Takes cell 0, and the sensitivity slider cell 1, because both are built before the chain
    // that fills the on-foot panel.
    Node autoFire = b.Touchable("AutoFire");
    autoFire.With(Component("Toggle", {{"isOn", false}, {"onValueChanged", panelCall("ZidongFireIt")}}));
    autoFire.Add(HudBuilder::Img("ToggleOff"));
    Node sensitivity = b.Touchable("LinMin");
    sensitivity.With(Component("Slider", {{"minValue", 0.5}, {"maxValue", 3.0}, {"value", 1.5},
                                          {"onValueChanged", panelCall("OnSensitivityChanged")}}));
    Node onFoot = Off(Ui("PlayerPanel"));
    // The chained calls run from left to right, so JumpBtn takes cell 2 and Weapon03 ends at cell
    // 14. The fire, medical and agentia cool-down pictures start hidden, while the summon one
    // starts shown.
    onFoot.Add(std::move(stick))
        .Add(b.Pad("JumpBtn", "Jump"))
        .Add(b.Pad("FastBtn", "Fast"))
        .Add(b.Pad("LookAroundBtn", "LookAround"))
        .Add(b.Pad("FireBtn", "Fire").Add(Off(HudBuilder::Filled("FireColdIma"))))
        .Add(b.Pad("AimBtn", "Aim"))
        .Add(b.Btn("CrouchBtn"))
        .Add(b.Btn("CrawlBtn"))
        .Add(b.Btn("AutoMovesBtn"))
        .Add(b.Pad("SummonBtn", "Summon").Add(HudBuilder::Filled("SummonClodDown")))
        .Add(b.Btn("ReloadBtn"))
        .Add(weaponGroup(1))
        .Add(weaponGroup(2))
        .Add(weaponGroup(3))
        .Add(Ui("MedicalGroup").Add(Off(HudBuilder::Filled("MedicalColdIma"))).Add(HudBuilder::Txt("MedicalCount")))
        .Add(Ui("AgentiaGroup").Add(Off(HudBuilder::Filled("AgentiaColdIma"))).Add(HudBuilder::Txt("AgentiaCount")))
        .Add(Ui("Bullets").Add(HudBuilder::Txt("BulletCount01")).Add(HudBuilder::Txt("BulletCount02")))
        .Add(std::move(autoFire))
        .Add(std::move(sensitivity));

    // The crosshair: four bars about a centre that never moves.
    Node aim = Off(Ui("Aim"));
    // Offsets are relative to Aim, with y pointing up: Up rests at (0, 20) and Left at (-20, 0).
    // Mid gets no offset and stays at the centre.
    aim.Add(HudBuilder::Img("Up").At(Vec3(0, kBarRest, 0)))
        .Add(HudBuilder::Img("Down").At(Vec3(0, -kBarRest, 0)))
        .Add(HudBuilder::Img("Left").At(Vec3(-kBarRest, 0, 0)))
        .Add(HudBuilder::Img("Right").At(Vec3(kBarRest, 0, 0)))
        .Add(HudBuilder::Img("Mid"));

    Node drive = Off(Ui("DrivePanel"));
    Node carHp = Ui("CarHP");
    carHp.With(Component("Slider", {{"value", 1.0}}));
    // TankFireBtn is a PadButton because it is read by name as input and also bound to the panel's
    // tankFireButton field.
    drive.Add(b.Pad("EndDriveBtn", "EndDrive"))
        .Add(b.PadButton("TankFireBtn", "TankFire").Add(Off(HudBuilder::Filled("TankFireColdIma"))))
        .Add(std::move(carHp))
        .Add(Off(HudBuilder::Label("Dangerous", "VehicleDanger")));

    Node top = Ui("TopBar");
    // Captions are localized labels and values are plain texts. The waitTime field is bound to the
    // caption, and waitTimeCount to the number beside it.
    top.Add(HudBuilder::Label("AliveLabel", "Alive"))
        .Add(HudBuilder::Txt("AliveText"))
        .Add(HudBuilder::Label("KillLabel", "Kills"))
        .Add(HudBuilder::Txt("KillText"))
        .Add(HudBuilder::Label("WaitCaption", "WaitCaption"))
        .Add(HudBuilder::Txt("WaitTimeText"));

    Node hp = Ui("PlayerHpSlider");
    hp.With(Component("Slider", {{"value", 1.0}}));
    Node status = Ui("Status");
    status.Add(std::move(hp));
    // Each of the four kinds has a normal picture and a "None" counterpart. All eight start shown,
    // and each is bound to a panel field of the same name.
    for (const char* s : {"ArImg", "HlImg", "MeImg", "AgImg", "NoneArImg", "NoneHlImg", "NoneMeImg", "NoneAgImg"}) status.Add(HudBuilder::Img(s));
    for (int i = 0; i < 3; ++i) status.Add(HudBuilder::Img(Numbered("SelectImg", i, 1)));
    status.Add(HudBuilder::Txt("ArHp")).Add(HudBuilder::Txt("HlHp"));

    // The kill feed's frame stays active; the feed draws and hides its picture.
    Node feed = Ui("KillReportFrame");
    // Only the Image component is switched off. Hiding the whole node would take the KillReport
    // label below it out of view as well.
    feed.With(Component("Image", {{"raycastTarget", false}, {"enabled", false}}));
    feed.Add(HudBuilder::Label("KillReport", ""));

    // The pick list: row 0's third ancestor is the list panel; each row has its pick button.
    Node rows = Ui("ItemList");
    // Rows count from 0, and the pick button of row r reports as "Pick0" to "Pick2". These buttons
    // take cells 17 to 19.
    for (int r = 0; r < 3; ++r)
        rows.Add(HudBuilder::Img(Numbered("Row", r, 1))
                     .Add(HudBuilder::Img("Icon"))
                     .Add(HudBuilder::Label("Name", ""))
                     .Add(HudBuilder::Txt("Detail"))
                     .Add(b.Pad(Numbered("Pick", r, 1), Numbered("Pick", r, 1))));
    // Counting up from Row0 gives ItemList, PickRect, PickListPanel. Another container between
    // them would make the third ancestor a different node.
    Node pickRect = Ui("PickRect");
    pickRect.With(Component("RectTransform")).Add(std::move(rows));
    Node pickList = Off(Ui("PickListPanel"));
    pickList.Add(std::move(pickRect));

    // Shot-direction arrow templates under a container the minimap turns; shown copies go
    // beside the container.
    Node soundDirs = Ui("SoundDirs");
    // The index stored in each template equals its place in the panel's SoundDir list, so the two
    // have to keep the same order.
    for (int i = 0; i < 4; ++i)
        soundDirs.Add(Off(HudBuilder::Img(Numbered("SoundDir", i, 1)).With(Component("SoundDirHide", {{"dir", i}}))));
    Node miniMap = Ui("MiniMap");
    // MatchCameras names the same texture as its map camera's target, through a constant of its
    // own in interface.cpp. Changing the name in one place only would leave this image without the
    // camera's picture.
    miniMap.With(Component("RawImage", {{"texture", kMiniMapTexture}, {"raycastTarget", false}}));
    miniMap.Add(std::move(soundDirs));

    Node hurt = Ui("HurtArrows");
    // Each arrow is hidden singly and the container stays shown, so one direction can be switched
    // on without the others.
    for (const char* s : {"LeftHurt", "RightHurt", "UpHurt", "DownHurt"}) hurt.Add(Off(HudBuilder::Img(s)));

    Node pause = Off(Ui("PausePanel"));
    pause.Add(HudBuilder::Label("PauseTitle", "Paused"))
        .Add(std::move(b.Btn("ContinueButton").With(Component("Button", {{"onClick", panelCall("SetPausePanelOff")}}))));

    // The result panel's buttons call the match controller of the scene: bank and leave,
    // bank and play again, and the reward video.
    const std::string controller(online ? kOnlineControllerName : kOfflineControllerName);
    // Gives the whole property object for a Button, not just the call list, and names no
    // component. It holds `controller` by reference, which is fine as it is used only inside this
    // function.
    auto controllerCall = [&](std::string_view method) {
        return Json{{"onClick", Json::array({Json{{"target", Ref(controller)}, {"method", method}}})}};
    };
    // Outside a match the button still exists and still takes its cell, but has no call, so the
    // panel's paths and the layout stay the same.
    auto endButton = [&](const char* name, std::string_view method) {
        Node button = b.Touchable(name);
        button.With(match ? Component("Button", controllerCall(method)) : Component("Button"));
        return button;
    };
    // Names the element and ends its path in the field table, so both follow `online` together.
    // The field's key is chosen by the same test.
    const char* const endAds = online ? "OnlineEndAdsBtom" : "OfflineEndAdsBtom";
    Node death = Off(Ui("DeathPanel"));
    death.Add(HudBuilder::Label("EndTips", ""))
        .Add(HudBuilder::Txt("Diamond"))
        .Add(endButton(endAds, "DoubleRewardVideoButton"))
        .Add(endButton("PlayAgainButton", "ClaimRewardAndReplay"))
        .Add(endButton("BackButton", "ClaimRewardAndExit"))
        .Add(b.Btn("VideoButton"));
    // The eight result texts.
    for (const char* s : {"PlayerNameText", "DaPaiMing", "XiaoPaiMing", "PaiMingDeFen", "JiShaShu", "JiShaDeFen", "ZongDeFen", "JiangLi"})
        death.Add(HudBuilder::Txt(s));

    // The order of these calls is the drawing order, and DriveBtn and PickButton take cells 25 and
    // 26 along the way. Both sit directly on the canvas, so they can be shown while DrivePanel and
    // PickListPanel are hidden. The named panels are moved from here and must not be used
    // afterwards.
    canvas.Add(std::move(onFoot))
        .Add(std::move(aim))
        .Add(Off(Ui("AimPanel").Add(HudBuilder::Img("AimImage"))))
        .Add(Off(Ui("TankAim")))
        .Add(Off(b.PadButton("DriveBtn", "Drive")))
        .Add(std::move(drive))
        .Add(Off(HudBuilder::Img("InPosion")))
        .Add(Off(HudBuilder::Label("PoisonText", "PoisonNotice")))
        .Add(std::move(top))
        .Add(std::move(status))
        .Add(std::move(feed))
        .Add(Off(HudBuilder::Img("ParadropFrame").Add(Off(HudBuilder::Label("ParadropText", "ParadropNotice")))))
        .Add(Off(HudBuilder::Img("BombFrame").Add(Off(HudBuilder::Label("BombText", "BombNotice")))))
        .Add(std::move(pickList))
        .Add(Off(b.Btn("PickButton")))
        .Add(Ui("AimPointIcons").Add(HudBuilder::Img("AimPointIcon0")).Add(HudBuilder::Img("AimPointIcon1")))
        .Add(std::move(miniMap))
        .Add(Off(Ui("BigMap")))
        .Add(Off(Ui("OverRange").Add(HudBuilder::Label("OverRangeText", "OverRange"))))
        .Add(std::move(hurt))
        .Add(Off(HudBuilder::Txt("HitDamage")))
        .Add(Off(HudBuilder::Img("HeadShot")))
        .Add(Off(HudBuilder::Img("LookAround")))
        .Add(std::move(Ui("AutoFireTimer")
                           .With(Component("AutoFireTimer", {{"TimerImg", Ref(At("AutoFireTimer/TimerImg"))}}))
                           .Add(HudBuilder::Filled("TimerImg"))))
        .Add(std::move(pause))
        .Add(std::move(death))
        .Add(Off(Ui("SpectatingPanel").Add(HudBuilder::Label("SpectatingText", "Spectating"))));

    // The jump button calls the controller's jump. It is the last element so that nothing is
    // drawn over it. Offline it comes up when the plane is over land; the online match scene
    // has it up from the start.
    const Json jump = {{"target", Ref(std::string(online ? kOnlineControllerName : kOfflineControllerName))},
                       {"method", online ? "JumpFromPlane" : "StopMenu"}};
    Node leave = b.Touchable("LeaveButton");
    leave.With(Component("Button", {{"onClick", Json::array({jump})}}));
    // Visible from the start only when both flags are set; both waiting scenes and the offline
    // match start with it hidden.
    canvas.Add(match && online ? std::move(leave) : Off(std::move(leave)));

    // Keeps the order of the paths, so an element's place in the call is its index in the panel's
    // list.
    auto refs = [](std::initializer_list<std::string_view> paths) {
        Json list = Json::array();
        for (auto p : paths) list.push_back(Ref(At(p)));
        return list;
    };
    // Keys are the panel's own field names, with their mixed capitals, and have to match exactly.
    // Most values are paths; the rest are sprite lists and two colour strings. As a path holds no
    // pointer, moving the nodes into the canvas above does not affect it.
    Json fields = {
        {"leaveButton", Ref(At("LeaveButton"))},
        {"driveButton", Ref(At("DriveBtn"))},
        {online ? "OnlineEndAdsBtom" : "OfflineEndAdsBtom", Ref(At(std::string("DeathPanel/") + endAds))},
        {"playerPanel", Ref(At("PlayerPanel"))},
        {"drivePanel", Ref(At("DrivePanel"))},
        {"aim", Ref(At("Aim"))},
        {"lookAround", Ref(At("LookAround"))},
        {"deathPanel", Ref(At("DeathPanel"))},
        {"SpectatingPanel", Ref(At("SpectatingPanel"))},
        {"aimPanel", Ref(At("AimPanel"))},
        {"miniMap", Ref(At("MiniMap"))},
        {"bigMap", Ref(At("BigMap"))},
        {"tankAim", Ref(At("TankAim"))},
        {"overRange", Ref(At("OverRange"))},
        {"overRangeText", Ref(At("OverRange/OverRangeText"))},
        {"tankFireButton", Ref(At("DrivePanel/TankFireBtn"))},
        {"pickButton", Ref(At("PickButton"))},
        {"playerHpSlider", Ref(At("Status/PlayerHpSlider"))},
        {"bulletCount01", Ref(At("PlayerPanel/Bullets/BulletCount01"))},
        {"bulletCount02", Ref(At("PlayerPanel/Bullets/BulletCount02"))},
        {"waitTime", Ref(At("TopBar/WaitCaption"))},
        {"waitTimeCount", Ref(At("TopBar/WaitTimeText"))},
        {"headShot", Ref(At("HeadShot"))},
        {"arHp", Ref(At("Status/ArHp"))},
        {"hlHp", Ref(At("Status/HlHp"))},
        {"medical", Ref(At("PlayerPanel/MedicalGroup/MedicalCount"))},
        {"agentia", Ref(At("PlayerPanel/AgentiaGroup/AgentiaCount"))},
        {"killText", Ref(At("TopBar/KillText"))},
        {"aliveText", Ref(At("TopBar/AliveText"))},
        {"playerNameText", Ref(At("DeathPanel/PlayerNameText"))},
        {"hitDamage", Ref(At("HitDamage"))},
        {"medicalColdIma", Ref(At("PlayerPanel/MedicalGroup/MedicalColdIma"))},
        {"agentiaColdIma", Ref(At("PlayerPanel/AgentiaGroup/AgentiaColdIma"))},
        {"tankFireColdIma", Ref(At("DrivePanel/TankFireBtn/TankFireColdIma"))},
        {"fireColdIma", Ref(At("PlayerPanel/FireBtn/FireColdIma"))},
        {"killReport", Ref(At("KillReportFrame/KillReport"))},
        {"leftHurt", Ref(At("HurtArrows/LeftHurt"))},
        {"rightHurt", Ref(At("HurtArrows/RightHurt"))},
        {"upHurt", Ref(At("HurtArrows/UpHurt"))},
        {"downHurt", Ref(At("HurtArrows/DownHurt"))},
        {"weapon01", Ref(At("PlayerPanel/WeaponGroup01/Weapon01"))},
        {"weapon02", Ref(At("PlayerPanel/WeaponGroup02/Weapon02"))},
        {"weapon03", Ref(At("PlayerPanel/WeaponGroup03/Weapon03"))},
        {"Weapons", SpriteList(content, "Weapons")},
        {"pausePanel", Ref(At("PausePanel"))},
        {"dapaiming", Ref(At("DeathPanel/DaPaiMing"))},
        {"xiaopaiming", Ref(At("DeathPanel/XiaoPaiMing"))},
        {"paimingdefen", Ref(At("DeathPanel/PaiMingDeFen"))},
        {"jishashu", Ref(At("DeathPanel/JiShaShu"))},
        {"jishadefen", Ref(At("DeathPanel/JiShaDeFen"))},
        {"zongdefen", Ref(At("DeathPanel/ZongDeFen"))},
        {"jiangli", Ref(At("DeathPanel/JiangLi"))},
        {"Diamond", Ref(At("DeathPanel/Diamond"))},
        {"carHP", Ref(At("DrivePanel/CarHP"))},
        {"dangerous", Ref(At("DrivePanel/Dangerous"))},
        {"inPosion", Ref(At("InPosion"))},
        {"up", Ref(At("Aim/Up"))},
        {"down", Ref(At("Aim/Down"))},
        {"left", Ref(At("Aim/Left"))},
        {"right", Ref(At("Aim/Right"))},
        {"mid", Ref(At("Aim/Mid"))},
        {"autoFire", Ref(At("PlayerPanel/AutoFire"))},
        {"aimEnemy", "#FF3030"},
        {"notAimEnemy", "#FFFFFF"},
        {"linMin", Ref(At("PlayerPanel/LinMin"))},
        {"poisonText", Ref(At("PoisonText"))},
        {"paradropText", Ref(At("ParadropFrame/ParadropText"))},
        {"bombText", Ref(At("BombFrame/BombText"))},
        {"EndTips", Ref(At("DeathPanel/EndTips"))},
        {"itemList", refs({"PickListPanel/PickRect/ItemList/Row0", "PickListPanel/PickRect/ItemList/Row1",
                           "PickListPanel/PickRect/ItemList/Row2"})},
        {"ToggleOff", Ref(At("PlayerPanel/AutoFire/ToggleOff"))},
        {"ArImg", Ref(At("Status/ArImg"))},
        {"HlImg", Ref(At("Status/HlImg"))},
        {"MeImg", Ref(At("Status/MeImg"))},
        {"AgImg", Ref(At("Status/AgImg"))},
        {"NoneArImg", Ref(At("Status/NoneArImg"))},
        {"NoneHlImg", Ref(At("Status/NoneHlImg"))},
        {"NoneMeImg", Ref(At("Status/NoneMeImg"))},
        {"NoneAgImg", Ref(At("Status/NoneAgImg"))},
        {"aimPointImg", SpriteList(content, "aimPointImg")},
        {"AimImage", Ref(At("AimPanel/AimImage"))},
        {"aimPointIcon", refs({"AimPointIcons/AimPointIcon0", "AimPointIcons/AimPointIcon1"})},
        {"SummonClodDown", Ref(At("PlayerPanel/SummonBtn/SummonClodDown"))},
        {"SoundDir", refs({"MiniMap/SoundDirs/SoundDir0", "MiniMap/SoundDirs/SoundDir1", "MiniMap/SoundDirs/SoundDir2",
                           "MiniMap/SoundDirs/SoundDir3"})},
        {"FireBtn", Ref(At("PlayerPanel/FireBtn"))},
        {"CrouchBtn", Ref(At("PlayerPanel/CrouchBtn"))},
        {"CrawlBtn", Ref(At("PlayerPanel/CrawlBtn"))},
        {"AutoMovesBtn", Ref(At("PlayerPanel/AutoMovesBtn"))},
        {"AimBtn", Ref(At("PlayerPanel/AimBtn"))},
        {"PickRect", Ref(At("PickListPanel/PickRect"))},
        {"PickBg", SpriteList(content, "PickBg")},
        {"SelectImg", refs({"Status/SelectImg0", "Status/SelectImg1", "Status/SelectImg2"})},
    };
    canvas.With(Component("MatchHudPanel", std::move(fields)));
    return canvas;
}

}  // namespace cf::scenegen
