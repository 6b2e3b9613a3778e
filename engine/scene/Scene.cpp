/*
 * Owns the live objects and drives their callbacks, coroutines and delayed calls, one frame phase
 * at a time. New objects activate at once or when the outermost BuildScope closes; Refresh then
 * carries activity down the hierarchy, and RefreshCalls mirrors component state into the ordered
 * call lists that the Run methods walk. Destruction has two steps: DestroyNow runs callbacks and
 * marks, FlushDestroyed later frees the memory, so pointers held by a walk survive until then.
 * Killed routine frames likewise wait in graveyard_ until no routine is running. Callbacks may
 * re-enter the scene, hence the walks by index, version or copy.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {
Scene* gCurrent = nullptr;
// Game-time waits compare sums of float frame times; this absorbs their rounding so that a
// 0.25 s wait at 60 frames per second takes 15 frames, not 16.
constexpr double kTimeEpsilon = 1e-5;
// A starting capacity, not a limit: past it the vectors simply grow.
constexpr std::size_t kExpectedRoutines = 1024;
constexpr uint8_t kStartDue = 0x80;  // beside Component's hook bits
}  // namespace

Scene::Scene() {
    // Room for the routines a level runs at once, so that starting and ending them in play
    // allocates nothing.
    routines_.reserve(kExpectedRoutines);
    graveyard_.reserve(kExpectedRoutines);
    // The first scene alive stays current; a second one made beside it does not displace it.
    if (!gCurrent) {
        gCurrent = this;
    }
}

Scene::~Scene() {
    // Runs before gCurrent is reset, so OnDisable and OnDestroy callbacks can still reach this
    // scene through Current().
    Clear(false);
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Scene* Scene::Current() {
    return gCurrent;
}

// ---------------------------------------------------------------- objects

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(this, std::move(name)));
    SceneObject& o = *objects_.back();
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    // Inside a build, activation waits so that the builder can set values on components before
    // their Awake. Outside one, the object takes its activity from its parent now, and a component
    // added later gets Awake straight from ComponentAdded.
    if (buildDepth_ > 0) {
        o.inBuild_ = true;
        pendingActivation_.push_back(&o);
    } else {
        ActivityChanged(o);
    }
    return o;
}

SceneObject& Scene::BuildFromTemplate(const TemplateRef& tpl, Transform* parent) {
    SceneObject& root = CreateObject(tpl ? tpl->Name() : std::string("(no template)"), parent);
    // Remembered so that the copying overload of Instantiate can build the object again.
    root.template_ = tpl;
    if (tpl) {
        tpl->Build(root);
    } else {
        Log::Error("Instantiate was given no template; made an empty object");
    }
    return root;
}

SceneObject& Scene::Instantiate(const TemplateRef& tpl, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    // Both this scope and any outer one must close before Awake runs, so components wake with the
    // root already placed and parented.
    BuildScope scope(*this);
    // Built without a parent because position and rotation are world values; SetParent then hangs
    // the placed root under the parent.
    SceneObject& root = BuildFromTemplate(tpl, nullptr);
    root.transform_.SetPosition(position);
    root.transform_.SetRotation(rotation);
    if (parent) {
        root.transform_.SetParent(parent, true);
    }
    return root;
}

SceneObject& Scene::InstantiateLocal(const TemplateRef& tpl, Transform* parent) {
    BuildScope scope(*this);
    return BuildFromTemplate(tpl, parent);
}

SceneObject& Scene::Instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    // A copy is a fresh run of the template, so changes made to the original since it was built
    // are not carried over. With no template the call still goes on and returns an empty object,
    // never a null.
    if (!original.template_) {
        Log::Error("cannot copy object '" + original.Name() +
                   "': it was not made from a template; made an empty object");
    }
    return Instantiate(original.template_, position, rotation, parent);
}

// Linear search in creation order that also finds inactive objects; with duplicate names the
// oldest wins.
SceneObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->name_ == name) {
            return o.get();
        }
    }
    return nullptr;
}

std::size_t Scene::ObjectCount() const {
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(),
                                                  [](const auto& o) { return !o->destroyed_; }));
}

void Scene::Destroy(SceneObject& object) {
    if (!object.destroyed_) {
        // The same object may be queued twice before the flush, since destroyed_ is not set here;
        // DestroyNow ignores the second entry.
        destroyQueue_.push_back(&object);
    }
}

void Scene::DestroyImmediate(SceneObject& object) {
    DestroyNow(object);
}

void Scene::Wake(SceneObject& object) {
    if (object.destroyed_ || object.inBuild_) {
        return;  // a build wakes its objects itself when it ends
    }
    // Walked by index with the size read each time, because Awake may add components and so move
    // the vector's storage.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (!c->awoken_ && !c->destroyed_) {
            // Set before the call, so that an Awake which leads back here or into Refresh does not
            // run a second time.
            c->awoken_ = true;
            c->Awake();
        }
    }
    for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
        Wake(object.transform_.children_[i]->Object());
    }
}

void Scene::DontDestroyOnLoad(SceneObject& object) {
    Transform* root = object.transform_.Root();
    if (root != &object.transform_) {
        Log::Warning("DontDestroyOnLoad works on root objects; kept the root of '" + object.Name() +
                     "'");
    }
    // The flag goes on the root because Clear tests it on roots alone; on a child it would have no
    // effect.
    root->Object().persistent_ = true;
}

void Scene::DestroyNow(SceneObject& object) {
    if (object.destroyed_) {
        return;
    }
    // Marked before any callback, so a callback that destroys the same object again returns at
    // once, and Refresh below computes the object as inactive.
    object.destroyed_ = true;
    objectsDirty_ = true;
    // Sends OnDisable through the active part of the subtree while parent and child links are
    // still whole, ahead of the first OnDestroy.
    Refresh(object, false);
    // OnDestroy for the whole subtree, then cut it out of the hierarchy.
    std::vector<SceneObject*> stack{&object};
    // An explicit stack visits a parent before its children. Each component loses its routines and
    // delayed calls before OnDestroy.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) {
                continue;
            }
            StopRoutines(*c);
            CancelInvokes(*c);
            // A component that never woke, such as one on an object that was never active, gets no
            // OnDestroy either.
            if (c->awoken_) {
                c->OnDestroy();
            }
            c->destroyed_ = true;
            // With destroyed_ set the wanted call bits are 0, so this takes the component out of
            // each call list it was in.
            RefreshCalls(*c);
            // Undoes the counting done in ComponentAdded; each decrement must match an
            // ExpectOneMore there or the reserved room drifts from the real need.
            --startDue_.expected;
            if (c->hooks_ & Component::kFixedUpdateHook) {
                --fixedUpdates_.expected;
            }
            if (c->hooks_ & Component::kUpdateHook) {
                --updates_.expected;
            }
            if (c->hooks_ & Component::kLateUpdateHook) {
                --lateUpdates_.expected;
            }
            componentsDirty_ = true;
        }
        for (Transform* child : o->transform_.children_) {
            stack.push_back(&child->Object());
        }
    }
    object.transform_.Detach();
}

void Scene::FlushDestroyed() {
    // Callbacks may queue more objects, so batches are swapped out until none is left. Nothing is
    // freed inside this loop, which keeps queued pointers valid even when an earlier entry
    // destroyed a later one as its child.
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> queue;
        queue.swap(destroyQueue_);
        for (SceneObject* o : queue) {
            DestroyNow(*o);
        }
    }
    // Must come before the objects are erased, because destroyed_ is read through component
    // pointers that die with their objects. Survivors slide down in order and take their calls_
    // byte and new index_ along: with index 1 of 0, 1, 2 destroyed, the component at 2 moves to 1.
    if (componentsDirty_) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!c->destroyed_) {
                c->index_ = kept;
                components_[kept] = c;
                calls_[kept] = calls_[i];
                ++kept;
            }
        }
        components_.resize(kept);
        calls_.resize(kept);
        componentsDirty_ = false;
    }
    if (objectsDirty_) {
        // Only in a frame that destroyed something: the list holds every piece of the level.
        std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
        // An object destroyed during its own build is still listed here and would leave a dangling
        // pointer for ActivatePending.
        std::erase_if(pendingActivation_, [](SceneObject* o) { return o->destroyed_; });
        objectsDirty_ = false;
    }
}

void Scene::Clear(bool keepPersistent) {
    // By index, since OnDestroy may create objects and grow the list; those new roots are reached
    // by the same loop. Children are skipped because DestroyNow takes them with their root.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (!o.destroyed_ && !o.transform_.parent_ && !(keepPersistent && o.persistent_)) {
            DestroyNow(o);
        }
    }
    FlushDestroyed();
    if (!keepPersistent) {
        for (auto& e : routines_) {
            // Child routines are passed over: their frames live inside the parent's frame and go
            // with it.
            if (e.handle && e.owned) {
                e.handle.destroy();
            }
        }
        routines_.clear();
        FlushGraveyard();
    }
}

// ---------------------------------------------------------------- lifecycle

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) {
    ++scene_.buildDepth_;
}

Scene::BuildScope::~BuildScope() {
    // Nested scopes just count down; a template that instantiates another activates nothing until
    // the outer build is complete.
    if (--scene_.buildDepth_ == 0) {
        scene_.ActivatePending();
    }
}

void Scene::ActivatePending() {
    std::vector<SceneObject*> pending;
    // Swapped out first, because the callbacks below may open builds of their own that fill
    // pendingActivation_ again.
    pending.swap(pendingActivation_);
    std::vector<SceneObject*> tops;
    for (SceneObject* o : pending) {
        Transform* parent = o->transform_.parent_;
        // Picks the top of each built subtree while the inBuild_ flags still stand. If A is built
        // under a live P and B under A, A alone is a top, and Refresh reaches B through it.
        if (!parent || !parent->Object().inBuild_) {
            tops.push_back(o);
        }
    }
    // All flags are cleared before any activation, since Refresh stops at an object that is still
    // in a build and would leave that branch asleep.
    for (SceneObject* o : pending) {
        o->inBuild_ = false;
    }
    for (SceneObject* o : tops) {
        ActivityChanged(*o);
    }
}

void Scene::CallList::Add(Component* c) {
    // The list is sorted by order_, so the slot after this order is both the insertion point and
    // the place to look for a duplicate. With orders 2, 5, 9, adding 7 gives slot 2, before the 9;
    // adding 5 also gives slot 2, finds itself at 1 and changes nothing.
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(After(c->order_));
    if (at != items.begin() && *(at - 1) == c) {
        return;
    }
    items.insert(at, c);
    ++version;
}

void Scene::CallList::Remove(Component* c) {
    const std::size_t after = After(c->order_);
    if (after > 0 && items[after - 1] == c) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(after - 1));
        // Bumped on a real change only, so a walk does not search for its place again after a
        // removal that found nothing.
        ++version;
    }
}

std::size_t Scene::CallList::After(uint64_t order) const {
    const auto at =
        std::upper_bound(items.begin(), items.end(), order,
                         [](uint64_t wanted, const Component* c) { return wanted < c->order_; });
    return static_cast<std::size_t>(at - items.begin());
}

namespace {
// Room in `list` for one more component, made while the component is built, so that switching
// pooled pieces on in play allocates nothing; it grows by doubling.
template <typename List>
void ExpectOneMore(List& list) {
    ++list.expected;
    // With capacity 4 and a fifth component expected, this reserves 8.
    if (list.items.capacity() < list.expected) {
        list.items.reserve(std::max(list.expected, 2 * list.items.capacity()));
    }
}
}  // namespace

void Scene::ComponentAdded(Component& c) {
    c.index_ = components_.size();
    // Orders rise and are not reused, which keeps components_ and the call lists in creation order
    // and lets a walk tell components made after it began.
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    calls_.push_back(0);
    ExpectOneMore(startDue_);
    if (c.hooks_ & Component::kFixedUpdateHook) {
        ExpectOneMore(fixedUpdates_);
    }
    if (c.hooks_ & Component::kUpdateHook) {
        ExpectOneMore(updates_);
    }
    if (c.hooks_ & Component::kLateUpdateHook) {
        ExpectOneMore(lateUpdates_);
    }
    SceneObject& o = c.Object();
    // On an inactive or unfinished object nothing runs yet; Refresh gives the component Awake and
    // OnEnable when the object becomes active.
    if (o.activeInHierarchy_ && !o.inBuild_) {
        c.awoken_ = true;
        c.Awake();
        // Tested again because Awake may have disabled the component, switched the object off or
        // destroyed it.
        if (c.enabled_ && o.activeInHierarchy_ && !c.destroyed_) {
            c.MarkEnabledCalled(true);
            c.OnEnable();
        }
    }
}

void Scene::RefreshCalls(Component& c) {
    // A component not in the table at its own index has no record to update, and must not
    // overwrite another's.
    if (c.index_ >= components_.size() || components_[c.index_] != &c) {
        return;
    }
    uint8_t calls = 0;
    if (c.enabledCalled_ && !c.destroyed_) {
        // The hook bits are set even before Start has run; RunHook skips such components by
        // testing started_.
        calls = c.hooks_ | (c.started_ ? 0 : kStartDue);
    }
    // Exclusive-or leaves just the bits that differ, so only the affected lists are touched. After
    // Start the sole difference is kStartDue: the component leaves startDue_ and keeps its place
    // in the update lists.
    const uint8_t changed = calls_[c.index_] ^ calls;
    calls_[c.index_] = calls;
    if (changed == 0) {
        return;
    }
    const std::pair<uint8_t, CallList*> lists[] = {
        {kStartDue, &startDue_},
        {Component::kFixedUpdateHook, &fixedUpdates_},
        {Component::kUpdateHook, &updates_},
        {Component::kLateUpdateHook, &lateUpdates_},
    };
    for (const auto& [bit, list] : lists) {
        if (changed & bit) {
            if (calls & bit) {
                list->Add(&c);
            } else {
                list->Remove(&c);
            }
        }
    }
}

void Scene::ActivityChanged(SceneObject& root) {
    Transform* parent = root.transform_.parent_;
    // A root has no parent to hold it back, so its own flag decides.
    Refresh(root, parent ? parent->Object().activeInHierarchy_ : true);
}

void Scene::Refresh(SceneObject& o, bool parentActive) {
    if (o.inBuild_) {
        return;
    }
    const bool desired = parentActive && o.activeSelf_ && !o.destroyed_;
    if (desired && !o.activeInHierarchy_) {
        o.activeInHierarchy_ = true;
        // The loop also stops when a callback switches the object off again: the nested Refresh
        // has then already dealt with the components, and carrying on would enable them on an
        // inactive object.
        for (std::size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
            Component* c = o.components_[i].get();
            if (c->destroyed_) {
                continue;
            }
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && o.activeInHierarchy_ && !c->destroyed_) {
                c->MarkEnabledCalled(true);
                c->OnEnable();
            }
        }
    } else if (!desired && o.activeInHierarchy_) {
        o.activeInHierarchy_ = false;
        for (std::size_t i = 0; i < o.components_.size() && !o.activeInHierarchy_; ++i) {
            Component* c = o.components_[i].get();
            // Stopped even when the component is disabled, since routines depend on the object
            // being active and not on enabled_.
            StopRoutines(*c);
            if (c->enabledCalled_) {
                c->MarkEnabledCalled(false);
                c->OnDisable();
            }
        }
    } else {
        // Unchanged here; children may still need the news (for example after a re-parent).
    }
    if (o.transform_.children_.empty()) {
        return;
    }
    // Read after the callbacks, which may have changed it, so children follow the state the object
    // ended in.
    const bool active = o.activeInHierarchy_;
    // Walk a copy: a callback may re-parent or create children while we walk. The copies live
    // in one reused list per depth so that pooled pieces switching on and off allocate nothing.
    if (refreshDepth_ == refreshScratch_.size()) {
        refreshScratch_.emplace_back();
    }
    std::vector<Transform*>& children = refreshScratch_[refreshDepth_];
    children.assign(o.transform_.children_.begin(), o.transform_.children_.end());
    ++refreshDepth_;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Transform* child = children[i];
        // A child that a callback moved elsewhere is no longer this object's to update.
        if (child->parent_ == &o.transform_) {
            Refresh(child->Object(), active);
        }
    }
    --refreshDepth_;
}

// ---------------------------------------------------------------- frame phases

void Scene::RunHook(CallList& list, void (Component::*call)()) {
    // Components made during the walk wait for the next one, as a walk over a list fixed at
    // its start would have it; a call that changes the list makes the walk find its place
    // again after the component it just called.
    const uint64_t end = nextOrder_;
    for (std::size_t i = 0; i < list.items.size();) {
        Component* c = list.items[i];
        const uint64_t order = c->order_;
        if (order >= end) {
            break;
        }
        const uint64_t version = list.version;
        if (c->started_ && c->IsActiveAndEnabled()) {
            (c->*call)();
        }
        // With orders 3, 7, 8, suppose the call on 7 removes 3. The list is now 7, 8, and After(7)
        // gives 1, which is 8; plain i + 1 would give 2 and skip it. It works just as well when 7
        // removes itself.
        i = list.version == version ? i + 1 : list.After(order);
    }
}

void Scene::RunFixedUpdate() {
    RunHook(fixedUpdates_, &Component::FixedUpdate);
}

void Scene::RunAfterPhysicsStep() {
    RunWaits(WaitKind::PhysicsStep);
}

void Scene::RunStartAndUpdate() {
    const uint64_t end = nextOrder_;
    for (std::size_t i = 0; i < startDue_.items.size();) {
        Component* c = startDue_.items[i];
        const uint64_t order = c->order_;
        if (order >= end) {
            break;
        }
        const uint64_t version = startDue_.version;
        if (!c->started_ && c->IsActiveAndEnabled()) {
            // Set before Start so that it runs once even if Start disables and enables the
            // component. RefreshCalls then drops it from startDue_, which changes the version and
            // makes the walk look up its place by order.
            c->started_ = true;
            RefreshCalls(*c);
            c->Start();
        }
        i = startDue_.version == version ? i + 1 : startDue_.After(order);
    }
    // Follows the Start pass, so a component started above gets its first Update in the same
    // frame. One created during that pass is not started yet and is skipped until the next frame.
    RunHook(updates_, &Component::Update);
}

void Scene::RunRoutinesAndInvokes() {
    // Covers the timed and predicate waits as well as NextFrame; Due treats them as one phase.
    // Delayed calls run after the routines.
    RunWaits(WaitKind::NextFrame);
    const double now = Time::TimeSinceStart();
    const long long frame = Time::FrameCount();
    for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
        InvokeEntry& e = invokes_[i];
        // The frame test makes a call delayed by 0 seconds run in the next frame at the earliest,
        // even when it was scheduled earlier in this one.
        if (e.owner && e.frame < frame && now >= e.due - kTimeEpsilon) {
            // The function is moved out and the entry retired before the call, because fn may
            // schedule another call, grow invokes_ and leave e dangling.
            std::function<void()> fn = std::move(e.fn);
            e.owner = nullptr;
            fn();
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.owner; });
}

void Scene::RunLateUpdate() {
    RunHook(lateUpdates_, &Component::LateUpdate);
}

void Scene::RunEndOfFrame() {
    RunWaits(WaitKind::EndOfFrame);
}

void Scene::BroadcastApplicationPause(bool paused) {
    // Pausing has no call list, so this walks all components; those added by a callback are left
    // out by the fixed count.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c->IsActiveAndEnabled()) {
            c->OnApplicationPause(paused);
        }
    }
}

// ---------------------------------------------------------------- routines

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) {
        // Ids start at 1, so 0 means nothing was started, and StopRoutine accepts it as a no-op.
        return 0;
    }
    if (owner.destroyed_ || !owner.Object().ActiveInHierarchy()) {
        Log::Error("cannot start a routine on '" + owner.Object().Name() +
                   "': the object is inactive");
        return 0;
    }
    Routine::Handle h = routine.Release();
    h.promise().owner = &owner;
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({h, &owner, id, true});
    // Runs the routine up to its first wait before returning. It may already have finished by
    // then, in which case stopping the returned id finds no live entry.
    ResumeEntry(routines_.size() - 1);
    return id;
}

void Scene::RegisterChild(Routine::Handle child) {
    // Id 0 means a child cannot be stopped on its own by id; it ends with its parent or with its
    // owner's routines.
    routines_.push_back({child, child.promise().owner, 0, false});
}

void Scene::Unregister(Routine::Handle h) {
    for (auto& e : routines_) {
        if (e.handle == h) {
            // The slot is emptied and not erased, because RunWaits and ResumeEntry hold indices
            // into routines_.
            e.handle = {};
            routinesDirty_ = true;
            return;
        }
    }
}

void Scene::Resume(Routine::Handle h) {
    // While the depth is above 0 killed frames stay in the graveyard, since a routine that stops
    // itself must not have its frame destroyed under it.
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    if (resumeDepth_ == 0) {
        FlushGraveyard();
    }
}

void Scene::ResumeEntry(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    // Looked up again by index: the routine may have started others and moved the vector's
    // storage.
    RoutineEntry& e = routines_[index];
    // If the routine was killed while it ran, its handle is already cleared and KillEntry has
    // taken care of the frame.
    if (e.handle == h && h.done()) {
        Routine::promise_type* parent = h.promise().parent;
        const bool owned = e.owned;
        e.handle = {};
        routinesDirty_ = true;
        if (owned) {
            h.destroy();
        } else if (parent && !parent->killed) {
            // The child is done: its parent goes on now, in the same phase.
            const auto ph = Routine::Handle::from_promise(*parent);
            parent->wait = WaitKind::None;
            for (std::size_t i = 0; i < routines_.size(); ++i) {
                if (routines_[i].handle == ph) {
                    // Recursion lets a chain of finished children unwind within one phase. The
                    // parent may free this child's frame as it goes on, so neither h nor the
                    // child's promise is used afterwards.
                    ResumeEntry(i);
                    break;
                }
            }
        }
    }
    if (resumeDepth_ == 0) {
        FlushGraveyard();
    }
}

bool Scene::Due(const Routine::promise_type& p, WaitKind phase) const {
    const long long frame = Time::FrameCount();
    switch (phase) {
        case WaitKind::PhysicsStep:
            // The count must have moved past the one recorded at the wait: a wait begun at step 12
            // resumes once the count reads 13.
            return p.wait == WaitKind::PhysicsStep && Time::PhysicsStepCount() > p.waitStep;
        case WaitKind::EndOfFrame:
            return p.wait == WaitKind::EndOfFrame;
        default:
            break;
    }
    switch (p.wait) {
        case WaitKind::NextFrame:
            return frame > p.waitFrame;
        case WaitKind::Seconds:
            // Both tests must pass, so a wait of 0 seconds still lasts until the next frame.
            return frame > p.waitFrame && Time::TimeSinceStart() >= p.until - kTimeEpsilon;
        case WaitKind::RealSeconds:
            return frame > p.waitFrame && Time::RealTimeSinceStart() >= p.until;
        case WaitKind::Until:
            // A missing predicate counts as true. The frame test comes first, so the predicate is
            // not called in the frame the wait began.
            return frame > p.waitFrame && (!p.predicate || p.predicate());
        default:
            return false;
    }
}

void Scene::RunWaits(WaitKind phase) {
    // The count is fixed first: routines started during the walk have already run to their first
    // wait in StartRoutine.
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h || h.promise().killed || !Due(h.promise(), phase)) {
            continue;
        }
        // Due is false for None, so the routine is not resumed by a later walk until it takes up a
        // new wait.
        h.promise().wait = WaitKind::None;
        ResumeEntry(i);
    }
    CompactRoutines();
}

void Scene::CompactRoutines() {
    // Erasing shifts entries, so it waits until no ResumeEntry up the stack is relying on an
    // index.
    if (routinesDirty_ && resumeDepth_ == 0) {
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
        routinesDirty_ = false;
    }
}

void Scene::KillEntry(RoutineEntry& e) {
    Routine::Handle h = e.handle;
    if (!h) {
        return;
    }
    Routine::promise_type* p = &h.promise();
    // Tells a child that finishes later not to resume this parent; the cleared handle hides the
    // entry from walks.
    p->killed = true;
    e.handle = {};
    routinesDirty_ = true;
    if (e.owned) {
        graveyard_.push_back(h);
    }
    // Children awaited by this routine die with it (their frames live in its frame).
    for (auto& other : routines_) {
        // Recursion reaches grandchildren too. Comparing with p is valid because the frame is at
        // most queued in the graveyard here, not yet destroyed.
        if (other.handle && other.handle.promise().parent == p) {
            KillEntry(other);
        }
    }
}

void Scene::StopRoutine(Component& owner, RoutineId id) {
    if (id == 0) {
        return;
    }
    for (auto& e : routines_) {
        if (e.handle && e.owner == &owner && e.id == id) {
            KillEntry(e);
            break;
        }
    }
    if (resumeDepth_ == 0) {
        FlushGraveyard();
    }
}

void Scene::StopRoutines(Component& owner) {
    bool any = false;
    for (auto& e : routines_) {
        if (e.handle && e.owner == &owner) {
            KillEntry(e);
            any = true;
        }
    }
    if (any && resumeDepth_ == 0) {
        FlushGraveyard();
    }
}

void Scene::FlushGraveyard() {
    while (!graveyard_.empty()) {
        Routine::Handle h = graveyard_.back();
        // Popped before destroy, because destructors of the frame's locals may stop other routines
        // and change the graveyard.
        graveyard_.pop_back();
        h.destroy();
    }
}

void Scene::Invoke(Component& owner, std::function<void()> fn, float seconds) {
    invokes_.push_back(
        {&owner, std::move(fn), Time::TimeSinceStart() + seconds, Time::FrameCount()});
}

void Scene::CancelInvokes(Component& owner) {
    for (auto& e : invokes_) {
        if (e.owner == &owner) {
            // Emptied in place, as this may be called from a delayed call while
            // RunRoutinesAndInvokes is walking the list, which erases ownerless entries at its
            // end. Clearing fn releases what it captured right away.
            e.owner = nullptr;
            e.fn = nullptr;
        }
    }
}

}  // namespace engine
