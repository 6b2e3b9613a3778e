#pragma once
// Position, rotation and scale of a scene object relative to its parent. The world is
// left-handed: +x right, +y up, +z forward. Euler angles are degrees applied z, then x, then y.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject& Object() const { return *owner_; }

    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    /// World-space position, rotation and Euler angles.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    /// Moves by `delta` in world space.
    void Translate(const glm::vec3& delta);
    /// Rotates by Euler degrees in local space.
    void Rotate(const glm::vec3& eulerDegrees);
    /// Rotates about the world axis through `point` by `degrees`, moving the position too.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    /// Turns so that forward points at `target`.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* Parent() const { return parent_; }
    /// Re-parents; with keepWorld the world placement is kept, otherwise the local values.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* Root();
    const std::vector<Transform*>& Children() const { return children_; }
    /// Makes room for `count` children, for a pooled piece whose children come and go in play.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    bool IsChildOf(const Transform* ancestor) const;

    /// Kept from the last time it was asked for until this transform or one above it changes.
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    /// Euler degrees (z, x, y order) of a rotation, each in [0, 360).
    static glm::vec3 ToEuler(const glm::quat& q);
    static glm::quat FromEuler(const glm::vec3& degrees);

private:
    friend class SceneObject;
    friend class Scene;
    void Detach();
    void Changed();
    /// Forgets the cached world placement of this transform and everything below it.
    void MarkWorldDirty();
    void UpdateWorld() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The world placement, worked out when first asked for after a change. A dirty transform
    // always has dirty children, so marking stops where it finds one already dirty.
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace engine
