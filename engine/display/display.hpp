// engine/display: the display list. Objects with a 2D transform, containers, quads, images (trimmed atlas
// frames, nine-slice grids), section images, frame clips, push buttons, canvases; bounds and hit tests in
// any space; touches dispatched to the object where they began; per-frame and stage events; and the draw
// traversal that feeds a render::Renderer.
//
// Ownership: a container owns its children through std::shared_ptr. Create every object with
// std::make_shared (events and touches hold objects alive through weak_from_this()).
// Units: design units and radians throughout; colours are 0xRRGGBB, alpha 0..1 beside them.
//
// Subclassing (text fields, armatures): override render() to draw, localBounds() (or getBounds()) for the
// shape's extent, containsPoint() for a finer hit shape, and propertyTable() to add tweenable properties.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/render/render.hpp"

namespace eng::display {

using core::Matrix;
using core::Point;
using core::Rect;
using render::BlendMode;

class DisplayObject;
class DisplayObjectContainer;
class Stage;
class RenderContext;
class TouchEvent;
class EnterFrameEvent;

// Event names the display list sends.
namespace events {
inline constexpr const char* ADDED = "added";                          // bubbles, when put into a container
inline constexpr const char* REMOVED = "removed";                      // bubbles, when taken out
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";          // to every object of the subtree
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";  // to every object of the subtree
inline constexpr const char* ENTER_FRAME = "enterFrame";               // EnterFrameEvent
inline constexpr const char* TOUCH = "touch";                          // TouchEvent, bubbles
inline constexpr const char* TRIGGERED = "triggered";                  // Button, not bubbling
inline constexpr const char* COMPLETE = "complete";                    // MovieClip, not bubbling
}  // namespace events

// ---------------------------------------------------------------------------------------------------------
// Tweenable properties: one table per class, chained to the base class's table.

struct Property {
    std::string_view name;
    core::PropertyKind kind = core::PropertyKind::Number;
    double (*get)(const DisplayObject&) = nullptr;
    void (*set)(DisplayObject&, double) = nullptr;
};

class PropertyTable {
  public:
    PropertyTable(const PropertyTable* base, std::initializer_list<Property> own) : _base(base), _own(own) {}
    // The class's own entry first, then the base class's; null when unknown.
    const Property* find(std::string_view name) const;

  private:
    const PropertyTable* _base;
    std::vector<Property> _own;
};

// ---------------------------------------------------------------------------------------------------------
// DisplayObject

struct MaskSlot {
    std::shared_ptr<DisplayObject> object;  // positioned in the masked object's own coordinates
    render::MaskParams params;
};

class DisplayObject : public core::EventDispatcher, public core::PropertyTarget {
  public:
    DisplayObject();
    ~DisplayObject() override;

    // -- identity and flags
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }
    // Untouchable objects and all their children take no touches.
    bool touchable() const { return _touchable; }
    void setTouchable(bool t) { _touchable = t; }
    // Alpha 0 objects are not drawn but still take touches. Kept within 0..1.
    double alpha() const { return _alpha; }
    void setAlpha(double a);
    // blend::AUTO inherits the parent's mode.
    BlendMode blendMode() const { return _blendMode; }
    void setBlendMode(BlendMode m) { _blendMode = m; }

    // -- transform (design units, radians). The matrix is, in order: move by -pivot, scale, skew, rotate,
    // move to (x, y). Rotation and skew angles are kept within (-pi, pi].
    double x() const { return _x; }
    double y() const { return _y; }
    double pivotX() const { return _pivotX; }
    double pivotY() const { return _pivotY; }
    double scaleX() const { return _scaleX; }
    double scaleY() const { return _scaleY; }
    double skewX() const { return _skewX; }
    double skewY() const { return _skewY; }
    double rotation() const { return _rotation; }
    void setX(double v);
    void setY(double v);
    void setPosition(double px, double py);
    void setPivotX(double v);
    void setPivotY(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);  // both
    void setSkewX(double v);
    void setSkewY(double v);
    void setRotation(double radians);

    // This object's space -> its parent's space.
    const Matrix& transformationMatrix() const;
    // Sets the whole matrix, keeping the pivot. Read back as: scaleX = |column 1| carrying the sign of a
    // mirrored matrix (so a horizontal flip reads scaleX < 0), scaleY = |column 2| >= 0; when both axes turn
    // by the same angle that angle is the rotation and the skews are 0, otherwise rotation is 0 and the
    // axes' angles are skewY (x axis) and skewX (y axis). Setting the properties read back gives the same
    // matrix.
    void setTransformationMatrix(const Matrix& m);
    // This object's space -> targetSpace. Null is the space above the root: stage coordinates on stage, and
    // for a tree off stage the space its root sits in (so the root's own transform counts).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;

    // -- bounds and coordinates
    // The axis-aligned bounds in targetSpace (null: as above). Containers unite their children's, hidden
    // ones included; an empty container is the point at its origin.
    virtual Rect getBounds(const DisplayObject* targetSpace) const;
    // The size of the bounds in the parent's space (null space without a parent). Setting changes the
    // scale and keeps a flip's sign.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // -- hit testing. localPoint is in this object's own space.
    // The topmost object under the point that takes touches, or null: invisible and untouchable subtrees
    // are skipped, alpha plays no part, and a mask must contain the point.
    virtual DisplayObject* hitTest(Point localPoint);
    // Whether the drawn shape covers the point, whatever touchable says (a mask is tested through this).
    // Default: localBounds().
    virtual bool containsPoint(Point localPoint) const;
    // True when there is no mask, or the point lies in the mask (outside it, for an inverted mask).
    bool hitTestMask(Point localPoint) const;

    // -- filter and mask
    const std::shared_ptr<const render::Filter>& filter() const { return _filter; }
    void setFilter(std::shared_ptr<const render::Filter> f) { _filter = std::move(f); }
    // The mask is not part of the tree; it sits in this object's own coordinates. Its shape counts, not
    // its visible flag or alpha; for an Image mask whose texture keeps its pixels, hit tests count the
    // pixels whose alpha reaches params.alphaThreshold. Null removes the mask.
    void setMask(std::shared_ptr<DisplayObject> mask, render::MaskParams params = {});
    const std::shared_ptr<DisplayObject>& mask() const { return _mask.object; }
    const render::MaskParams& maskParams() const { return _mask.params; }
    bool maskInverted() const { return _mask.params.inverted; }

    // -- tree
    DisplayObjectContainer* parent() const { return _parent; }
    // The topmost ancestor (this when it has no parent).
    DisplayObject* root();
    const DisplayObject* root() const;
    // The stage this object is on, or null.
    Stage* stage() const;
    // Takes the object out of its parent; with dispose, disposes it too. Safe from its own handlers.
    void removeFromParent(bool dispose = false);
    // A shared pointer to this object (empty when it was not made with std::make_shared).
    std::shared_ptr<DisplayObject> sharedFromThis();

    // -- release
    // Drops listeners, filter and mask; containers dispose and release their children. Stays in its
    // parent (removeFromParent(true) does both). Idempotent and safe inside a dispatch.
    virtual void dispose();
    bool disposed() const { return _disposed; }

    // -- drawing
    // Draws this object in its own space; ctx carries the matrix, alpha and blend mode. The traversal
    // (RenderContext::drawObject) has already dealt with visible, mask and filter.
    virtual void render(RenderContext& ctx) const {}

    // -- listener helpers: typed listeners for "touch" and "enterFrame".
    core::ListenerId addTouchListener(std::function<void(TouchEvent&)> fn);
    core::ListenerId addEnterFrameListener(std::function<void(EnterFrameEvent&)> fn);
    // The "enterFrame" listeners of this object and all below it: the stage's frame goes only into
    // subtrees that have some.
    int enterFrameListenersInTree() const { return _enterFrameInTree; }

    // -- core::PropertyTarget, through propertyTable()
    core::PropertyKind propertyKind(std::string_view name) const final;
    bool getProperty(std::string_view name, double& value) const final;
    bool setProperty(std::string_view name, double value) final;
    // "x", "y", "pivotX", "pivotY", "scaleX", "scaleY", "skewX", "skewY", "rotation" (Angle), "alpha",
    // "width", "height".
    virtual const PropertyTable& propertyTable() const;
    static const PropertyTable& displayObjectProperties();

  protected:
    core::EventDispatcher* bubbleParent() const override;
    void listenersChanged(std::string_view type, int delta) override;
    // The shape's own extent in its own space; the default bounds and hit test use it.
    virtual Rect localBounds() const { return {}; }

  private:
    friend class DisplayObjectContainer;
    void markMatrixDirty();
    // Adds delta frame listeners to this object's count and its ancestors'.
    void countEnterFrame(int delta);

    std::string _name;
    double _x = 0, _y = 0, _pivotX = 0, _pivotY = 0, _scaleX = 1, _scaleY = 1;
    double _skewX = 0, _skewY = 0, _rotation = 0, _alpha = 1;
    bool _visible = true, _touchable = true, _disposed = false, _removing = false;
    BlendMode _blendMode = render::blend::AUTO;
    std::shared_ptr<const render::Filter> _filter;
    MaskSlot _mask;
    DisplayObjectContainer* _parent = nullptr;
    int _enterFrameInTree = 0;
    mutable Matrix _matrix;
    mutable bool _matrixDirty = false;
};

// ---------------------------------------------------------------------------------------------------------
// Containers

class DisplayObjectContainer : public DisplayObject {
  public:
    using Children = std::vector<std::shared_ptr<DisplayObject>>;

    ~DisplayObjectContainer() override;

    // Adds on top (or at index, 0 = bottom). A child of another container moves here; one of this container
    // moves to the index. Sends "added" and, when on stage, "addedToStage" to the subtree.
    // Throws std::invalid_argument for null, this or an ancestor; std::out_of_range for a bad index.
    DisplayObject& addChild(std::shared_ptr<DisplayObject> child);
    DisplayObject& addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Sends "removed" (and "removedFromStage"), then takes the child out. Returns it (null if not a child).
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child, bool dispose = false);
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);  // throws out_of_range
    void removeChildren(bool dispose = false);
    void setChildIndex(DisplayObject* child, int index);  // throws for a non-child or a bad index
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int a, int b);

    int numChildren() const { return static_cast<int>(_children.size()); }
    // throws std::out_of_range
    const std::shared_ptr<DisplayObject>& getChildAt(int index) const;
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    // The first child (bottom-most) of that name, or null. Not recursive.
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    bool contains(const DisplayObject* object) const;  // this or a descendant

    // In display order, bottom first. Copy it before changing the children in a loop.
    const Children& children() const { return _children; }
    Children::const_iterator begin() const { return _children.begin(); }
    Children::const_iterator end() const { return _children.end(); }

    Rect getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point localPoint) override;
    bool containsPoint(Point localPoint) const override;
    void render(RenderContext& ctx) const override;
    void dispose() override;

  private:
    void checkIndex(int index, int size) const;
    Children _children;
};

// A plain container.
using Sprite = DisplayObjectContainer;

// ---------------------------------------------------------------------------------------------------------
// Quads and images

enum Corner : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// A rectangle of one colour or four corner colours, from (0, 0) to (width, height) in its own space.
class Quad : public DisplayObject {
  public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    // The top-left corner's colour; setting colours all four.
    std::uint32_t color() const { return _colors[TopLeft]; }
    void setColor(std::uint32_t rgb) { _colors.fill(rgb); }
    std::uint32_t vertexColor(Corner c) const { return _colors[c]; }
    void setVertexColor(Corner c, std::uint32_t rgb) { _colors[c] = rgb; }
    // Top-left, top-right, bottom-left, bottom-right.
    void setCornerColors(const std::array<std::uint32_t, 4>& rgb) { _colors = rgb; }
    const std::array<std::uint32_t, 4>& cornerColors() const { return _colors; }

    // The unscaled size (width()/height() report the transformed bounds).
    double quadWidth() const { return _size.x; }
    double quadHeight() const { return _size.y; }

    void render(RenderContext& ctx) const override;
    // Adds "color" (Color).
    const PropertyTable& propertyTable() const override;
    static const PropertyTable& quadProperties();

  protected:
    Rect localBounds() const override { return {0, 0, _size.x, _size.y}; }
    void setQuadSize(double w, double h) { _size = {w, h}; }

  private:
    Point _size;
    std::array<std::uint32_t, 4> _colors;
};

// A texture on a quad, tinted by the quad's colours (white shows it as it is). The quad has the texture's
// untrimmed size; a trimmed frame draws only its stored pixels, in place.
// With a scale9 grid (texture units: the stretchable centre cell) the corners keep their size on screen
// while the edges and centre stretch; a centre cell of width or height 0 stretches a single line.
class Image : public Quad {
  public:
    explicit Image(std::shared_ptr<render::Texture> texture);

    const std::shared_ptr<render::Texture>& texture() const { return _texture; }
    // Keeps the current size; readjustSize() takes the texture's.
    void setTexture(std::shared_ptr<render::Texture> texture);
    void readjustSize();
    void readjustSize(double w, double h);

    const std::optional<Rect>& scale9Grid() const { return _scale9; }
    void setScale9Grid(std::optional<Rect> grid) { _scale9 = grid; }

    void render(RenderContext& ctx) const override;

  private:
    void renderScale9(RenderContext& ctx) const;
    std::shared_ptr<render::Texture> _texture;
    std::optional<Rect> _scale9;
};

// Shows a share of a texture as a clockwise sweep around its centre, starting at 12 o'clock:
// ratio 0 shows nothing, 1 the whole texture. Bounds and hit test are the whole texture's.
class SectionImage : public Image {
  public:
    explicit SectionImage(std::shared_ptr<render::Texture> texture, double ratio = 1);
    double ratio() const { return _ratio; }
    void setRatio(double r);  // kept within 0..1
    void render(RenderContext& ctx) const override;
    // Adds "ratio".
    const PropertyTable& propertyTable() const override;

  private:
    double _ratio;
};

// ---------------------------------------------------------------------------------------------------------
// Frame clips

// Frames shown in turn at fps. It advances only through advanceTime (put it on the tween scheduler) and
// shows its first frame until then. "complete" is sent on the step that brings the last frame on show
// (a one-frame clip: when its time is up), once a cycle; a looping clip starts over when the last frame's
// time is up, a non-looping one stays on its last frame.
class MovieClip : public Image, public core::Animatable {
  public:
    // Throws std::invalid_argument for no frames or fps <= 0.
    explicit MovieClip(std::vector<std::shared_ptr<render::Texture>> frames, double fps = 12);

    int numFrames() const { return static_cast<int>(_frames.size()); }
    int currentFrame() const { return _current; }
    void setCurrentFrame(int frame);  // clamped; the playhead goes to the frame's start
    double fps() const { return _fps; }
    void setFps(double fps);  // keeps the shown frame
    bool loop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    bool isPlaying() const { return _playing; }
    // A non-looping clip that reached its end.
    bool isComplete() const;
    double totalTime() const { return _frames.size() / _fps; }
    double currentTime() const { return _time; }

    void play() { _playing = true; }
    void pause() { _playing = false; }
    // Pauses and shows the first frame.
    void stop();
    // Reverses the frame order; the frame on show stays on show.
    void reverseFrames();
    bool isReversed() const { return _reversed; }

    void advanceTime(double seconds) override;

  private:
    void showFrame(int frame);
    std::vector<std::shared_ptr<render::Texture>> _frames;
    double _fps;
    double _time = 0;  // seconds into the clip
    int _current = 0;
    int _moves = 0;  // counts moves of the playhead from outside, so a "complete" handler's move stands
    bool _loop = true, _playing = true, _reversed = false;
};

// ---------------------------------------------------------------------------------------------------------
// Push button

struct ButtonParams {
    std::shared_ptr<render::Texture> upState;
    std::shared_ptr<render::Texture> downState;  // none: the up texture, scaled by scaleWhenDown
    double scaleWhenDown = 0.9;                  // around the centre; applies when there is no down texture
    double alphaWhenDisabled = 0.5;
};

// Shows the down look while pressed and the finger is over it (with a small margin), and sends
// "triggered" (not bubbling) when such a press is released over it. A cancelled touch sends nothing.
class Button : public DisplayObjectContainer {
  public:
    static constexpr double MAX_DRAG_DIST = 50;  // design units around the bounds that still count as over

    explicit Button(ButtonParams params);

    void setUpState(std::shared_ptr<render::Texture> t);
    void setDownState(std::shared_ptr<render::Texture> t);
    const std::shared_ptr<render::Texture>& upState() const { return _params.upState; }
    const std::shared_ptr<render::Texture>& downState() const { return _params.downState; }
    double scaleWhenDown() const { return _params.scaleWhenDown; }
    void setScaleWhenDown(double s) { _params.scaleWhenDown = s; }
    bool enabled() const { return _enabled; }
    // A disabled button takes no presses and shows at alphaWhenDisabled.
    void setEnabled(bool e);
    bool isDown() const { return _down; }
    // The button's picture (scaled while pressed).
    Image& body() const { return *_body; }

  private:
    void onTouch(TouchEvent& e);
    void setDown(bool down);
    ButtonParams _params;
    std::shared_ptr<DisplayObjectContainer> _contents;
    std::shared_ptr<Image> _body;
    bool _enabled = true, _down = false;
};

// ---------------------------------------------------------------------------------------------------------
// Canvas: filled shapes drawn as meshes. Hit tests follow the shapes.

class Canvas : public DisplayObject {
  public:
    // Shapes drawn after this take the colour and alpha.
    void beginFill(std::uint32_t rgb = 0xFFFFFF, double alpha = 1);
    void endFill();  // back to white, alpha 1
    void drawCircle(double cx, double cy, double radius);
    void drawEllipse(double x, double y, double width, double height);
    void drawRectangle(double x, double y, double width, double height);
    // A simple polygon, convex or not, points in order.
    void drawPolygon(std::span<const Point> points);
    void drawPolygon(std::initializer_list<Point> points) { drawPolygon(std::span<const Point>(points)); }
    void clear();

    void render(RenderContext& ctx) const override;
    bool containsPoint(Point localPoint) const override;

  protected:
    Rect localBounds() const override;

  private:
    struct Shape {
        std::vector<Point> points;
        std::vector<std::uint16_t> indices;  // triangles into points
        std::uint32_t color;
        double alpha;
    };
    void addShape(std::vector<Point> points);
    std::vector<Shape> _shapes;
    std::uint32_t _fillColor = 0xFFFFFF;
    double _fillAlpha = 1;
};

// Triangulates a simple polygon (either winding) by ear clipping; indices into points.
std::vector<std::uint16_t> triangulate(std::span<const Point> points);
// Even-odd rule.
bool polygonContains(std::span<const Point> points, Point p);

// ---------------------------------------------------------------------------------------------------------
// Touches

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger (or the mouse). It belongs to the object where it began until it ends.
class Touch {
  public:
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    double globalX = 0, globalY = 0;  // stage coordinates
    double previousGlobalX = 0, previousGlobalY = 0;
    bool cancelled = false;  // ended by the system, not by the finger
    double timestamp = 0;    // virtual clock seconds of the last change

    // The object where the touch began; null once it is released or disposed.
    DisplayObject* target() const;
    // The position in space's coordinates (null: stage coordinates).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    Point getMovement(const DisplayObject* space) const;
    // Whether the touch's target is object or inside it.
    bool isTouching(const DisplayObject* object) const;

  private:
    friend class TouchProcessor;
    std::weak_ptr<DisplayObject> _target;
};

// "touch", bubbling. Carries every current touch; filter them with getTouch/getTouches.
class TouchEvent : public core::Event {
  public:
    explicit TouchEvent(std::vector<Touch> touches);

    const std::vector<Touch>& touches() const { return _touches; }
    // The first touch on target (or inside it; null: any), of that phase when given, of that id when >= 0.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = {},
                          int id = -1) const;
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = {}) const;
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

  private:
    std::vector<Touch> _touches;
};

// A touch as the platform reports it.
struct RawTouch {
    int id = 0;
    double x = 0, y = 0;  // stage coordinates
    TouchPhase phase = TouchPhase::Began;
    bool cancelled = false;
};

// Turns raw touches into TouchEvents on a stage. Each batch is one platform event: every touch in it is
// updated, those not in it count as stationary, then each target of a touch in the batch gets one
// TouchEvent (an object reached through several targets' bubbling hears it once). A touch whose began was
// never seen is ignored; a began for an id still down starts that touch afresh.
class TouchProcessor {
  public:
    explicit TouchProcessor(Stage& stage) : _stage(stage) {}
    void process(std::span<const RawTouch> batch);
    void process(std::initializer_list<RawTouch> batch) { process(std::span<const RawTouch>(batch)); }
    // Ends every current touch as cancelled (the app lost focus).
    void cancelAll();
    const std::vector<Touch>& currentTouches() const { return _touches; }

  private:
    void dispatch(const std::vector<int>& changedIds);
    Stage& _stage;
    std::vector<Touch> _touches;
};

// "enterFrame", not bubbling, sent to every object of the stage tree that listens.
class EnterFrameEvent : public core::Event {
  public:
    explicit EnterFrameEvent(double passedTime) : Event(events::ENTER_FRAME), _passedTime(passedTime) {}
    double passedTime() const { return _passedTime; }  // seconds

  private:
    double _passedTime;
};

// ---------------------------------------------------------------------------------------------------------
// Stage

struct StageParams {
    double width = 480, height = 768;  // design units
    std::uint32_t color = 0x000000;    // cleared to this each frame
};

// The root of the tree on screen. A touch on nothing belongs to the stage (points outside the stage
// rectangle too: the platform reports only points on the screen).
class Stage : public DisplayObjectContainer {
  public:
    explicit Stage(StageParams params = {});

    double stageWidth() const { return _params.width; }
    double stageHeight() const { return _params.height; }
    void setStageSize(double w, double h);
    std::uint32_t color() const { return _params.color; }
    void setColor(std::uint32_t rgb) { _params.color = rgb; }

    // Sends EnterFrameEvent(seconds) to each listening object of the tree, parents before children;
    // objects taken off the stage meanwhile are skipped.
    void advanceTime(double seconds);
    TouchProcessor& touchProcessor() { return _touches; }
    void processTouches(std::span<const RawTouch> batch) { _touches.process(batch); }
    void processTouches(std::initializer_list<RawTouch> batch) { _touches.process(batch); }

    // One frame: beginFrame (cleared to the stage colour), the tree, endFrame.
    void draw(render::Renderer& renderer, render::FrameParams params);

    DisplayObject* hitTest(Point localPoint) override;
    // Adds "color" (Color).
    const PropertyTable& propertyTable() const override;

  private:
    StageParams _params;
    TouchProcessor _touches{*this};
};

// ---------------------------------------------------------------------------------------------------------
// Drawing

// A vertex in an object's own space with a straight 0xRRGGBB colour and alpha.
struct MeshVertex {
    double x = 0, y = 0;
    double u = 0, v = 0;
    std::uint32_t color = 0xFFFFFF;
    double alpha = 1;
};

// The traversal state: object space -> design units, the accumulated alpha and blend mode. Objects'
// render() emit through it in their own coordinates; it converts to render::Vertex (premultiplied).
class RenderContext {
  public:
    explicit RenderContext(render::Renderer& renderer, const Matrix& base = {}, double alpha = 1);

    render::Renderer& renderer() const { return _renderer; }
    // What the target shows, in the renderer's design units: a filtered object wholly outside it draws
    // nothing and opens no layer. Empty: no test.
    void setVisibleArea(const Rect& area) { _visible = area; }
    const Matrix& matrix() const { return _state.matrix; }
    double alpha() const { return _state.alpha; }
    BlendMode blendMode() const { return _state.blend; }  // never AUTO

    // Draws obj (a child of the current object, or a root) with its transform, alpha, blend mode, mask
    // and filter; skips invisible, alpha 0 and disposed objects. With matrix, that replaces obj's own
    // transform.
    void drawObject(const DisplayObject& obj, const Matrix* matrix = nullptr);

    // Corners top-left, top-right, bottom-left, bottom-right in the current object's space; uv are the
    // texture's corners when texture is set.
    void drawQuad(const std::array<Point, 4>& corners, const std::array<std::uint32_t, 4>& colors,
                  double alpha, const render::Texture* texture = nullptr,
                  const std::array<Point, 4>* uv = nullptr);
    void drawMesh(std::span<const MeshVertex> vertices, std::span<const std::uint16_t> indices,
                  const render::Texture* texture = nullptr);

  private:
    struct State {
        Matrix matrix;
        double alpha = 1;
        BlendMode blend = render::blend::NORMAL;
    };
    void drawMask(const DisplayObject& owner);
    render::Renderer& _renderer;
    State _state;
    Rect _visible;
    std::vector<render::Vertex> _scratch;
};

// The uv of a point given in a texture's own units (0..width, 0..height of its stored region).
Point textureUv(const render::Texture& texture, double x, double y);

struct RenderTextureParams {
    std::optional<Matrix> matrix;  // object space -> texture's design units; default: the object's own
    double alpha = 1;
    bool clear = true;
};
// Draws object and its subtree into target (made by Renderer::createRenderTexture).
void drawToTexture(render::Renderer& renderer, const std::shared_ptr<render::Texture>& target,
                   const DisplayObject& object, const RenderTextureParams& params = {});

}  // namespace eng::display
