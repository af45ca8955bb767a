#include "tools/scenegen/interface.h"

#include <string>

#include "tools/scenegen/catalogue.h"

namespace cf::scenegen {

namespace {

// The match camera's view: normal field of view and far clip of the ground view.
constexpr double kFieldOfView = 26.66;
constexpr double kFarClip = 320;
constexpr double kMapOrthoSize = 300;
constexpr double kMapCameraHeight = 500;
constexpr double kCameraDistance = 6;

Node Ui(std::string name) {
    Node n(std::move(name));
    n.Layer(std::string(kLayerUi));
    return n;
}

Node Ui(std::string name, std::initializer_list<Node> children) {
    Node n = Ui(std::move(name));
    for (const auto& c : children) n.Add(c);
    return n;
}

Node Off(Node n) { return std::move(n.Hidden()); }

Node Canvas(std::string name) {
    Node n = Ui(std::move(name));
    n.With(Component("Canvas"));
    return n;
}

// Numbered siblings: "Buy_Btn0", "Buy_Btn1", ...
std::vector<Node> Several(std::string_view prefix, int count) {
    std::vector<Node> out;
    for (int i = 0; i < count; ++i) out.push_back(Ui(Numbered(prefix, i, 1)));
    return out;
}

Node Camera(std::string name, Json camera) {
    Node n(std::move(name));
    n.With(std::move(camera));
    return n;
}

}  // namespace

std::vector<Node> StartUpObjects() {
    std::vector<Node> out;
    // One connection manager for the whole run: a copy in the menu would be made again on
    // every return to it.
    out.push_back(std::move(Node("LinkManager").Kept()));
    // The match-state relay keeps one fixed network identity on every client.
    out.push_back(std::move(Node("GameControlReceiver")
                                .Kept()
                                .With(Component("NetworkView", {{"viewId", kRelayViewId},
                                                                {"observePosition", false},
                                                                {"observeRotation", false}}))
                                .With(Component("GameControlReceiver"))));
    // The account controller's own canvas: its loading cover is shown by match-end claims in
    // the match scenes too; the sign-in objects show only in the menu.
    Node account = Canvas("AccountCanvas");
    account.Kept().Add(Off(Ui("LoginObj"))).Add(Off(Ui("LoginedObj"))).Add(Off(Ui("LoadingObj")));
    out.push_back(std::move(account));
    out.push_back(std::move(Node("PlayerPrefsManager").Kept()));
    out.push_back(Node("ScreenResolutionController"));
    out.push_back(Node("QuitOnEscapeOrBack"));
    return out;
}

// The random-name service reads the four name lists of data/names/.
Node NameLibrary() {
    Node n("NameLibrarySystem");
    n.With(Component("NameLibrarySystem", {{"chinaNameLibrary", "names/ChinaNameLibrary.txt"},
                                           {"englishNameLibrary", "names/EnglishNameLibrary.txt"},
                                           {"koreaNameLibrary", "names/KoreaNameLibrary.txt"},
                                           {"jaPanNameLibrary", "names/JapanNameLibrary.txt"}}));
    return n;
}

std::vector<Node> Services(std::initializer_list<std::string_view> names) {
    std::vector<Node> out;
    for (auto n : names) out.push_back(n == "NameLibrarySystem" ? NameLibrary() : Node(std::string(n)));
    return out;
}

std::vector<Node> MenuObjects() {
    std::vector<Node> out;
    Node camera = Camera("Main Camera", Component("Camera", {{"fieldOfView", 40.0}}));
    camera.Tag("MainCamera").At(Vec3(0, 1.6, -6));
    out.push_back(std::move(camera));

    auto price = [](const char* name, const char* currency) {
        // The first child is the price text.
        return Ui(name, {Ui("Price"), Ui("Own"), Ui("Image"), Ui(currency)});
    };
    Node lobby = Ui("MainPanel", {Ui("Money"), Ui("Crystel"), Ui("NameInput"), Ui("Tip"), Ui("FreeButton", {Ui("Free")}),
                                  Ui("FreeText"), Ui("Parachute"), price("BuyHl", "Crystal"), price("BuyAr", "Gold"),
                                  price("BuyMe", "Gold"), Ui("ConfirmNameButton"), Ui("RewardRoleButton"),
                                  Ui("AccountButton"), Ui("PlayOnlineButton"), Ui("PlaySoloButton"), Ui("WardrobeButton"),
                                  Ui("HeroButton"), Ui("StoreButton")});
    Node store = Off(Ui("CurrencyStoreManager", {Ui("Money"), Ui("Crystel"), Ui("Tips"), Ui("FreeBtn")}));
    for (int i = 1; i <= 4; ++i) store.Add(Ui(Numbered("BuyPack", i, 1)));
    for (int i = 0; i < 4; ++i) store.Add(Ui(Numbered("ExchangeForGold", i, 1)));
    Node wardrobe = Off(Ui("ParachutePanel", {Ui("ParachuteMesh"), Ui("Tabs"), Ui("Texts"), Ui("Background")}));
    for (auto& b : Several("Buy_Btn", 2)) wardrobe.Add(std::move(b));
    for (auto& b : Several("Using_Btn", 2)) wardrobe.Add(std::move(b));
    Node hero = Off(Ui("HeroSkinPanel", {Ui("PropertiesPanel"), Ui("HeroImage"), Ui("HeroText")}));
    for (int i = 6; i <= 11; ++i) hero.Add(Ui(Numbered("ShowHeroButton", i, 2)));
    Node account = Off(Ui("AccountPanel", {Ui("LoginObj", {Ui("LoginUserId"), Ui("LoginPassword"), Ui("LoginTipText"),
                                                           Ui("ShowPasswordToggle"), Ui("LoginButton"), Ui("GuestButton"),
                                                           Ui("ToRegisterButton")}),
                                           Off(Ui("RegisterObj", {Ui("RegisterUserId"), Ui("RegisterPassword"),
                                                                  Ui("RegisterPasswordConfirm"), Off(Ui("RegisterTipText")),
                                                                  Ui("RegisterButton"), Ui("ToLoginButton")})),
                                           Ui("CloseButton")}));
    // The system panel and the pages the host and the buttons reach by name.
    Node system = Ui("TotalSystemPanel", {std::move(lobby), Off(Ui("GetGoldPanel")), std::move(store),
                                          Off(Ui("SourcePanel", {Ui("Money"), Ui("FirstCount"), Ui("KillSource"), Ui("AllSource")})),
                                          std::move(wardrobe), std::move(hero), Off(Ui("FreeRolePanel")),
                                          Off(Ui("DisconnectPanel", {Ui("Text"), Ui("OkButton")})),
                                          Off(Ui("PlayerInfoPanel", {Ui("UserNameText"), Ui("OkButton")})),
                                          std::move(account)});
    Node canvas = Canvas("Canvas");
    canvas.Add(std::move(system)).Add(Off(Ui("LoadingPanel"))).Add(Ui("PromoButton", {Ui("ButtonCloseWeb"), Ui("ButtonWebImage")}));
    out.push_back(std::move(canvas));

    // Where the menu shows the characters and their mounts.
    Node showcase("Showcase");
    showcase.Add(Node("PlayerPos")).Add(Node("PlayerPos2").At(Vec3(-2, 0, 0))).Add(Node("PlayerPos3").At(Vec3(2, 0, 0)));
    showcase.Add(Node("PlayerPos4").At(Vec3(0, 0, 2))).Add(Node("HideChara")).Add(Node("HideCharaSummon"));
    for (int i = 0; i < 6; ++i) showcase.Add(Node(Numbered("HeroSummon", i, 1)));
    out.push_back(std::move(showcase));
    return out;
}

Node LoadingCanvas() {
    Node canvas = Canvas("Canvas");
    // The host reaches the loader by this name.
    canvas.Add(Ui("LoadMain", {Ui("LoadSlider"), Ui("LoadText"), Off(Ui("OfflineText"))}));
    return canvas;
}

Node ToBeginCanvas() {
    Node canvas = Canvas("Canvas");
    canvas.Add(Ui("LoadBegin", {Ui("LoadSlider"), Ui("LoadingIntText")}));
    return canvas;
}

Node MatchHud(bool online, bool match) {
    const std::string root = "HUDCanvas";
    // Element kinds: an image, a button (image + button on one object), a text, an on-screen
    // button the joystick kit reads by name. Only buttons catch touches, each in a cell of its
    // own on a grid about the screen's centre; pictures and texts let touches through, so
    // none of them covers a button.
    int cell = 0;
    auto touchable = [&cell](std::string name) {
        constexpr int kColumns = 8;
        constexpr double kPitch = 90, kSize = 80;
        const double x = (cell % kColumns - (kColumns - 1) / 2.0) * kPitch;
        const double y = (cell / kColumns - 2) * kPitch;
        ++cell;
        Node n = Ui(std::move(name));
        n.With(Component("RectTransform", {{"anchoredPosition", Json::array({x, y})}, {"sizeDelta", Json::array({kSize, kSize})}}));
        n.With(Component("Image"));
        return n;
    };
    auto img = [](std::string name) { return std::move(Ui(std::move(name)).With(Component("Image", {{"raycastTarget", false}}))); };
    auto btn = [&](std::string name) { return std::move(touchable(std::move(name)).With(Component("Button"))); };
    auto txt = [](std::string name) { return std::move(Ui(std::move(name)).With(Component("Text", {{"raycastTarget", false}}))); };
    auto pad = [&](std::string name, const char* button) {
        return std::move(touchable(std::move(name)).With(Component("OnScreenButton", {{"buttonName", button}})));
    };
    // Cool-down and timer fills. An image's fill type cannot be set from a file yet (its field
    // is named like the component's own "type" entry), so they are plain images for now.
    auto filled = img;
    auto weaponGroup = [&](int k) {
        return Ui(Numbered("WeaponGroup", k, 2), {pad(Numbered("Weapon", k, 2), Numbered("Weapon", k, 2).c_str())});
    };
    Node stick = Ui("Joystick");
    stick.With(Component("OnScreenStick", {{"horizontalAxis", "Horizontal"}, {"verticalAxis", "Vertical"}}));
    // The on-foot controls come up when the local player stands in the world. The fire button
    // is the parent of its cool-down image.
    Node onFoot = Off(Ui("PlayerPanel", {std::move(stick), pad("JumpBtn", "Jump"), pad("FastBtn", "Fast"),
                                         pad("LookAroundBtn", "LookAround"), pad("FireBtn", "Fire").Add(filled("FireColdIma")),
                                         btn("AimBtn"), btn("CrouchBtn"), btn("CrawlBtn"), btn("AutoMovesBtn"),
                                         Ui("SummonBtn", {filled("SummonClodDown")}), btn("ReloadBtn"), weaponGroup(1),
                                         weaponGroup(2), weaponGroup(3), Ui("MedicalGroup", {filled("MedicalColdIma")}),
                                         Ui("AgentiaGroup", {filled("AgentiaColdIma")}), Ui("AutoFire", {img("ToggleOff")}),
                                         Ui("LinMin")}));
    // The pick list: row 0's third ancestor is the list panel; each row has its pick button.
    Node rows = Ui("ItemList");
    for (int r = 0; r < 3; ++r)
        rows.Add(img(Numbered("Row", r, 1))
                     .Add(img("Icon"))
                     .Add(txt("Name"))
                     .Add(txt("Detail"))
                     .Add(pad(Numbered("Pick", r, 1), Numbered("Pick", r, 1).c_str())));
    Node pickList = Off(Ui("PickListPanel", {Ui("PickRect", {std::move(rows)})}));
    Node hp = Ui("PlayerHpSlider");
    hp.With(Component("Slider", {{"value", 1.0}}));
    Node status = Ui("Status", {std::move(hp)});
    for (const char* s : {"ArImg", "HlImg", "MeImg", "AgImg", "NoneArImg", "NoneHlImg", "NoneMeImg", "NoneAgImg"}) status.Add(img(s));
    for (int i = 0; i < 3; ++i) status.Add(img(Numbered("SelectImg", i, 1)));
    // Sound direction arrows: templates under a container the minimap turns; copies go beside it.
    Node soundDirs = Ui("SoundDirs");
    for (int i = 0; i < 4; ++i) soundDirs.Add(Off(img(Numbered("SoundDir", i, 1))));
    Node miniMap = Ui("MiniMap", {std::move(soundDirs)});
    Node hurt = Ui("HurtArrows");
    for (int i = 0; i < 4; ++i) hurt.Add(Off(img(Numbered("HurtArrow", i, 1))));
    Node death = Off(Ui("DeathPanel", {txt("EndTips"), txt("Diamond"), btn(online ? "OnlineEndAdsBtom" : "OfflineEndAdsBtom"),
                                       btn("PlayAgainButton"), btn("BackButton"), btn("VideoButton")}));
    for (int i = 0; i < 8; ++i) death.Add(txt(Numbered("ResultText", i, 1)));

    Node canvas = Canvas(root);
    canvas.Add(std::move(onFoot))
        .Add(Off(img("Aim")))
        .Add(Off(Ui("AimPanel", {img("AimImage")})))
        .Add(Off(pad("DriveBtn", "Drive")))
        .Add(Off(Ui("DrivePanel", {pad("EndDriveBtn", "EndDrive"), pad("TankFireBtn", "TankFire"), txt("CarHP"),
                                   Off(img("DangerNotice"))})))
        .Add(Off(img("InPosion")))
        .Add(Ui("TopBar", {txt("AliveText"), txt("KillText"), txt("WaitTimeText"), txt("WaitCaption")}))
        .Add(std::move(status))
        .Add(Off(img("KillReportFrame").Add(txt("KillReport"))))
        .Add(Off(img("ParadropFrame").Add(txt("ParadropText"))))
        .Add(Off(img("BombFrame").Add(txt("BombText"))))
        .Add(std::move(pickList))
        .Add(Off(btn("PickButton")))
        .Add(Ui("AimPointIcons", {img("AimPointIcon0"), img("AimPointIcon1")}))
        .Add(std::move(miniMap))
        .Add(std::move(hurt))
        .Add(Off(txt("HitDamage")))
        .Add(Off(img("LookAround")))
        .Add(Ui("AutoFireTimer", {filled("TimerImg")}))
        .Add(std::move(death))
        .Add(Off(Ui("SpectatingPanel")));
    // The jump button calls the controller's jump. It is the last element so that nothing is
    // drawn over it. In both match scenes it is up from the start: the scene plane waits over
    // the island until its flight and the land areas on its route exist.
    const Json jump = {{"target", Ref(std::string(online ? kOnlineControllerName : kOfflineControllerName))},
                       {"method", online ? "JumpFromPlane" : "StopMenu"}};
    Node leave = touchable("LeaveButton");
    leave.With(Component("Button", {{"onClick", Json::array({jump})}}));
    canvas.Add(match ? std::move(leave) : Off(std::move(leave)));
    const std::string foot = root + "/PlayerPanel/";
    canvas.With(Component("MatchHudPanel", {{"AutoMovesBtn", Ref(foot + "AutoMovesBtn")},
                                                         {"CrouchBtn", Ref(foot + "CrouchBtn")},
                                                         {"CrawlBtn", Ref(foot + "CrawlBtn")},
                                                         {"playerPanel", Ref(root + "/PlayerPanel")},
                                                         {"aim", Ref(root + "/Aim")},
                                                         {"leaveButton", Ref(root + "/LeaveButton")},
                                                         {"inPosion", Ref(root + "/InPosion")},
                                                         {"killText", Ref(root + "/TopBar/KillText")},
                                                         {"aliveText", Ref(root + "/TopBar/AliveText")},
                                                         {"playerHpSlider", Ref(root + "/Status/PlayerHpSlider")}}));
    return canvas;
}

std::vector<Node> MatchCameras(bool match) {
    std::vector<Node> out;
    Node main = Camera("Main Camera", Component("Camera", {{"fieldOfView", kFieldOfView}, {"farClipPlane", kFarClip}}));
    main.Tag("MainCamera").With(Component("AudioListener"));
    main.With(Component("PlayerCamera", {{"distanceMax", kCameraDistance}}));
    // The orbit's origin, which the player camera moves to keep the look point in view.
    main.Add(Node("CamOrigin"));
    if (match) main.Add(Camera("Occlusion Camera", Component("Camera", {{"fieldOfView", kFieldOfView}, {"farClipPlane", kFarClip}})));
    out.push_back(std::move(main));
    Node map = Camera("MapCamera", Component("Camera", {{"orthographic", true}, {"orthographicSize", kMapOrthoSize}}));
    map.At(Vec3(0, kMapCameraHeight, 0)).Rotated(Vec3(90, 0, 0)).Add(Node("DirIcon"));
    map.With(Component("MiniMapCamera"));
    out.push_back(std::move(map));
    // The look point before the jump: the view of the plane.
    out.push_back(Camera("TargetCamera", Component("Camera", {{"fieldOfView", kFieldOfView}, {"farClipPlane", kFarClip}})));
    if (match) {
        // Followers of the local player: its name marker, the minimap fog and the line to the safe zone.
        out.push_back(std::move(Node("PlayerConvas").With(Component("PlayerConvas"))));
        out.push_back(std::move(Node("WuXiao").With(Component("WuXiaoControl"))));
        out.push_back(std::move(Node("MapLine").With(Component("MapLine"))));
    }
    return out;
}

}  // namespace cf::scenegen
