#include "tools/scenegen/interface.h"

#include <string>

#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/online.h"

namespace cf::scenegen {

namespace {

// The match camera's view: normal field of view and far clip of the ground view.
constexpr double kFieldOfView = 26.66;
constexpr double kFarClip = 320;
constexpr double kMapOrthoSize = 300;
constexpr double kMapCameraHeight = 250;
constexpr double kCameraDistance = 6;
constexpr double kCamOriginBehind = 0.5;
constexpr int kMiniMapPixels = 256;
constexpr double kDirIconBelow = 10;
constexpr double kDirIconSize = 12;
constexpr int kMiniMapLayer = 19;
constexpr std::string_view kMiniMapTexture = "MiniMap";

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

// The lobby's account button opens the account panel on the kept account canvas.
Node AccountButton() {
    Node b = Ui("AccountButton");
    b.With(Component("RectTransform", {{"anchoredPosition", Json::array({400, 220})}, {"sizeDelta", Json::array({120, 60})}}));
    b.With(Component("Image"));
    b.With(Component("Button", {{"onClick", Json::array({{{"target", Ref("Canvas/TotalSystemPanel/MainPanel")},
                                                          {"component", "LobbyPanel"},
                                                          {"method", "OpenAccountPanel"}}})}}));
    return b;
}

}  // namespace

std::vector<Node> StartUpObjects() {
    std::vector<Node> out;
    // One connection manager for the whole run: a copy in the menu would be made again on
    // every return to it.
    out.push_back(ConnectionManager());
    // The match-state relay keeps one fixed network identity on every client.
    out.push_back(std::move(Node("GameControlReceiver")
                                .Kept()
                                .With(Component("NetworkView", {{"viewId", kRelayViewId},
                                                                {"observePosition", false},
                                                                {"observeRotation", false}}))
                                .With(Component("GameControlReceiver"))));
    // The account controller's own canvas: its loading cover is shown by match-end claims in
    // the match scenes too; the account panel is its login object, opened from the menu.
    Node account = Canvas("AccountCanvas");
    account.Kept().Add(AccountPanel()).Add(Off(Ui("LoginedObj"))).Add(Off(Ui("LoadingObj")));
    account.With(Component("AccountController", {{"LoginObj", Ref("AccountCanvas/AccountPanel")},
                                                 {"LoginedObj", Ref("AccountCanvas/LoginedObj")},
                                                 {"LoadingObj", Ref("AccountCanvas/LoadingObj")}}));
    out.push_back(std::move(account));
    out.push_back(std::move(Node("PlayerPrefsManager").Kept()));
    for (auto& n : StartUpScreen()) out.push_back(std::move(n));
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
                                  AccountButton(), Ui("PlayOnlineButton"), Ui("PlaySoloButton"), Ui("WardrobeButton"),
                                  Ui("HeroButton"), Ui("StoreButton")});
    lobby.With(Component("LobbyPanel"));
    Node store = Off(Ui("CurrencyStoreManager", {Ui("Money"), Ui("Crystel"), Ui("Tips"), Ui("FreeBtn")}));
    for (int i = 1; i <= 4; ++i) store.Add(Ui(Numbered("BuyPack", i, 1)));
    for (int i = 0; i < 4; ++i) store.Add(Ui(Numbered("ExchangeForGold", i, 1)));
    Node wardrobe = Off(Ui("ParachutePanel", {Ui("ParachuteMesh"), Ui("Tabs"), Ui("Texts"), Ui("Background")}));
    for (auto& b : Several("Buy_Btn", 2)) wardrobe.Add(std::move(b));
    for (auto& b : Several("Using_Btn", 2)) wardrobe.Add(std::move(b));
    Node hero = Off(Ui("HeroSkinPanel", {Ui("PropertiesPanel"), Ui("HeroImage"), Ui("HeroText")}));
    for (int i = 6; i <= 11; ++i) hero.Add(Ui(Numbered("ShowHeroButton", i, 2)));
    // The system panel and the pages the host and the buttons reach by name.
    Node system = Ui("TotalSystemPanel", {std::move(lobby), Off(Ui("GetGoldPanel")), std::move(store),
                                          Off(Ui("SourcePanel", {Ui("Money"), Ui("FirstCount"), Ui("KillSource"), Ui("AllSource")})),
                                          std::move(wardrobe), std::move(hero), Off(Ui("FreeRolePanel")),
                                          Off(Ui("DisconnectPanel", {Ui("Text"), Ui("OkButton")})),
                                          Off(Ui("PlayerInfoPanel", {Ui("UserNameText"), Ui("OkButton")}))});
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

std::vector<Node> MatchCameras(bool match, const std::string& lookPoint) {
    std::vector<Node> out;
    // The main camera leaves the map's own layer to the map camera.
    Json camera = {{"fieldOfView", kFieldOfView}, {"farClipPlane", kFarClip}, {"cullingMask", ~(1 << kMiniMapLayer)}};
    Node main = Camera("Main Camera", Component("Camera", camera));
    main.Tag("MainCamera").With(Component("AudioListener"));
    main.With(Component("PlayerCamera", {{"target", Ref(lookPoint)},
                                         {"camOrigin", Ref("Main Camera/CamOrigin")},
                                         {"distanceMax", kCameraDistance},
                                         {"OffSet0", 0.25},
                                         {"OffSet1", 1.25},
                                         {"kickback", 0.1},
                                         {"SsundriesCullDistance", 50.0}}));
    // The end of the camera's wall test: just behind the camera, seen from the look point.
    main.Add(Node("CamOrigin").At(Vec3(0, 0, -kCamOriginBehind)));
    if (match) main.Add(Camera("Occlusion Camera", Component("Camera", camera)));
    out.push_back(std::move(main));
    // The map camera draws into the minimap's picture; the direction icon hangs below it, on
    // the map's own layer.
    Node map = Camera("MapCamera", Component("Camera", {{"orthographic", true},
                                                       {"orthographicSize", kMapOrthoSize},
                                                       {"targetTexture", kMiniMapTexture},
                                                       {"targetWidth", kMiniMapPixels},
                                                       {"targetHeight", kMiniMapPixels}}));
    Node icon("DirIcon");
    icon.Layer(std::string(kLayerMiniMap)).At(Vec3(0, 0, kDirIconBelow));
    icon.With(Component("MeshRenderer", {{"boundsSize", Vector({kDirIconSize, kDirIconSize, 0})}}));
    map.At(Vec3(0, kMapCameraHeight, 0)).Rotated(Vec3(90, 0, 0)).Add(std::move(icon));
    map.With(Component("MiniMapCamera", {{"DirIcon", Ref("MapCamera/DirIcon")}}));
    out.push_back(std::move(map));
    if (match) {
        // Followers of the local player: its name marker, the minimap fog and the line to the safe zone.
        out.push_back(std::move(Node("PlayerConvas").With(Component("PlayerConvas"))));
        out.push_back(std::move(Node("WuXiao").With(Component("WuXiaoControl", {{"highOffset", 1050.0}}))));
        // A flat 10 x 10 mesh in its x-z plane, pivot at its centre, seen only by the map camera.
        Node line("MapLine");
        line.Layer(std::string(kLayerMiniMap));
        line.With(Component("MeshRenderer", {{"boundsSize", Vector({10, 0, 10})}, {"materials", Json::array({"MapLine"})}}));
        line.With(Component("MapLine"));
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace cf::scenegen
