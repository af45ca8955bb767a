/*
 * Builds the online objects as Node trees, with references and handler targets written as literal
 * paths. The account panel's elements come from Column, which places each one in the next row and
 * binds buttons and toggles to the panel's own component, while the loading canvases are put
 * together directly. Since a reference is only text, renaming or moving a node means changing
 * every path that leads to it.
 */
#include "tools/scenegen/online.h"

#include <string>

#include "tools/scenegen/catalogue.h"

namespace cf::scenegen {

namespace {

// Where the start-up screen points the host (a setting of the build; the host's matter).
constexpr const char* kHostEndpoint = "https://circlefall.invalid/host";
constexpr double kRowHeight = 70, kFieldWidth = 360, kFieldHeight = 56;

Node Ui(std::string name) {
    Node n(std::move(name));
    n.Layer(std::string(kLayerUi));
    return n;
}

// Hidden() gives an lvalue reference, which would be copied on return; the move hands the whole
// subtree over instead.
Node Off(Node n) { return std::move(n.Hidden()); }

Json Rect(double x, double y, double w, double h) {
    return Component("RectTransform", {{"anchoredPosition", Json::array({x, y})}, {"sizeDelta", Json::array({w, h})}});
}

// A handler bound in the scene: the panel's method, with the element itself when asked.
Json PanelCall(const std::string& panel, const std::string& method, bool sender = false) {
    // The key "sender" is written only when true, so a plain call has just its three fields. The
    // result is a list holding this one binding.
    Json b = {{"target", Ref(panel)}, {"component", "NetDetails"}, {"method", method}};
    if (sender) b["sender"] = true;
    return Json::array({b});
}

// The elements of one view stand in a column, a row each, so that a touch finds each one.
class Column {
public:
    explicit Column(std::string panel) : panel_(std::move(panel)) {}

    // Only a password field gets a contentType; any other leaves the key out.
    Node Field(std::string name, bool password) {
        Node n = Place(Ui(std::move(name)), kFieldWidth);
        n.With(Component("Image"));
        Json f = {{"characterLimit", 100}};
        if (password) f["contentType"] = "Password";
        n.With(Component("InputField", f));
        return n;
    }
    // The tip starts hidden but still uses up a row, so showing it later covers no other element.
    Node Tip(std::string name) {
        Node n = Place(Ui(std::move(name)), kFieldWidth);
        n.With(Component("Text", {{"raycastTarget", false}}));
        return Off(std::move(n));
    }
    Node Button(std::string name, const std::string& method) {
        Node n = Place(Ui(std::move(name)), kFieldWidth);
        n.With(Component("Image"));
        n.With(Component("Button", {{"onClick", PanelCall(panel_, method)}}));
        return n;
    }
    // The field height serves as the width too, which makes a 56 by 56 square. The handler is
    // bound with the sender flag, unlike a button's.
    Node Toggle(std::string name, const std::string& method) {
        Node n = Place(Ui(std::move(name)), kFieldHeight);
        n.With(Component("Image"));
        n.With(Component("Toggle", {{"isOn", false}, {"onValueChanged", PanelCall(panel_, method, true)}}));
        return n;
    }

private:
    Node Place(Node n, double width) {
        // Each row lies 70 below the one before, at y = 200, 130, 60 and so on; the eighth is at
        // 200 - 7 * 70 = -290. With a height of 56, that leaves 14 between neighbours.
        n.With(Rect(0, 200 - row_ * kRowHeight, width, kFieldHeight));
        ++row_;
        return n;
    }
    std::string panel_;
    // Elements placed so far. The order of calls is the order down the view, and a view that
    // should start at the top needs a Column of its own.
    int row_ = 0;
};

}  // namespace

Node ConnectionManager() {
    Node n("LinkManager");
    n.Kept().With(Component("LinkManager", {{"lobbyName", kLobbyName}}));
    return n;
}

std::vector<Node> StartUpScreen() {
    std::vector<Node> out;
    Node screen("ScreenResolutionController");
    screen.With(Component("ScreenResolutionController", {{"endpointAddress", kHostEndpoint}}));
    out.push_back(std::move(screen));
    // With() returns a reference to the temporary Node, which lives until the end of this
    // statement, so its contents are moved into the list in time.
    out.push_back(std::move(Node("QuitOnEscapeOrBack").With(Component("QuitOnEscapeOrBack"))));
    return out;
}

Node AccountPanel() {
    // Every reference below starts with this path, so the returned panel has to be added directly
    // under a top-level object named AccountCanvas.
    const std::string at = "AccountCanvas/AccountPanel/";
    // Handlers sit on the panel itself, so the trailing slash is cut off to give
    // "AccountCanvas/AccountPanel".
    Column login(at.substr(0, at.size() - 1));
    Node loginView = Ui("LoginObj");
    // Each argument takes the next row from the Column, so reordering this chain moves the
    // elements. The rows follow the written order because C++17 evaluates the object a method is
    // called on before that call's arguments.
    loginView.Add(login.Field("LoginUserId", false))
        .Add(login.Field("LoginPassword", true))
        .Add(login.Tip("LoginTipText"))
        .Add(login.Toggle("ShowPasswordToggle", "OnShowPasswordToggle"))
        .Add(login.Button("LoginButton", "OnLoginBtnDown"))
        .Add(login.Button("GuestButton", "OnGuestsBtnDown"))
        .Add(login.Button("ToRegisterButton", "OnLoginViewRegisterBtnDown"))
        .Add(login.Button("CloseButton", "OnLoginViewBackBtnDown"));
    // A new Column starts again at the top row, so both views cover the same area and only one
    // should be shown at a time.
    Column reg(at.substr(0, at.size() - 1));
    Node registerView = Ui("RegisterObj");
    registerView.Add(reg.Field("RegisterUserId", false))
        .Add(reg.Field("RegisterPassword", true))
        .Add(reg.Field("RegisterPasswordConfirm", true))
        .Add(reg.Tip("RegisterTipText"))
        .Add(reg.Button("RegisterButton", "OnRegisterBtnDown"))
        .Add(reg.Button("ToLoginButton", "OnRegisterBackBtnDown"));
    const std::string l = at + "LoginObj/", r = at + "RegisterObj/";
    Node panel = Off(Ui("AccountPanel"));
    panel.With(Component("NetDetails", {{"LoginObj", Ref(at + "LoginObj")},
                                        {"RegisterObj", Ref(at + "RegisterObj")},
                                        {"LoginUserId", Ref(l + "LoginUserId")},
                                        {"LoginPassword", Ref(l + "LoginPassword")},
                                        {"RegisterUserId", Ref(r + "RegisterUserId")},
                                        {"RegisterPassword", Ref(r + "RegisterPassword")},
                                        {"RegisterPasswordConfirm", Ref(r + "RegisterPasswordConfirm")},
                                        {"LoginTipText", Ref(l + "LoginTipText")},
                                        {"RegisterTipText", Ref(r + "RegisterTipText")},
                                        {"ShowPasswordToggle", Ref(l + "ShowPasswordToggle")}}));
    // The login view stays active inside the hidden panel, so opening the panel shows it at once,
    // while registration waits to be switched on.
    panel.Add(std::move(loginView)).Add(Off(std::move(registerView)));
    return panel;
}

Node LoadingCanvas() {
    Node canvas = Ui("Canvas");
    canvas.With(Component("Canvas"));
    // The host reaches the loader by this name.
    Node main = Ui("LoadMain");
    // These paths mirror the tree put together below; the three names must match the children
    // added to this node.
    main.With(Component("LoadMain", {{"loadSlider", Ref("Canvas/LoadMain/LoadSlider")},
                                     {"loadText", Ref("Canvas/LoadMain/LoadText")},
                                     {"OfflineText", Ref("Canvas/LoadMain/OfflineText")}}));
    Node bar = Ui("LoadSlider");
    // Not interactable, so the bar shows progress and a touch cannot drag it.
    bar.With(Component("Slider", {{"interactable", false}, {"value", 0.0}}));
    Node text = Ui("LoadText");
    text.With(Component("Text", {{"raycastTarget", false}})).With(Component("Localization", {{"Key", "Loading"}}));
    Node offline = Ui("OfflineText");
    offline.With(Component("Text", {{"raycastTarget", false}})).With(Component("Localization", {{"Key", "OfflineNotice"}}));
    main.Add(std::move(bar)).Add(std::move(text)).Add(Off(std::move(offline)));
    canvas.Add(std::move(main));
    return canvas;
}

// The root has the same name as the one from LoadingCanvas(), so a file holding both would have
// two objects answering to the first step of these paths.
Node ToBeginCanvas() {
    Node canvas = Ui("Canvas");
    canvas.With(Component("Canvas"));
    Node begin = Ui("LoadBegin");
    begin.With(Component("LoadBegin", {{"loadSlider", Ref("Canvas/LoadBegin/LoadSlider")},
                                       {"loadlingIntText", Ref("Canvas/LoadBegin/LoadingIntText")}}));
    Node bar = Ui("LoadSlider");
    bar.With(Component("Slider", {{"interactable", false}, {"value", 0.0}}));
    Node text = Ui("LoadingIntText");
    text.With(Component("Text", {{"raycastTarget", false}}));
    begin.Add(std::move(bar)).Add(std::move(text));
    canvas.Add(std::move(begin));
    return canvas;
}

}  // namespace cf::scenegen
