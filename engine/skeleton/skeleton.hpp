// engine/skeleton: skeletal animation from our JSON skeleton format ("<name>_ske") and its JSON atlas
// ("<name>_tex"); docs/formats.md describes the subset we read.
//   data      - SkeletonData (armatures, bones, slots, skins, animations) and TextureAtlas, parsed from JSON
//   Armature  - one posed figure: bones, slots, the animation state and its own clock (a core::Animatable)
//   display   - ArmatureDisplay, a display object that draws the slots in one batch and hit-tests them
//
// Units: armature units are design units; angles are radians (the data holds degrees); times are seconds
// unless a name says frames. Bad data throws SkeletonError; nothing here crashes on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/render/render.hpp"

namespace eng::skeleton {

using core::Matrix;
using core::Point;
using core::Rect;

class SkeletonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------------------
// Data

// A bone or display transform. In the matrix, x' = scaleX * (cos skewY, sin skewY) and
// y' = scaleY * (-sin skewX, cos skewX), then the move by (x, y): skewX == skewY is a plain rotation.
struct Transform {
    double x = 0, y = 0;
    double skewX = 0, skewY = 0;  // radians
    double scaleX = 1, scaleY = 1;
    Matrix matrix() const;
    friend bool operator==(const Transform&, const Transform&) = default;
};

// Colour multipliers, 0..1 (the data holds percent). Offsets of the editors' format are not read.
struct ColorTransform {
    double alpha = 1, red = 1, green = 1, blue = 1;
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

// How a key frame moves on toward the next one.
struct Easing {
    enum class Kind : std::uint8_t { Step, Tween, Curve };
    Kind kind = Kind::Step;
    // Tween: 0 linear; -1..0 ease in, 0..1 ease out, 1..2 ease in and out (the farther from 0, the stronger).
    double amount = 0;
    // Curve: cubic Bézier segments from (0, 0) to (1, 1): control, control, [point, control, control]...
    std::vector<Point> curve;
    // Progress 0..1 through the key frame -> share of the way to the next value.
    double apply(double progress) const;
};

template <class V>
struct Keyframe {
    int start = 0;     // frames from the animation's start
    int duration = 0;  // frames
    Easing easing;
    V value{};
};

struct Vec2 {
    double a = 0, b = 0;
};

// Offsets from the bone's setup pose: translate and rotate (skewX, skewY) add, scale multiplies.
struct BoneTimeline {
    int bone = -1;
    std::vector<Keyframe<Vec2>> translate, rotate, scale;
};

struct SlotTimeline {
    int slot = -1;
    std::vector<Keyframe<int>> displayIndex;  // always stepped
    std::vector<Keyframe<ColorTransform>> color;
};

struct AnimationData {
    std::string name;
    int duration = 0;   // frames
    int playTimes = 1;  // 0 = for ever; used when play() is not given a count
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones, always before this bone
    Transform transform;
};

struct DisplayData {
    enum class Type : std::uint8_t { Image, Other };  // Other: meshes, nested armatures...: not drawn
    Type type = Type::Image;
    std::string name;  // the texture's name in the atlas
    Transform transform;
    Point pivot{0.5, 0.5};  // share of the texture's size that sits at the transform's origin
};

struct SlotData {
    std::string name;
    int bone = 0;
    int displayIndex = 0;  // -1: shows nothing
    ColorTransform color;
    std::vector<DisplayData> displays;  // from the first skin
};

struct ArmatureData {
    std::string name;
    double frameRate = 24;                  // frames a second
    std::vector<BoneData> bones;            // parents first
    std::vector<SlotData> slots;            // in drawing order, bottom first
    std::vector<AnimationData> animations;  // the first is the default

    int boneIndex(std::string_view name) const;  // -1 when absent
    int slotIndex(std::string_view name) const;
    const AnimationData* animation(std::string_view name) const;
};

struct SkeletonData {
    std::string name;
    double frameRate = 24;
    std::vector<ArmatureData> armatures;  // the first is the default

    // Empty name: the first armature. Null when absent.
    const ArmatureData* armature(std::string_view name) const;
};

// Parses "<name>_ske". Throws SkeletonError naming what is wrong.
std::shared_ptr<const SkeletonData> parseSkeleton(const nlohmann::json& json);

// A sub-texture of an atlas and how big it is in armature units.
struct AtlasFrame {
    std::shared_ptr<render::Texture> texture;
    double unitScale = 1;  // armature units per unit of texture
    double width() const { return texture->width() * unitScale; }
    double height() const { return texture->height() * unitScale; }
};

class TextureAtlas {
  public:
    const std::string& name() const { return _name; }
    const std::string& imagePath() const { return _imagePath; }
    const AtlasFrame* find(std::string_view name) const;
    std::size_t size() const { return _frames.size(); }

  private:
    friend std::shared_ptr<const TextureAtlas> parseAtlas(const nlohmann::json&,
                                                          std::shared_ptr<render::Texture>, double);
    std::string _name, _imagePath;
    std::vector<std::pair<std::string, AtlasFrame>> _frames;  // sorted by name
};

// Parses "<name>_tex" over its page. SubTexture rectangles are page pixels; they measure
// pixels / s armature units, s being the atlas's own "scale" when it has one, else `scale` (the asset
// scale). Throws SkeletonError for a missing page, bad fields or a region outside the page.
std::shared_ptr<const TextureAtlas> parseAtlas(const nlohmann::json& json,
                                               std::shared_ptr<render::Texture> page, double scale = 1);

// ---------------------------------------------------------------------------------------------------------
// Armature

class Armature;

struct Bone {
    const BoneData* data = nullptr;
    Transform pose;  // local, relative to the parent bone
    Matrix world;    // bone -> armature space
};

class Slot {
  public:
    const std::string& name() const { return _data->name; }
    const SlotData& data() const { return *_data; }
    // The display the animation shows (-1: none).
    int displayIndex() const { return _displayIndex; }
    // Shown and hidden by the game; the animation never changes this.
    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }
    void show() { _visible = true; }
    void hide() { _visible = false; }
    // Whether the display on show is an image.
    bool isImage() const { return _frame != nullptr; }
    // Multiplied into the display's colour (0xRRGGBB, white leaves it as it is). Replaces the last tint.
    std::uint32_t tint() const { return _tint; }
    void setTint(std::uint32_t rgb) { _tint = rgb & 0xFFFFFF; }
    // The animated colour.
    const ColorTransform& color() const { return _color; }

    // The image on show (null when none): its frame and its corners in armature space (top-left,
    // top-right, bottom-left, bottom-right).
    const AtlasFrame* frame() const { return _frame; }
    const std::array<Point, 4>& corners() const { return _corners; }
    // Whether an image is drawn: visible, showing an image, not fully transparent.
    bool drawn() const { return _visible && _frame && _color.alpha > 0; }

  private:
    friend class Armature;
    const SlotData* _data = nullptr;
    std::vector<const AtlasFrame*> _frames;  // per display; null for non-image displays
    int _displayIndex = -1;
    bool _visible = true;
    std::uint32_t _tint = 0xFFFFFF;
    ColorTransform _color;
    const AtlasFrame* _frame = nullptr;
    Rect _rect;      // the stored pixels in the display's own space
    Matrix _matrix;  // display -> armature space
    std::array<Point, 4> _corners{};
};

struct AnimationEvent {
    static constexpr const char* START = "start";
    static constexpr const char* LOOP_COMPLETE = "loopComplete";
    static constexpr const char* COMPLETE = "complete";
    const char* type = START;
    std::string animationName;
};

// One figure built from its data and atlas, which it keeps alive. Its clock runs only through
// advanceTime; events are reported through the sink, after the pose of that advance is set:
// "start" at the first advance of a play, "loopComplete" after every pass, "complete" after the last pass
// of a finite play (never for plays for ever). A play, fade-in or stop called from the sink drops the
// rest of the events of the play it replaces.
class Armature final : public core::Animatable {
  public:
    // Throws SkeletonError when a display names a texture the atlas lacks.
    Armature(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& data,
             std::shared_ptr<const TextureAtlas> atlas);
    Armature(const Armature&) = delete;
    Armature& operator=(const Armature&) = delete;

    const std::string& name() const { return _data->name; }
    const ArmatureData& data() const { return *_data; }

    // -- animation
    bool hasAnimation(std::string_view name) const { return _data->animation(name) != nullptr; }
    // playTimes: 0 for ever, < 0 the animation's own count. An empty name resumes a stopped play, or
    // plays the default animation. An unknown name logs and changes nothing; returns false.
    bool play(std::string_view name = {}, int playTimes = -1);
    // As play, blending from the pose on show to the animation over fadeInSeconds.
    bool fadeIn(std::string_view name, double fadeInSeconds, int playTimes = -1);
    // Holds the pose; play() with no name resumes.
    void stop();
    bool isPlaying() const { return _state.animation && _state.playing; }
    // The animation of the last play (empty before any).
    const std::string& lastAnimationName() const;
    // Seconds into the current pass, and passes completed.
    double currentTime() const { return _state.time; }
    int completedPasses() const { return _state.passes; }
    // Speed factor of the clock (1 normal, 0 frozen; negative counts as 0).
    double timeScale() const { return _timeScale; }
    void setTimeScale(double s) { _timeScale = s > 0 ? s : 0; }

    // -- parts
    std::span<Bone> bones() { return _bones; }
    std::span<Slot> slots() { return _slots; }
    std::span<const Slot> slots() const { return _slots; }
    Bone* bone(std::string_view name);
    Slot* slot(std::string_view name);
    // Bounds of the drawn images in armature space (empty when none is drawn).
    Rect bounds() const;
    // The topmost drawn slot whose image covers the point (armature space), or null.
    const Slot* slotAt(Point p) const;

    // -- clock and events
    void advanceTime(double seconds) override;
    using EventSink = std::function<void(const AnimationEvent&)>;
    void setEventSink(EventSink sink) { _sink = std::move(sink); }

  private:
    struct State {
        const AnimationData* animation = nullptr;
        int playTimes = 0;
        double time = 0;  // seconds into the current pass
        int passes = 0;
        bool playing = false;
        bool started = false;
        double fadeTotal = 0, fadeElapsed = 0;
        std::uint64_t serial = 0;
    };
    struct Snapshot {
        std::vector<Transform> bones;
        std::vector<ColorTransform> colors;
    };
    bool start(std::string_view name, int playTimes, double fadeSeconds);
    void step(double seconds, std::vector<AnimationEvent>& events);
    void applyPose();
    void applyAnimation(double weight);
    void updateGeometry();

    std::shared_ptr<const SkeletonData> _skeleton;
    const ArmatureData* _data;
    std::shared_ptr<const TextureAtlas> _atlas;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    State _state;
    Snapshot _fadeFrom;
    std::string _lastName;
    double _timeScale = 1;
    std::uint64_t _serial = 0;
    EventSink _sink;
};

// Builds an armature of the skeleton (empty name: the first). Null when the skeleton has no such
// armature or a display names a texture the atlas lacks; *error then says why.
std::shared_ptr<Armature> buildArmature(std::shared_ptr<const SkeletonData> skeleton,
                                        std::shared_ptr<const TextureAtlas> atlas, std::string_view name,
                                        std::string* error = nullptr);

// ---------------------------------------------------------------------------------------------------------
// Display

// An armature on the display list. Its origin is the armature's; bounds and hit tests follow the drawn
// slot images (a touch on a part targets this object). Advancing it advances the armature and sends the
// armature's events from this object, not bubbling, data {"animationName"}:
// "start", "loopComplete", "complete" (AnimationEvent's names).
// Create it with std::make_shared. dispose() drops its listeners and stops its clock; the armature stays
// readable until the display is released.
class ArmatureDisplay final : public display::DisplayObject, public core::Animatable {
  public:
    explicit ArmatureDisplay(std::shared_ptr<Armature> armature);
    ~ArmatureDisplay() override;

    Armature& armature() const { return *_armature; }

    void advanceTime(double seconds) override;
    void render(display::RenderContext& ctx) const override;
    Rect getBounds(const display::DisplayObject* targetSpace) const override;
    bool containsPoint(Point localPoint) const override;
    void dispose() override;

  protected:
    Rect localBounds() const override { return _armature->bounds(); }

  private:
    std::shared_ptr<Armature> _armature;
    mutable std::vector<display::MeshVertex> _vertices;
    mutable std::vector<std::uint16_t> _indices;
};

}  // namespace eng::skeleton
