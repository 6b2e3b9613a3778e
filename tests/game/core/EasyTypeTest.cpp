// The easing curves: their values at the points the animations rely on, the
// precision rule of the elastic curves, and the dispatch by LerpType.

#include "game/core/EasyType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Orvanta {
namespace {

using Curve = float (*)(float);

// One row of the table that drives the looping tests: the enum member, the function it has to
// select, and a name that only goes into failure messages.
struct NamedCurve {
    LerpType type;
    Curve curve;
    const char* name;
};

// The order of the rows matters. MembersHaveTheirValuesInOrder compares each row's index with the
// number of its enum member, so a row for a new curve belongs at the position of that number, not
// simply at the end. The table is built on the first call and shared afterwards.
const std::vector<NamedCurve>& AllCurves() {
    static const std::vector<NamedCurve> curves = {
        {LerpType::Liner, EasyType::Liner, "Liner"},
        {LerpType::EaseInQuad, EasyType::EaseInQuad, "EaseInQuad"},
        {LerpType::EaseOutQuad, EasyType::EaseOutQuad, "EaseOutQuad"},
        {LerpType::EaseInOutQuad, EasyType::EaseInOutQuad, "EaseInOutQuad"},
        {LerpType::EaseInCubic, EasyType::EaseInCubic, "EaseInCubic"},
        {LerpType::EaseOutCubic, EasyType::EaseOutCubic, "EaseOutCubic"},
        {LerpType::EaseInOutCubic, EasyType::EaseInOutCubic, "EaseInOutCubic"},
        {LerpType::EaseInQuart, EasyType::EaseInQuart, "EaseInQuart"},
        {LerpType::EaseOutQuart, EasyType::EaseOutQuart, "EaseOutQuart"},
        {LerpType::EaseInOutQuart, EasyType::EaseInOutQuart, "EaseInOutQuart"},
        {LerpType::EaseInQuint, EasyType::EaseInQuint, "EaseInQuint"},
        {LerpType::EaseOutQuint, EasyType::EaseOutQuint, "EaseOutQuint"},
        {LerpType::EaseInOutQuint, EasyType::EaseInOutQuint, "EaseInOutQuint"},
        {LerpType::EaseInElastic, EasyType::EaseInElastic, "EaseInElastic"},
        {LerpType::EaseOutElastic, EasyType::EaseOutElastic, "EaseOutElastic"},
        {LerpType::EaseInOutElastic, EasyType::EaseInOutElastic, "EaseInOutElastic"},
    };
    return curves;
}

// Gives 141 points from -0.20 to 1.20, so the curves are also tried outside their normal range.
// Each point is divided out of an integer instead of summed from a step: 50 / 100 is then exactly
// 0.5f, which the elastic test needs to skip its special points by plain equality.
std::vector<float> Grid() {
    std::vector<float> ts;
    for (int i = -20; i <= 120; ++i) {
        ts.push_back(static_cast<float>(i) / 100.0f);
    }
    return ts;
}

TEST(EasyTypeTest, MembersHaveTheirValuesInOrder) {
    const auto& curves = AllCurves();
    for (size_t i = 0; i < curves.size(); ++i) {
        // Liner must be 0 and EaseInOutElastic 15. The dispatch test further down relies on this
        // when it takes 16 as the first number past the last member.
        EXPECT_EQ(static_cast<int32_t>(curves[i].type), static_cast<int32_t>(i)) << curves[i].name;
    }
}

TEST(EasyTypeTest, ValuesAtTheSpecifiedPoints) {
    const struct {
        Curve curve;
        float t, expected;
        const char* what;
    } cases[] = {
        {EasyType::EaseOutQuad, 0.5f, 0.75f, "EaseOutQuad(0.5)"},
        {EasyType::EaseInOutQuad, 0.25f, 0.125f, "EaseInOutQuad(0.25)"},
        {EasyType::EaseInOutQuad, 0.75f, 0.875f, "EaseInOutQuad(0.75)"},
        {EasyType::EaseOutCubic, 0.5f, 0.875f, "EaseOutCubic(0.5)"},
        {EasyType::EaseInQuad, 0.5f, 0.25f, "EaseInQuad(0.5)"},
        {EasyType::EaseInCubic, 0.5f, 0.125f, "EaseInCubic(0.5)"},
        {EasyType::EaseOutQuart, 0.5f, 0.9375f, "EaseOutQuart(0.5)"},
        {EasyType::EaseInOutCubic, 0.25f, 0.0625f, "EaseInOutCubic(0.25)"},
        {EasyType::EaseInOutQuart, 0.25f, 0.03125f, "EaseInOutQuart(0.25)"},
        {EasyType::EaseInOutQuint, 0.75f, 0.984375f, "EaseInOutQuint(0.75)"},
        {EasyType::EaseOutQuint, 0.5f, 0.96875f, "EaseOutQuint(0.5)"},
        // No clamping: past the end an out-curve falls back, before the start it mirrors.
        {EasyType::EaseInQuad, -1.0f, 1.0f, "EaseInQuad(-1)"},
        {EasyType::EaseInOutQuad, 2.0f, -1.0f, "EaseInOutQuad(2)"},
        {EasyType::Liner, 1.7f, 1.7f, "Liner(1.7)"},
    };
    for (const auto& c : cases) {
        // Exact comparison holds because these inputs and results fit a float without rounding.
        // For EaseInOutQuint(0.75) the value is 1 - 16 * 0.25^5 = 1 - 16 / 1024 = 0.984375.
        EXPECT_EQ(c.curve(c.t), c.expected) << c.what;
    }
    // 1.1 has no exact float, so this one is compared with a tolerance. The value is 1 - (1 -
    // 1.1)^2 = 0.99, which is already falling back below 1.
    EXPECT_FLOAT_EQ(EasyType::EaseOutQuad(1.1f), 0.99f);
}

TEST(EasyTypeTest, PolynomialCurvesRunFromZeroToOneAndSplitOnesMeetAtOneHalf) {
    for (const NamedCurve& c : AllCurves()) {
        // The elastic curves are the last three members, so one comparison leaves them out; their
        // ends are checked in the next test. A curve added behind them in the enum would be
        // skipped here too.
        if (c.type >= LerpType::EaseInElastic) {
            continue;
        }
        EXPECT_EQ(c.curve(0.0f), 0.0f) << c.name;
        EXPECT_EQ(c.curve(1.0f), 1.0f) << c.name;
    }
    for (Curve split : {EasyType::EaseInOutQuad, EasyType::EaseInOutCubic, EasyType::EaseInOutQuart,
                        EasyType::EaseInOutQuint}) {
        EXPECT_EQ(split(0.5f), 0.5f);
        // Just below the midpoint the first half applies and stays below 0.5.
        EXPECT_LT(split(std::nextafter(0.5f, 0.0f)), 0.5f);
    }
}

TEST(EasyTypeTest, ElasticCurvesHitTheirEndsAndTheirLimitsAtTheUndefinedPoints) {
    EXPECT_EQ(EasyType::EaseInOutElastic(0.0f), 0.0f);
    EXPECT_EQ(EasyType::EaseInOutElastic(1.0f), 1.0f);
    EXPECT_EQ(EasyType::EaseInElastic(1.0f), 1.0f);
    EXPECT_EQ(EasyType::EaseOutElastic(0.0f), 0.0f);
    // Where the formulas divide by zero: the limits, and no NaN or infinity.
    EXPECT_EQ(EasyType::EaseInElastic(0.0f), 0.0f);
    EXPECT_EQ(EasyType::EaseOutElastic(1.0f), 1.0f);
    EXPECT_EQ(EasyType::EaseInOutElastic(0.5f), 0.5f);
    // The limits are what the curves approach from either side.
    const float e = 1e-4f;
    // Close to 0 the coefficient grows as the sine shrinks, and the product stays finite. For t =
    // 0.0001 the coefficient is 0.04 - 400 = -399.96 and the sine about 0.0025, so the product is
    // about -0.9999 and the result, after adding 1, about 0.0001.
    EXPECT_NEAR(EasyType::EaseInElastic(e), 0.0f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseInElastic(-e), 0.0f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseOutElastic(1.0f - e), 1.0f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseOutElastic(1.0f + e), 1.0f, 1e-3f);
    // On this side u is -0.0001: the coefficient 0.02 - 100 = -99.98 times a sine of about -0.005
    // gives roughly 0.4999. On the other side the product is about -0.4999 and the added 1 brings
    // it to 0.5001, so both halves close in on 0.5.
    EXPECT_NEAR(EasyType::EaseInOutElastic(0.5f - e), 0.5f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseInOutElastic(0.5f + e), 0.5f, 1e-3f);
}

// The rule written out once more, step by step: coefficient and sine argument in single
// precision, sine, product and "+ 1" in double, one rounding at the end.
float ElasticByTheRule(float coefficient, float argument, bool plusOne) {
    // The casts come before the sine and the product, so that std::sin picks its double overload
    // and nothing is rounded back to float until the return.
    const double product =
        static_cast<double>(coefficient) * std::sin(static_cast<double>(argument));
    return static_cast<float>(plusOne ? product + 1.0 : product);
}

// The same formula done wholly in single precision, to show the rule is observable.
float ElasticInFloat(float coefficient, float argument, bool plusOne) {
    // With a float argument std::sin is the float overload, so the sine, the product and the sum
    // are each held in single precision.
    const float product = coefficient * std::sin(argument);
    return plusOne ? product + 1.0f : product;
}

TEST(EasyTypeTest, ElasticCurvesFollowTheMixedPrecisionRule) {
    int differsFromFloat = 0;
    for (float t : Grid()) {
        // One skip serves the three curves: their formulas divide by zero at 0 (in), at 1 (out)
        // and at 0.5 (in-out).
        if (t == 0.0f || t == 1.0f || t == 0.5f) {
            continue;
        }
        // The coefficient and the argument are worked out from floats here, before the helper
        // widens them. Writing a double literal such as 0.04 would change the rule being tested.
        const float in = ElasticByTheRule(0.04f - 0.04f / t, 25.0f * t, true);
        EXPECT_EQ(EasyType::EaseInElastic(t), in) << t;
        const float out = ElasticByTheRule(0.04f * t / (t - 1.0f), 25.0f * (t - 1.0f), false);
        EXPECT_EQ(EasyType::EaseOutElastic(t), out) << t;
        const float u = t - 0.5f;
        const float inOut = u < 0.0f ? ElasticByTheRule(0.02f + 0.01f / u, 50.0f * u, false)
                                     : ElasticByTheRule(0.02f - 0.01f / u, 50.0f * u, true);
        EXPECT_EQ(EasyType::EaseInOutElastic(t), inOut) << t;
        // Adds 1 for each point where the two precisions disagree. Only the in-curve is counted,
        // as one curve is enough to show the difference.
        differsFromFloat += in != ElasticInFloat(0.04f - 0.04f / t, 25.0f * t, true);
    }
    // With no such point, the exact comparisons above would also accept a curve computed wholly in
    // float.
    EXPECT_GT(differsFromFloat, 0);
}

TEST(EasyTypeTest, MatchedLerpTypeEvaluatesTheNamedCurveAndOtherwiseReturnsT) {
    for (const NamedCurve& c : AllCurves()) {
        for (float t : Grid()) {
            const float expected = c.curve(t);
            const float actual = EasyType::MatchedLerpType(c.type, t);
            // NaN is unequal to itself, so two NaNs are accepted as a match by hand. The test is
            // about choosing the right function, not about the values that function gives.
            EXPECT_TRUE(actual == expected || (std::isnan(actual) && std::isnan(expected)))
                << c.name << "(" << t << ")";
        }
    }
    EXPECT_EQ(EasyType::MatchedLerpType(LerpType::Liner, 0.3f), 0.3f);
    // Numbers just past the last member, below the first and far outside take the fallback, which
    // hands t back unchanged.
    for (int32_t value : {16, -1, 1000}) {
        EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(value), 0.3f), 0.3f) << value;
    }
}

}  // namespace
}  // namespace Orvanta
