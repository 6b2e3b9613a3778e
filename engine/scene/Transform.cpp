/*
 * Stores an object's placement as local position, rotation and scale, and works out its world
 * matrix and rotation when they are asked for. World-space setters convert into the parent's space
 * and end in the local setters, which mark the cached world values of the whole subtree dirty and
 * then tell the owner. Reading a dirty transform refreshes its ancestors first, so a clean one has
 * clean ancestors. Re-parenting also dirties the subtree, but reports through the owner's parent
 * callback.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here, while 725 becomes 5.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // Values a hair below 360 print as 360; they mean 0.
    return d >= 359.9999f ? 0.0f : d;
}
}  // namespace

// Marking comes first, so whoever the owner tells reads the new world placement rather than the
// cached old one.
void Transform::Changed() {
    MarkWorldDirty();
    owner_->OnTransformChanged();
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) {
        return;  // its children are dirty already
    }
    worldDirty_ = true;
    // The inverse has its own flag because UpdateWorld clears worldDirty_ without computing an
    // inverse.
    inverseDirty_ = true;
    for (Transform* child : children_) {
        child->MarkWorldDirty();
    }
}

// Scale acts first, then rotation, then translation, then the parent's matrix. Reading the parent
// cleans it too, which the early return in MarkWorldDirty depends on.
void Transform::UpdateWorld() const {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        world_ = parent_->LocalToWorldMatrix() * local;
        // Built from rotations alone, so scale in the matrices cannot distort it.
        worldRotation_ = parent_->Rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalizing keeps rounding errors from building up over repeated Rotate calls.
    localRotation_ = glm::normalize(q);
    Changed();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(FromEuler(degrees));
}

// Needs the parent's matrix but not this transform's own, so its cache may stay dirty.
glm::vec3 Transform::Position() const {
    if (!parent_) {
        return localPosition_;
    }
    return parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
    if (worldDirty_) {
        UpdateWorld();
    }
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

void Transform::Translate(const glm::vec3& delta) {
    SetPosition(Position() + delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * FromEuler(eulerDegrees));
}

// The offset from the point is turned, then the object itself by the same rotation. With the
// origin, the y axis and 90 degrees, an object at (0, 0, 1) moves to (1, 0, 0).
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) {
        return;
    }
    // quatLookAtLH builds the rotation whose forward (+z) is the direction.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

// Does nothing if the parent is unchanged or if the new parent is this transform or lies below it,
// which would close a loop. The new child goes last among its siblings.
void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) {
        return;
    }
    // Read before Detach, while the old parent still defines the world placement.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    Detach();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    // Detach marks nothing when there was no old parent, so a former root is marked here.
    MarkWorldDirty();
    if (keepWorld) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * worldRot : worldRot;
        const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        // Undoes the new parent's scale per axis: world scale 3 under a parent scale of 2 gives
        // local 1.5. A zero parent axis cannot be divided out, so the world value is stored.
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    owner_->OnParentChanged();
}

// Does not notify the owner; SetParent does that once the new parent is in place. The remaining
// siblings keep their order.
void Transform::Detach() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
        MarkWorldDirty();
    }
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

// Counts a transform as a child of itself. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

// Refers to the cache itself, so the matrix behind it is replaced by a refresh after a change;
// copy it to keep the old value.
const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (worldDirty_) {
        UpdateWorld();
    }
    return world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    if (worldDirty_ || inverseDirty_) {
        worldInverse_ = glm::inverse(LocalToWorldMatrix());
        inverseDirty_ = false;
    }
    return worldInverse_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // z first, then x, then y: the rightmost factor acts first.
    return qy * qx * qz;
}

// asin yields x between -90 and 90, so other inputs come back as an equal rotation with different
// angles: (120, 0, 0) returns as (60, 180, 180).
glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // For R = Ry * Rx * Rz: m[2][1] (column 2, row 1) = -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // Within about 0.8 degrees of straight up or down, cos(x) is near zero and the atan2 arguments
    // below lose their meaning.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
