/*
 * Pins down the tagged value that carries arguments and results to and from the host. Each typed
 * reader returns the stored value only when the kind matches and otherwise its fallback, with no
 * conversion between kinds.
 */
#include "engine/platform/HostValue.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HostValueTest, FallbacksApplyToEveryOtherKind) {
    const HostValue missing = HostValue::missing();
    const HostValue wrongKind = HostValue::boolean(true);
    EXPECT_EQ(missing.intOr(7), 7);
    // A true Bool is not read as 1; the kind differs, so the fallback 7 comes back.
    EXPECT_EQ(wrongKind.intOr(7), 7);
    // The fallback depends on the kind and not on the value, so a stored 0 is kept, as is the
    // empty text below.
    EXPECT_EQ(HostValue::integer(0).intOr(7), 0);
    EXPECT_EQ(HostValue::boolean(false).boolOr(true), false);
    EXPECT_EQ(HostValue::integer(1).boolOr(false), false);
    EXPECT_EQ(HostValue::real(0.5f).floatOr(0.0f), 0.5f);
    EXPECT_EQ(HostValue::text("").textOr("default"), "");
    EXPECT_EQ(HostValue::nothing().textOr("default"), "default");
    EXPECT_EQ(HostValue::object(HostObject{9}).objectOr(), HostObject{9});
    EXPECT_TRUE(HostValue::text("x").objectOr().isNull());
}

TEST(HostValueTest, KindsStayApartAndDescribeThemselves) {
    EXPECT_EQ(HostValue::boolean(true).kind(), HostValue::Kind::Bool);
    EXPECT_NE(HostValue::boolean(true), HostValue::integer(1));
    // Missing means the host has no such method, while nothing is the result of a void method that
    // ran.
    EXPECT_NE(HostValue::missing(), HostValue::nothing());
    EXPECT_EQ(HostValue(), HostValue::missing());
    EXPECT_EQ(HostValue::missing().describe(), "missing");
    EXPECT_EQ(HostValue::nothing().describe(), "void");
    EXPECT_EQ(HostValue::integer(-3).describe(), "-3");
    EXPECT_EQ(HostValue::real(1.5f).describe(), "1.5f");
    EXPECT_EQ(HostValue::text("a b").describe(), "\"a b\"");
    EXPECT_EQ(HostValue::object(HostObject{12}).describe(), "object#12");
}

}  // namespace
}  // namespace engine
