#pragma once
// The live world: every scene object in creation order, the component call lists, the routine
// scheduler and the delayed calls. There is one Scene per App; loading a scene by name
// (SceneManager) discards what is not marked DontDestroyOnLoad and runs the scene's builder.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene of the running App (nullptr when none exists).
    static Scene* Current();

    /// Creates an active root object (or a child of `parent`).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

    /// Runs `template` on a new root placed at the world position and rotation, under `parent`.
    SceneObject& Instantiate(const TemplateRef& tpl, const glm::vec3& position = glm::vec3(0.0f),
                             const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                             Transform* parent = nullptr);
    /// Runs `template` under `parent`, keeping the local layout the template gives.
    SceneObject& InstantiateLocal(const TemplateRef& tpl, Transform* parent);
    /// Copies an object by instantiating its template again (error + empty object without one).
    SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation, Transform* parent = nullptr);

    /// Marks the object and its children for destruction at the end of the frame.
    void Destroy(SceneObject& object);
    /// Destroys at once: OnDisable/OnDestroy run now; the memory goes at the end of the frame.
    void DestroyImmediate(SceneObject& object);
    /// Runs Awake now on every component of an object (and its children) that has not had it,
    /// whether or not it is active; OnEnable still waits for activation. Pools use it on pieces
    /// they build ahead, so that a piece's own set-up is done before it is first used in play.
    void Wake(SceneObject& object);
    /// Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    /// Every live component of type T, in creation order; active-only unless asked otherwise.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->IsActiveAndEnabled())) {
                out.push_back(t);
            }
        }
        return out;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->IsActiveAndEnabled())) {
                return t;
            }
        }
        return nullptr;
    }
    /// First live root-or-child object with this name.
    SceneObject* Find(const std::string& name) const;

    /// Objects made inside a build scope get their Awake/OnEnable when the outermost scope
    /// ends, so builders can set designer values after AddComponent.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

    std::size_t ObjectCount() const;
    const std::string& Name() const { return name_; }

    // ---- used by the App loop, SceneObject and Component ----
    void RunFixedUpdate();
    void RunAfterPhysicsStep();
    void RunStartAndUpdate();
    void RunRoutinesAndInvokes();
    void RunLateUpdate();
    void RunEndOfFrame();
    void FlushDestroyed();
    void BroadcastApplicationPause(bool paused);
    /// Discards every object not kept across loads (used by scene loads and shutdown).
    void Clear(bool keepPersistent);
    void SetName(std::string name) { name_ = std::move(name); }

    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineId id);
    void StopRoutines(Component& owner);
    void Invoke(Component& owner, std::function<void()> fn, float seconds);
    void CancelInvokes(Component& owner);
    void ComponentAdded(Component& c);
    /// Brings the frame loops' record of `c` up to date after its state changed.
    void RefreshCalls(Component& c);
    /// Brings the activity of `root` and its children in line with their own flags and their
    /// parents' (objects still in a build wait for it to end).
    void ActivityChanged(SceneObject& root);
    bool Building() const { return buildDepth_ > 0; }
    /// Resumes a suspended routine frame with kill/destruction bookkeeping.
    void Resume(Routine::Handle h);
    void RegisterChild(Routine::Handle child);
    void Unregister(Routine::Handle h);

private:
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        RoutineId id;
        bool owned;  // roots own their frame; children live in their parent's frame
    };
    struct InvokeEntry {
        Component* owner;
        std::function<void()> fn;
        double due;
        long long frame;
    };

    /// The components one frame loop calls, in creation order: those whose class has its hook
    /// (or, for Start, that have not started) and that are enabled on an active object. A
    /// change bumps `version`, so a loop that is walking the list finds its place again.
    struct CallList {
        std::vector<Component*> items;
        std::size_t expected = 0;  // components that may join; the list has room for them
        uint64_t version = 0;
        void Add(Component* c);
        void Remove(Component* c);
        /// The first position after the component made `order`-th.
        std::size_t After(uint64_t order) const;
    };

    /// A new root (or child of `parent`) named after the template and built by it; callers
    /// hold the build scope.
    SceneObject& BuildFromTemplate(const TemplateRef& tpl, Transform* parent);
    void DestroyNow(SceneObject& object);
    /// Calls `call` on every started, active and enabled component of `list` made before the
    /// walk began.
    void RunHook(CallList& list, void (Component::*call)());
    void RunWaits(WaitKind kind);
    void ResumeEntry(std::size_t index);
    void Refresh(SceneObject& object, bool parentActive);
    bool Due(const Routine::promise_type& p, WaitKind kind) const;
    void KillEntry(RoutineEntry& e);
    void FlushGraveyard();
    void CompactRoutines();
    void ActivatePending();

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    // Beside each component, which frame loops call it now: its hooks once OnEnable has run
    // and OnDisable has not, and kStartDue until Start has run. The loops walk the call lists
    // below, which these bytes keep up to date, rather than every component: most of a level's
    // pieces are pooled and switched off at any time.
    std::vector<uint8_t> calls_;
    CallList startDue_;
    CallList fixedUpdates_;
    CallList updates_;
    CallList lateUpdates_;
    uint64_t nextOrder_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<Routine::Handle> graveyard_;
    std::vector<InvokeEntry> invokes_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<SceneObject*> pendingActivation_;
    std::deque<std::vector<Transform*>> refreshScratch_;  // deque: stable across growth
    std::size_t refreshDepth_ = 0;
    RoutineId nextRoutineId_ = 1;
    int buildDepth_ = 0;
    int resumeDepth_ = 0;
    bool componentsDirty_ = false;
    bool objectsDirty_ = false;  // an object was destroyed since the last flush
    bool routinesDirty_ = false;
};

}  // namespace engine
