// Matrices, bounds, coordinate conversion and the property tables.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/display/display.hpp"

namespace eng::display {
namespace {

// Sets properties or matrices on display objects and checks what is read back: matrices,
// properties, bounds and converted points. Two tests share a round trip: a matrix goes into one
// object, the properties it yields are applied to a fresh object, and that object must produce the
// same matrix. The others build small trees or single quads with numbers that can be worked out by
// hand. Exact comparison is used where the arithmetic is exact, and a small tolerance where angles
// come in.
constexpr double PI = std::numbers::pi;

// Compares the entries one by one, so a failure shows which of the six differ.
void expectMatrixNear(const Matrix& a, const Matrix& b) {
    EXPECT_NEAR(a.a, b.a, 1e-9);
    EXPECT_NEAR(a.b, b.b, 1e-9);
    EXPECT_NEAR(a.c, b.c, 1e-9);
    EXPECT_NEAR(a.d, b.d, 1e-9);
    EXPECT_NEAR(a.tx, b.tx, 1e-9);
    EXPECT_NEAR(a.ty, b.ty, 1e-9);
}

// The case tables fill this by position, so the field order matters.
struct Props {
    double x, y, scaleX, scaleY, skewX, skewY, rotation;
};

// The pivot is not part of the set; a caller that needs one sets it on the object itself.
void apply(DisplayObject& o, const Props& p) {
    o.setPosition(p.x, p.y);
    o.setScaleX(p.scaleX);
    o.setScaleY(p.scaleY);
    o.setSkewX(p.skewX);
    o.setSkewY(p.skewY);
    o.setRotation(p.rotation);
}

// Properties in the form the matrix reads back as come back unchanged, and the matrix too.
TEST(Transform, MatrixRoundTrips) {
    // Each row uses either skew or rotation, never both, and a negative scale appears on x alone.
    // Other combinations can give the same matrix, so they could not come back unchanged.
    const Props cases[] = {
        {0, 0, 1, 1, 0, 0, 0},    {10, -5, 2, 3, 0, 0, 0.5},     {3, 4, 1, 1, 0, 0, 3.0},
        {0, 0, 1, 1, 0, 0, -2.5}, {7, 8, -1, 1, 0, 0, 0},        {7, 8, -2, 0.5, 0, 0, 1.2},
        {0, 0, -1, 1, 0, 0, PI},  {1, 2, 1.5, 2, 0.3, -0.2, 0},  {0, 0, -1, 2, 0.4, 0.1, 0},
        {5, 5, 1, 1, 0, 0, PI},   {0, 0, 0.5, 0.5, 1.0, 2.0, 0},
    };
    for (const Props& p : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << p.scaleX << "," << p.scaleY << " skew " << p.skewX
                                        << "," << p.skewY << " rot " << p.rotation);
        auto src = std::make_shared<DisplayObject>();
        apply(*src, p);
        const Matrix m = src->transformationMatrix();

        // A fresh object, so what it reports can only come from the matrix.
        auto dst = std::make_shared<DisplayObject>();
        dst->setTransformationMatrix(m);
        EXPECT_NEAR(dst->x(), p.x, 1e-9);
        EXPECT_NEAR(dst->y(), p.y, 1e-9);
        EXPECT_NEAR(dst->scaleX(), p.scaleX, 1e-9);
        EXPECT_NEAR(dst->scaleY(), p.scaleY, 1e-9);
        EXPECT_NEAR(dst->skewX(), p.skewX, 1e-9);
        EXPECT_NEAR(dst->skewY(), p.skewY, 1e-9);
        // Half a turn must read back as plus PI; minus PI describes the same matrix but would fail
        // here by 2 * PI.
        EXPECT_NEAR(dst->rotation(), p.rotation, 1e-9);

        // Rebuilding from the read-back properties gives the matrix that was set.
        auto again = std::make_shared<DisplayObject>();
        apply(*again, {dst->x(), dst->y(), dst->scaleX(), dst->scaleY(), dst->skewX(), dst->skewY(),
                       dst->rotation()});
        expectMatrixNear(again->transformationMatrix(), m);
    }
}

// Matrices whose natural reading differs: the properties change form, the matrix does not.
TEST(Transform, AnyMatrixSurvivesReadBack) {
    const Matrix cases[] = {
        {1, 0, 0, -1, 0, 0},          // vertical flip: reads as rotation pi with scaleX -1
        {-1, 0, 0, -1, 3, 4},         // both flipped: a half turn
        {0.8, 0.6, -1.2, 1.6, 5, 6},  // rotated and unevenly scaled
        {1, 0.5, 0.25, 1, 0, 0},      // sheared
        {0, 0, 0, 1, 0, 0},           // collapsed x
    };
    for (const Matrix& m : cases) {
        auto o = std::make_shared<DisplayObject>();
        // With a pivot, the position has to absorb the offset. For the second case x reads 3 + 3 *
        // -1 = 0 and y reads 4 + -2 * -1 = 6, although the matrix moves by (3, 4).
        o->setPivotX(3);
        o->setPivotY(-2);
        o->setTransformationMatrix(m);
        expectMatrixNear(o->transformationMatrix(), m);
        auto again = std::make_shared<DisplayObject>();
        again->setPivotX(3);
        again->setPivotY(-2);
        // This includes the collapsed matrix, whose first column is zero and so gives no direction
        // for the x axis.
        apply(*again, {o->x(), o->y(), o->scaleX(), o->scaleY(), o->skewX(), o->skewY(), o->rotation()});
        expectMatrixNear(again->transformationMatrix(), m);
    }
}

TEST(Transform, PivotAndAnglesNormalised) {
    auto q = std::make_shared<Quad>(100, 50);
    q->setPivotX(50);
    q->setPivotY(25);
    q->setPosition(200, 100);
    // The position says where the pivot lands, so the left edge is 200 - 50 and the top 100 - 25.
    EXPECT_EQ(q->getBounds(nullptr), (Rect{150, 75, 100, 50}));
    q->setRotation(PI / 2);
    const Rect b = q->getBounds(nullptr);
    // After a quarter turn width and height swap around the pivot: 200 - 25 and 100 - 50. The
    // cosine of PI / 2 is not exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(b.x, 175, 1e-9);
    EXPECT_NEAR(b.y, 50, 1e-9);
    EXPECT_NEAR(b.width, 50, 1e-9);
    EXPECT_NEAR(b.height, 100, 1e-9);
    // Angles are brought into the range from -PI to PI, and both 3 * PI and -PI land on the
    // positive end.
    q->setRotation(3 * PI);
    EXPECT_NEAR(q->rotation(), PI, 1e-12);
    q->setRotation(-PI);
    EXPECT_NEAR(q->rotation(), PI, 1e-12);
}

TEST(Transform, BoundsInAncestorAndSiblingSpace) {
    auto root = std::make_shared<DisplayObjectContainer>();
    auto a = std::make_shared<DisplayObjectContainer>();
    auto b = std::make_shared<DisplayObjectContainer>();
    auto quad = std::make_shared<Quad>(10, 20);
    root->addChild(a);
    root->addChild(b);
    a->addChild(quad);
    a->setPosition(100, 50);
    a->setScale(2);
    quad->setPosition(5, 5);
    // In the quad's space b's origin is ((-10 - 100) / 2 - 5, (0 - 50) / 2 - 5) = (-60, -30), the
    // corner where root's bounds start below.
    b->setPosition(-10, 0);

    EXPECT_EQ(quad->getBounds(quad.get()), (Rect{0, 0, 10, 20}));
    EXPECT_EQ(quad->getBounds(a.get()), (Rect{5, 5, 10, 20}));
    // 100 + 2 * 5 across and 50 + 2 * 5 down, with the size doubled. In b's space, x is 10 more
    // because b sits at -10.
    EXPECT_EQ(quad->getBounds(root.get()), (Rect{110, 60, 20, 40}));
    EXPECT_EQ(quad->getBounds(b.get()), (Rect{120, 60, 20, 40}));
    EXPECT_EQ(a->getBounds(root.get()), (Rect{110, 60, 20, 40}));
    // From an ancestor down into a descendant's space; the empty b counts as the point at its origin.
    EXPECT_EQ(root->getBounds(quad.get()), (Rect{-60, -30, 70, 50}));

    // 100 + 2 * (5 + 10) and 50 + 2 * (5 + 20).
    const Point g = quad->localToGlobal({10, 20});
    EXPECT_EQ(g, (Point{130, 100}));
    EXPECT_EQ(quad->globalToLocal(g), (Point{10, 20}));
    // Width is measured in the parent's space, so the container's own scale of 2 is included.
    EXPECT_EQ(a->width(), 20);

    // An empty container sits at its origin; zero-sized children still count.
    auto empty = std::make_shared<DisplayObjectContainer>();
    empty->setPosition(7, 9);
    root->addChild(empty);
    EXPECT_EQ(empty->getBounds(root.get()), (Rect{7, 9, 0, 0}));
    // It has no area, yet it stretches the bounds from 10 x 10 to 50 x 30.
    auto line = std::make_shared<Quad>(0, 30);
    line->setPosition(50, 0);
    empty->addChild(std::make_shared<Quad>(10, 10));
    empty->addChild(line);
    EXPECT_EQ(empty->getBounds(empty.get()), (Rect{0, 0, 50, 30}));
}

TEST(Transform, WidthSetterScalesAndKeepsFlip) {
    auto q = std::make_shared<Quad>(40, 10);
    q->setWidth(80);
    EXPECT_DOUBLE_EQ(q->scaleX(), 2);
    q->setScaleX(-1);
    q->setWidth(20);
    // The setter finds the size of the scale, 20 / 40, and keeps its sign. The width itself still
    // reads as positive.
    EXPECT_DOUBLE_EQ(q->scaleX(), -0.5);
    EXPECT_DOUBLE_EQ(q->width(), 20);
    q->setHeight(5);
    EXPECT_DOUBLE_EQ(q->scaleY(), 0.5);
}

TEST(Transform, PropertyTables) {
    auto img = std::make_shared<Quad>(10, 10, 0x112233);
    double v = 0;
    EXPECT_TRUE(img->setProperty("x", 12));
    EXPECT_EQ(img->x(), 12);
    // Goes through the same wrapping as the ordinary setter, so 7 reads back as about 0.717.
    EXPECT_TRUE(img->setProperty("rotation", 7));
    EXPECT_TRUE(img->getProperty("rotation", v));
    EXPECT_NEAR(v, 7 - 2 * PI, 1e-12);
    EXPECT_EQ(img->propertyKind("rotation"), core::PropertyKind::Angle);
    EXPECT_EQ(img->propertyKind("color"), core::PropertyKind::Color);
    EXPECT_EQ(img->propertyKind("alpha"), core::PropertyKind::Number);
    EXPECT_TRUE(img->getProperty("color", v));
    // Colours pass through the table as doubles, which hold a 24-bit value exactly.
    EXPECT_EQ(v, 0x112233);
    EXPECT_TRUE(img->setProperty("color", 0xFF00FF));
    EXPECT_EQ(img->color(), 0xFF00FFu);
    EXPECT_TRUE(img->setProperty("color", -5));  // a tween overshooting stays a colour
    EXPECT_EQ(img->color(), 0u);
    // Out of range but accepted: the result tells whether the name is known, and the value is
    // clamped to 1.
    EXPECT_TRUE(img->setProperty("alpha", 3));
    EXPECT_EQ(img->alpha(), 1);
    // Width covers the rotated outline, so the rotation has to go before 30 / 10 gives a scale of
    // exactly 3.
    img->setRotation(0);
    EXPECT_TRUE(img->setProperty("width", 30));
    EXPECT_DOUBLE_EQ(img->scaleX(), 3);
    EXPECT_FALSE(img->setProperty("nope", 1));
    EXPECT_FALSE(img->getProperty("nope", v));

    auto plain = std::make_shared<DisplayObjectContainer>();
    // Colour is in the quad's table but not in the container's, while skewY is found for the
    // container too.
    EXPECT_FALSE(plain->getProperty("color", v));
    EXPECT_TRUE(plain->getProperty("skewY", v));
}

}  // namespace
}  // namespace eng::display
