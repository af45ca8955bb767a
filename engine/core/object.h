#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace cf {

class World;

// The modules that mirror what objects hold and hear of their pose and layer writes.
enum class Watcher : std::uint8_t { Physics, Visibility };
inline constexpr std::size_t kWatcherCount = 2;

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    const LifeToken& life() const { return life_; }
    // Creation serial: stable for the object's life and the same in every run.
    std::uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Pose and layer writes to a watched object reach the world's change watchers that
    // watch it, so a module that mirrors poses (the physics) or keeps world boxes (the
    // visibility pass) visits only what changed.
    bool watched() const { return watchers_ != 0; }
    bool watchedBy(Watcher w) const { return (watchers_ & Bit(w)) != 0; }
    void SetWatched(Watcher w, bool on) {
        watchers_ = static_cast<std::uint8_t>(on ? watchers_ | Bit(w) : watchers_ & ~Bit(w));
    }
    // The resource path of the template this object was copied from ("" for scene objects).
    const std::string& templatePath() const { return templatePath_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    void Show() { if (!activeSelf_) SetActive(true); }
    void Hide() { if (activeSelf_) SetActive(false); }

    bool keptAcrossLoads() const { return root()->keep_; }
    void KeepAcrossLoads() { root()->keep_ = true; }
    bool pendingDestroy() const { return pendingDestroy_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    GameObject* root();
    const GameObject* root() const;
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* FindChild(std::string_view name) const;  // a direct child by exact name
    // A path of direct-child names separated by '/'.
    GameObject* FindPath(std::string_view path);
    bool IsChildOf(const GameObject& other) const;  // other is this or an ancestor
    // Depth-first pre-order, this object included.
    GameObject* FindDescendant(std::string_view name);
    void FindDescendants(std::string_view name, std::vector<GameObject*>& out);
    void Walk(const std::function<void(GameObject&)>& visit, bool activeOnly = false);
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    std::string path() const;  // names from the root, joined by '/'

    // Components.
    template <class T, class... A>
    T& AddComponent(A&&... args);
    Component& AddComponent(std::unique_ptr<Component> c, const ComponentType& type);
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInParent() const;  // self or ancestors
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;  // self or descendants, pre-order
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    Component* GetComponentOfType(const ComponentType& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void DestroyComponent(Component& c);

    // Named message to this object's components (not parents, not children), inactive and
    // disabled ones included. Returns how many methods ran; none is not an error. With
    // `result`, the value the first method that returns one handed back is put there.
    int SendMessage(std::string_view method, std::span<const Value> args = {}, std::optional<Value>* result = nullptr);
    int BroadcastMessage(std::string_view method, std::span<const Value> args = {});

    // Runs an object-level callback on every component of this object that has it.
    template <Hook H, class... A>
    void SendHook(A&&... args);

private:
    friend class World;
    friend class Component;
    friend class SceneLoader;
    void RecomputeActive(bool parentActive, std::vector<GameObject*>& turnedOn, std::vector<GameObject*>& turnedOff);
    template <class T>
    T* FindInChildren(bool includeInactive) const;
    static constexpr std::uint8_t Bit(Watcher w) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(w)); }

    World& world_;
    Transform transform_;
    LifeToken life_;
    std::uint64_t id_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string templatePath_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keep_ = false;
    bool pendingDestroy_ = false;
    std::uint8_t watchers_ = 0;  // one bit per Watcher
    bool live_ = false;  // part of the world (not a staging copy of a load in progress)
    double destroyAt_ = -1;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace cf
