// Colliders, bodies and queries of the physics world, driven through the headless loop: what
// the box and ray queries find, how bodies move under gravity, impulses and explosions, and
// how both follow their objects being moved, switched off and switched on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "tests/support/Harness.h"

using namespace engine;
using orvanta_test::Harness;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;
constexpr float kG = 9.81f;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsWorld& World() { return PhysicsWorld::Instance(); }

    BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1),
                     int layer = 0) {
        SceneObject& o = h.Scene().CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    Rigidbody& Body(const std::string& name, glm::vec3 position, bool kinematic,
                    float mass = 1.0f) {
        BoxCollider& box = Box(name, position);
        Rigidbody& body = box.Object().AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetKinematic(kinematic);
        return body;
    }

    bool Overlaps(const Collider& c, glm::vec3 centre, glm::vec3 half,
                  glm::quat rotation = glm::quat(1, 0, 0, 0), uint32_t mask = kAllLayers) {
        for (Collider* found : World().OverlapBox(centre, half, rotation, mask)) {
            if (found == &c) {
                return true;
            }
        }
        return false;
    }

    Collider* RayHit(glm::vec3 origin, glm::vec3 direction, float distance = 100.0f,
                     uint32_t mask = kAllLayers) {
        RaycastHit hit;
        return World().Raycast(origin, direction, distance, mask, hit) ? hit.collider : nullptr;
    }

    Harness h;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A square pyramid: base corners at y = 0, x and z = ±1, apex at (0, 2, 0), and one vertex
// inside it that leaves the hull unchanged.
MeshRef Pyramid() {
    auto mesh = std::make_shared<Mesh>("pyramid");
    mesh->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}, {0, 0.5f, 0}};
    mesh->indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
    mesh->MarkChanged();
    return mesh;
}

// A unit cube as a mesh: its hull goes through Bullet's general convex tests, while a box
// collider of the same size takes the exact box tests.
MeshRef Cube() {
    auto mesh = std::make_shared<Mesh>("cube");
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.5f, 0.5f}) {
            for (float z : {-0.5f, 0.5f}) {
                mesh->positions.push_back({x, y, z});
            }
        }
    }
    mesh->MarkChanged();
    return mesh;
}

TEST_F(PhysicsTest, OverlapFiltersByLayerMask) {
    BoxCollider& box = Box("box", {0, 0, 0}, glm::vec3(1), 8);
    struct Case {
        uint32_t mask;
        bool found;
    };
    const Case cases[] = {{LayerBit(8), true},
                          {LayerBit(9), false},
                          {LayerBit(8) | LayerBit(9), true},
                          {kAllLayers, true},
                          {0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Overlaps(box, {0, 0, 0}, glm::vec3(0.5f), glm::quat(1, 0, 0, 0), c.mask), c.found)
            << "mask " << c.mask;
    }
    // A layer change counts from the next query on.
    box.Object().SetLayer(9);
    EXPECT_TRUE(Overlaps(box, {0, 0, 0}, glm::vec3(0.5f), glm::quat(1, 0, 0, 0), LayerBit(9)));
    EXPECT_FALSE(Overlaps(box, {0, 0, 0}, glm::vec3(0.5f), glm::quat(1, 0, 0, 0), LayerBit(8)));

    // Several finds come in the colliders' creation order; a reused vector is cleared first.
    BoxCollider& second = Box("second", {0.5f, 0, 0}, glm::vec3(1), 9);
    std::vector<Collider*> out{&second, &second, &second};
    EXPECT_EQ(World().OverlapBox({0, 0, 0}, glm::vec3(1), glm::quat(1, 0, 0, 0), kAllLayers, out),
              2u);
    EXPECT_EQ(out, (std::vector<Collider*>{&box, &second}));
}

TEST_F(PhysicsTest, OverlapUsesTheExactRotatedBox) {
    // A unit box spanning x 1..2; a long thin query box through the origin along its own x.
    BoxCollider& target = Box("target", {1.5f, 0, 0});
    const glm::vec3 thin(1.2f, 0.05f, 0.05f);
    struct Case {
        const char* what;
        glm::vec3 centre;
        glm::vec3 half;
        glm::vec3 euler;
        bool found;
    };
    const Case cases[] = {
        {"along x, reaching 0.2 into the box", {0, 0, 0}, thin, {0, 0, 0}, true},
        {"turned to y", {0, 0, 0}, thin, {0, 0, 90}, false},
        {"turned to z", {0, 0, 0}, thin, {0, 90, 0}, false},
        {"turned 45 degrees, its end short of x = 1", {0, 0, 0}, thin, {0, 0, 45}, false},
        {"turned 20 degrees, still reaching in", {0, 0, 0}, thin, {0, 0, 20}, true},
        {"ending 0.001 short of the face", {0, 0, 0}, {0.999f, 0.5f, 0.5f}, {0, 0, 0}, false},
        {"touching the face", {0, 0, 0}, {1.0f, 0.5f, 0.5f}, {0, 0, 0}, true},
        {"0.001 into the face", {0, 0, 0}, {1.001f, 0.5f, 0.5f}, {0, 0, 0}, true},
        // Turned 45 degrees about z, a cube of half size 0.3 points a corner along +x, reaching
        // 0.3·√2 = 0.424 beyond its centre (unturned, only 0.3).
        {"corner 0.02 short of the face", {0.556f, 0, 0}, glm::vec3(0.3f), {0, 0, 45}, false},
        {"corner 0.02 into the face", {0.596f, 0, 0}, glm::vec3(0.3f), {0, 0, 45}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Overlaps(target, c.centre, c.half, Transform::FromEuler(c.euler)), c.found)
            << c.what;
    }

    // The collider's own rotation counts too: a 4-long bar along x, then turned along z.
    BoxCollider& bar = Box("bar", {0, 5, 0}, {4, 0.2f, 0.2f});
    EXPECT_TRUE(Overlaps(bar, {1.8f, 5, 0}, glm::vec3(0.1f)));
    bar.GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(Overlaps(bar, {1.8f, 5, 0}, glm::vec3(0.1f)));
    EXPECT_TRUE(Overlaps(bar, {0, 5, 1.8f}, glm::vec3(0.1f)));
}

TEST_F(PhysicsTest, BoxTestsAgreeWithTheGeneralConvexTests) {
    // The same turned, stretched box twice: once as a box collider (layer 1), once as the hull
    // of a cube mesh (layer 2). Random query boxes and rays must find both or neither, except
    // where they only graze it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto randomRotation = [&] {
        return glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
    };
    const glm::vec3 scale(1.5f, 0.6f, 1.0f);
    BoxCollider& box = Box("box", {0, 0, 0}, scale, 1);
    box.GetTransform().SetRotation(randomRotation());
    SceneObject& hullObject = h.Scene().CreateObject("hull");
    hullObject.SetLayer(2);
    hullObject.GetTransform().SetRotation(box.GetTransform().Rotation());
    hullObject.GetTransform().SetLocalScale(scale);
    MeshCollider& hull = hullObject.AddComponent<MeshCollider>();
    hull.SetSharedMesh(Cube());

    int overlaps = 0;
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 centre = glm::vec3(unit(random), unit(random), unit(random)) * 1.6f;
        const glm::vec3 half =
            glm::abs(glm::vec3(unit(random), unit(random), unit(random))) * 0.6f + glm::vec3(0.05f);
        const glm::quat rotation = randomRotation();
        const bool byBox = Overlaps(box, centre, half, rotation, LayerBit(1));
        if (byBox != Overlaps(box, centre, half * 0.99f, rotation, LayerBit(1)) ||
            byBox != Overlaps(box, centre, half * 1.01f, rotation, LayerBit(1))) {
            continue;  // grazing
        }
        ++compared;
        overlaps += byBox ? 1 : 0;
        EXPECT_EQ(byBox, Overlaps(hull, centre, half, rotation, LayerBit(2))) << "query " << i;
    }
    // Both outcomes came up often enough for the comparison to mean something.
    EXPECT_GT(compared, 300);
    EXPECT_GT(overlaps, 60);
    EXPECT_LT(overlaps, compared - 60);

    for (int i = 0; i < 200; ++i) {
        const glm::vec3 origin =
            glm::normalize(glm::vec3(unit(random), unit(random), unit(random))) * 4.0f;
        const glm::vec3 direction = glm::normalize(
            glm::vec3(unit(random), unit(random), unit(random)) * 0.8f - origin * 0.25f);
        RaycastHit byBox;
        RaycastHit byHull;
        const bool boxHit = World().Raycast(origin, direction, 10, LayerBit(1), byBox);
        ASSERT_EQ(boxHit, World().Raycast(origin, direction, 10, LayerBit(2), byHull))
            << "ray " << i;
        // Bullet's general ray cast stops within about 1 % of a hull's surface and its normal
        // can be a few degrees off; the box test is exact (the table of rays above holds it
        // to 1e-4).
        if (boxHit) {
            EXPECT_NEAR(byBox.distance, byHull.distance, 0.01f) << "ray " << i;
            EXPECT_GT(glm::dot(byBox.normal, byHull.normal), 0.99f) << "ray " << i;
        }
    }
}

TEST_F(PhysicsTest, InactiveAndDisabledCollidersAreNotFound) {
    SceneObject& parent = h.Scene().CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    child.GetTransform().SetLocalPosition({0, 0, 5});
    BoxCollider& box = child.AddComponent<BoxCollider>();
    Rigidbody& body = Body("body", {0, 0, 10}, true);
    BoxCollider& bodyBox = *body.Object().GetComponent<BoxCollider>();

    auto seen = [&](const Collider& c) {
        const glm::vec3 centre = c.GetTransform().Position();
        const bool overlap = Overlaps(c, centre, glm::vec3(0.1f));
        const bool ray = RayHit(centre - glm::vec3(3, 0, 0), {1, 0, 0}) == &c;
        EXPECT_EQ(overlap, ray) << "the two queries disagree";
        return overlap && ray;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool boxSeen;
        bool bodySeen;
    };
    const Step steps[] = {
        {"both present", [] {}, true, true},
        {"child object off", [&] { child.SetActive(false); }, false, true},
        {"child object on", [&] { child.SetActive(true); }, true, true},
        {"collider disabled", [&] { box.SetEnabled(false); }, false, true},
        {"collider enabled", [&] { box.SetEnabled(true); }, true, true},
        {"parent off", [&] { parent.SetActive(false); }, false, true},
        {"parent on", [&] { parent.SetActive(true); }, true, true},
        {"body's collider disabled", [&] { bodyBox.SetEnabled(false); }, true, false},
        {"body's collider enabled", [&] { bodyBox.SetEnabled(true); }, true, true},
        {"body object off", [&] { body.Object().SetActive(false); }, true, false},
        {"body object on", [&] { body.Object().SetActive(true); }, true, true},
        {"child destroyed",
         [&] {
             h.Scene().Destroy(child);
             h.Step();
         },
         false, true},
    };
    for (const Step& s : steps) {
        s.act();
        if (s.boxSeen) {
            EXPECT_TRUE(seen(box)) << s.what;
        } else {
            EXPECT_TRUE(World().OverlapBox({0, 0, 5}, glm::vec3(0.1f)).empty()) << s.what;
        }
        EXPECT_EQ(seen(bodyBox), s.bodySeen) << s.what;
    }
}

TEST_F(PhysicsTest, QueriesSeeTransformsWithoutStepping) {
    SceneObject& parent = h.Scene().CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    BoxCollider& box = child.AddComponent<BoxCollider>();
    Rigidbody& kinematic = Body("kinematic", {0, 0, 20}, true);
    const Collider& kinematicBox = *kinematic.Object().GetComponent<BoxCollider>();

    child.GetTransform().SetPosition({3, 0, 0});
    EXPECT_TRUE(Overlaps(box, {3, 0, 0}, glm::vec3(0.1f)));
    EXPECT_FALSE(Overlaps(box, {0, 0, 0}, glm::vec3(0.1f)));

    parent.GetTransform().SetPosition({0, 4, 0});
    EXPECT_TRUE(Overlaps(box, {3, 4, 0}, glm::vec3(0.1f)));
    EXPECT_EQ(RayHit({3, 10, 0}, {0, -1, 0}), &box);

    // Scaling the parent grows the box and moves the child with it.
    parent.GetTransform().SetLocalScale(glm::vec3(2));
    EXPECT_TRUE(Overlaps(box, {6, 4.9f, 0}, glm::vec3(0.01f)));
    EXPECT_FALSE(Overlaps(box, {6, 5.1f, 0}, glm::vec3(0.01f)));

    // The box's own centre and size, in its scaled local space.
    parent.GetTransform().SetLocalScale(glm::vec3(1));
    box.SetCenter({0, 1, 0});
    box.SetSize({1, 0.5f, 1});
    EXPECT_TRUE(Overlaps(box, {3, 5.2f, 0}, glm::vec3(0.01f)));
    EXPECT_FALSE(Overlaps(box, {3, 4.7f, 0}, glm::vec3(0.01f)));

    // A kinematic body follows its transform at once as well.
    kinematic.GetTransform().SetPosition({0, 0, 30});
    EXPECT_TRUE(Overlaps(kinematicBox, {0, 0, 30}, glm::vec3(0.1f)));
    EXPECT_FALSE(Overlaps(kinematicBox, {0, 0, 20}, glm::vec3(0.1f)));
}

TEST_F(PhysicsTest, RaycastReportsTheNearestHitOnTheMask) {
    BoxCollider& near = Box("near", {0, 0, 5}, glm::vec3(1), 1);
    BoxCollider& far = Box("far", {0, 0, 10}, glm::vec3(1), 2);
    BoxCollider& trigger = Box("trigger", {0, 0, 15}, glm::vec3(1), 4);
    trigger.SetIsTrigger(true);
    SceneObject& pyramidObject = h.Scene().CreateObject("pyramid");
    pyramidObject.SetLayer(3);
    pyramidObject.GetTransform().SetPosition({0, 0, 20});
    pyramidObject.GetTransform().SetLocalScale(glm::vec3(2));
    MeshCollider& pyramid = pyramidObject.AddComponent<MeshCollider>();
    pyramid.SetSharedMesh(Pyramid());

    struct Case {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        uint32_t mask;
        const Collider* collider;  // nullptr: no hit
        float distance;
        glm::vec3 normal;
    };
    const glm::vec3 o(0.1f, 0.2f, 0);
    const Case cases[] = {
        {"nearest first", o, {0, 0, 1}, 100, kAllLayers, &near, 4.5f, {0, 0, -1}},
        {"direction need not be unit", o, {0, 0, 7}, 100, kAllLayers, &near, 4.5f, {0, 0, -1}},
        {"mask skips the near box", o, {0, 0, 1}, 100, LayerBit(2), &far, 9.5f, {0, 0, -1}},
        {"triggers are hit", o, {0, 0, 1}, 100, LayerBit(4), &trigger, 14.5f, {0, 0, -1}},
        {"too short", o, {0, 0, 1}, 4.4f, kAllLayers, nullptr, 0, {}},
        {"just long enough", o, {0, 0, 1}, 4.51f, kAllLayers, &near, 4.5f, {0, 0, -1}},
        {"nothing on the mask", o, {0, 0, 1}, 100, LayerBit(5), nullptr, 0, {}},
        {"pointing away", o, {0, 0, -1}, 100, kAllLayers, nullptr, 0, {}},
        {"zero direction", o, {0, 0, 0}, 100, kAllLayers, nullptr, 0, {}},
        {"starting inside the near box, it finds the far one",
         {0, 0, 5},
         {0, 0, 1},
         100,
         kAllLayers,
         &far,
         4.5f,
         {0, 0, -1}},
        // Scaled by 2 the apex stands at y = 4; at x = 1 the slanted face is at y = 2.
        {"hull apex from above", {0, 10, 20}, {0, -1, 0}, 100, LayerBit(3), &pyramid, 6, {0, 1, 0}},
        {"hull slope from above",
         {1, 10, 20},
         {0, -1, 0},
         100,
         LayerBit(3),
         &pyramid,
         8,
         glm::normalize(glm::vec3(2, 1, 0))},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = World().Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit);
        ASSERT_EQ(found, c.collider != nullptr) << c.what;
        if (!found) {
            continue;
        }
        EXPECT_EQ(hit.collider, c.collider) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        ExpectNear(hit.point, c.origin + glm::normalize(c.direction) * c.distance, 1e-4f, c.what);
        if (c.collider != &pyramid || c.distance != 6) {  // the apex has no single normal
            ExpectNear(hit.normal, c.normal, 1e-4f, c.what);
        }
    }
}

TEST_F(PhysicsTest, DynamicBodyFallsKinematicBodyStays) {
    Rigidbody& dynamic = Body("dynamic", {0, 100, 0}, false);
    Rigidbody& kinematic = Body("kinematic", {5, 100, 0}, true);
    const int64_t before = Time::PhysicsStepCount();
    h.StepSeconds(1.0);
    const float n = static_cast<float>(Time::PhysicsStepCount() - before);
    ASSERT_GT(n, 40);

    // Bullet integrates velocity first, then position: after n steps v = -g·n·dt and the drop
    // is g·dt²·n(n+1)/2.
    EXPECT_NEAR(dynamic.Velocity().y, -kG * n * kDt, 1e-3f);
    EXPECT_NEAR(dynamic.GetTransform().Position().y, 100 - kG * kDt * kDt * n * (n + 1) / 2, 1e-3f);
    EXPECT_EQ(kinematic.GetTransform().Position(), glm::vec3(5, 100, 0));
    EXPECT_EQ(kinematic.Velocity(), glm::vec3(0));

    // Gravity is the world's to set; a changed gravity reaches bodies already falling.
    World().SetGravity({0, 0, 0});
    EXPECT_EQ(World().Gravity(), glm::vec3(0));
    const glm::vec3 velocity = dynamic.Velocity();
    h.Step(10);
    ExpectNear(dynamic.Velocity(), velocity, 1e-4f, "no gravity, no change");
}

TEST_F(PhysicsTest, SwitchingBetweenKinematicAndDynamic) {
    Rigidbody& brick = Body("brick", {0, 10, 0}, true);
    h.Step(30);
    EXPECT_EQ(brick.GetTransform().Position(), glm::vec3(0, 10, 0));

    // A kinematic body ignores pushes.
    brick.AddForce({0, 100, 0}, ForceMode::Impulse);
    EXPECT_EQ(brick.Velocity(), glm::vec3(0));

    brick.SetKinematic(false);
    h.Step(30);
    EXPECT_LT(brick.GetTransform().Position().y, 9.0f);
    EXPECT_LT(brick.Velocity().y, -1.0f);

    // Back to kinematic: it stops where it is and follows its transform again.
    brick.SetKinematic(true);
    const glm::vec3 stopped = brick.GetTransform().Position();
    EXPECT_EQ(brick.Velocity(), glm::vec3(0));
    h.Step(30);
    EXPECT_EQ(brick.GetTransform().Position(), stopped);

    // Turned off and on again (a pooled piece), a dynamic body starts from rest at its
    // transform.
    brick.SetKinematic(false);
    h.Step(10);
    brick.Object().SetActive(false);
    brick.GetTransform().SetPosition({0, 50, 0});
    brick.Object().SetActive(true);
    EXPECT_EQ(brick.Velocity(), glm::vec3(0));
    h.Step(2);
    EXPECT_GT(brick.GetTransform().Position().y, 49.9f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicBodies) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& crate = Body("crate", {0, 0.5f, 0}, false);
    Rigidbody& pusher = Body("pusher", {-3, 0.5f, 0}, true);
    h.StepSeconds(3.0);  // both at rest long enough to fall asleep
    for (int i = 0; i < 60; ++i) {
        pusher.GetTransform().Translate({0.05f, 0, 0});
        h.Step();
    }
    // The pusher's face went from x = -2.5 to 0.5 and shoved the crate ahead of it, never
    // through it.
    EXPECT_GT(crate.GetTransform().Position().x, 0.8f);
    EXPECT_GT(crate.GetTransform().Position().x, pusher.GetTransform().Position().x + 0.95f);

    // While nothing is dynamic physics idles. A kinematic body moved far meanwhile must not hit
    // a new dynamic body with all that distance as speed.
    crate.SetKinematic(true);
    Rigidbody& far = Body("far", {-100, 0.5f, 20}, true);
    h.Step(10);
    far.GetTransform().SetPosition({-0.5f, 0.5f, 20});
    Rigidbody& fresh = Body("fresh", {0.5f, 0.5f, 20}, false);
    h.Step(5);
    EXPECT_LT(glm::length(fresh.Velocity()), 1.0f);
}

TEST_F(PhysicsTest, DynamicBodiesRestOnSolidsPassTriggersAndTeleport) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider& zone = Box("zone", {0, 3, 0}, {40, 1, 40});
    zone.SetIsTrigger(true);
    Rigidbody& crate = Body("crate", {0, 6, 0}, false);
    // A box above its pivot: the body turns about the box's centre, and the transform keeps
    // the offset.
    Rigidbody& raised = Body("raised", {-5, 6, 0}, false);
    raised.Object().GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    // A body carrying a collider on a child object (standing, following the body) is not pushed
    // by its own child.
    Rigidbody& carrier = Body("carrier", {0, 6, 5}, false);
    SceneObject& handle = carrier.Object().CreateChild("handle");
    handle.AddComponent<BoxCollider>().SetSize(glm::vec3(0.5f));
    // A hull body, as the character is when it falls.
    SceneObject& figure = h.Scene().CreateObject("figure");
    figure.GetTransform().SetPosition({5, 6, 0});
    figure.AddComponent<MeshCollider>().SetSharedMesh(Pyramid());
    Rigidbody& hull = figure.AddComponent<Rigidbody>();
    h.StepSeconds(3.0);

    // Through the trigger, onto the ground.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(crate.Velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(raised.GetTransform().Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(carrier.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(carrier.Velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(hull.GetTransform().Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(hull.Velocity()), 0.0f, 0.05f);
    EXPECT_TRUE(Overlaps(zone, {0, 3, 0}, glm::vec3(0.1f))) << "overlap queries find triggers";

    // Writing the transform of a dynamic body teleports it; queries see it there at once and
    // it falls on from there.
    crate.GetTransform().SetPosition({5, 8, 10});
    const Collider* crateBox = crate.Object().GetComponent<BoxCollider>();
    EXPECT_TRUE(Overlaps(*crateBox, {5, 8, 10}, glm::vec3(0.1f)));
    h.Step(2);
    EXPECT_GT(crate.GetTransform().Position().y, 7.9f);
    EXPECT_LT(crate.GetTransform().Position().y, 8.0f);
    EXPECT_NEAR(crate.GetTransform().Position().x, 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, ImpulseChangesVelocityByImpulseOverMass) {
    World().SetGravity({0, 0, 0});
    const glm::vec3 impulse(3, 0, -6);
    float y = 0;
    for (float mass : {0.5f, 1.0f, 4.0f}) {
        const std::string what = "mass " + std::to_string(mass);
        y += 10;  // each mass in a row of its own, so that no two bodies meet
        Rigidbody& body = Body("body", {0, y, 0}, false, mass);
        body.AddForce(impulse, ForceMode::Impulse);
        ExpectNear(body.Velocity(), impulse / mass, 1e-5f, what);

        // A force acts for one step: an impulse of force × dt.
        Rigidbody& pushed = Body("pushed", {10, y, 0}, false, mass);
        pushed.AddForce(impulse, ForceMode::Force);
        EXPECT_EQ(pushed.Velocity(), glm::vec3(0)) << what;
        h.Step(2);
        ExpectNear(pushed.Velocity(), impulse * kDt / mass, 1e-5f, what);

        // An angular impulse about y turns a unit cube (inertia m/6) at 6·L/m.
        Rigidbody& spun = Body("spun", {20, y, 0}, false, mass);
        spun.AddTorque({0, 1.5f, 0}, ForceMode::Impulse);
        ExpectNear(spun.AngularVelocity(), glm::vec3(0, 6 * 1.5f / mass, 0), 1e-4f, what);

        // An impulse off the centre both moves and turns.
        Rigidbody& struck = Body("struck", {30, y, 0}, false, mass);
        struck.AddForceAtPosition({0, 0, 1}, {31, y, 0}, ForceMode::Impulse);
        ExpectNear(struck.Velocity(), glm::vec3(0, 0, 1 / mass), 1e-5f, what);
        // Arm (1, 0, 0) × (0, 0, 1) = (0, -1, 0).
        ExpectNear(struck.AngularVelocity(), glm::vec3(0, -6 / mass, 0), 1e-4f, what);
    }
    Rigidbody& body = *h.Scene().FindObjectOfType<Rigidbody>();
    body.SetMass(0);
    EXPECT_TRUE(h.Logged("a mass must be above 0"));
    EXPECT_EQ(body.Mass(), 0.5f);
}

TEST_F(PhysicsTest, ExplosionPushesAwayWithLinearFallOff) {
    World().SetGravity({0, 0, 0});
    const glm::vec3 centre(0, 0, 0);
    const float force = 20.0f;
    const float radius = 10.0f;
    struct Case {
        glm::vec3 position;
        float upwards;
        glm::vec3 velocity;
    };
    const Case cases[] = {
        {{2.5f, 0, 0}, 0, {15, 0, 0}},
        {{0, 0, -5}, 0, {0, 0, -10}},
        {{0, 7.5f, 0}, 0, {0, 5, 0}},
        {{-6, 0, 8}, 0, {0, 0, 0}},  // exactly at the radius
        {{12, 0, 0}, 0, {0, 0, 0}},  // beyond it
        // Pushed from (0, -5, 0), falling off from (0, 0, 0): 10 along (0, 1, 1)/√2.
        {{0, 0, 5}, 5, {0, 7.0711f, 7.0711f}},
    };
    for (const Case& c : cases) {
        Rigidbody& body = Body("body", c.position, false);
        body.AddExplosionForce(force, centre, radius, c.upwards, ForceMode::Impulse);
        ExpectNear(body.Velocity(), c.velocity, 1e-3f,
                   "at " + std::to_string(c.position.x) + "," + std::to_string(c.position.z));
        h.Scene().DestroyImmediate(body.Object());
    }

    // As a force it acts for one step, and it wakes a sleeping body first.
    Rigidbody& sleeper = Body("sleeper", {5, 0, 0}, false, 2.0f);
    ASSERT_TRUE(h.StepUntil([&] { return sleeper.IsSleeping(); }, 600));
    sleeper.AddExplosionForce(force, centre, radius);
    EXPECT_FALSE(sleeper.IsSleeping());
    h.Step(2);
    ExpectNear(sleeper.Velocity(), glm::vec3(force * 0.5f * kDt / 2.0f, 0, 0), 1e-4f,
               "after one step");
    h.Step(10);
    ExpectNear(sleeper.Velocity(), glm::vec3(force * 0.5f * kDt / 2.0f, 0, 0), 1e-4f,
               "and no more");

    Rigidbody& kinematic = Body("kinematic", {1, 0, 0}, true);
    kinematic.AddExplosionForce(force, centre, radius);
    h.Step(2);
    EXPECT_EQ(kinematic.GetTransform().Position(), glm::vec3(1, 0, 0));
}

}  // namespace
