// Fit checks that ride along a walkthrough, from the display tree as it stands each frame:
//   check balloons   from now on every talk balloon, once it stands (popped in, not fading), lies whole in
//                    the 480 x 768 design box, is not hidden by what its room draws later, and points its
//                    shaft at the figure who says the line when that figure is shown
//   check hints      from now on, each time the hint targets of the room have stood still for 0.5 s, the
//                    tap on each target's hint spot lands on that target
// A fault is reported once, as an error of the command that is running when it is seen; the tool's end
// prints how much was checked. The test level "levelfit" (content/rooms/levelfit_room*.txt) holds one fault
// of each kind, a room each, for the scripts that show the checks find them.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>

#include "engine/particles/particles.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/testing/testing.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/Root.hpp"
#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/room/Room.hpp"
#include "game/obj/GameSimpleInteractive.hpp"
#include "game/obj/Kit.hpp"
#include "game/scenes/Level.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"
#include "game_access.hpp"
#include "playtest.hpp"

namespace {

using eng::core::Point;
using eng::core::Rect;
using eng::display::DisplayObject;
using eng::display::DisplayObjectContainer;
using eng::testing::CommandContext;

constexpr double STAGE_W = game::Shared::ORIGINAL_WIDTH, STAGE_H = game::Shared::ORIGINAL_HEIGHT;
constexpr double EDGE_SLACK = 0.5;      // rounding of placed balloons
constexpr double SLIVER = 0.1;          // the share of a balloon later scenery may cover
constexpr double COVER_ALPHA = 0.5;     // fainter things tint what lies below, they do not hide it
constexpr double SAMPLE_STEP = 4;       // design units between the points a cover is measured at
constexpr double SHAFT_SHARE = 0.75;    // a shaft runs this share of the way to the point it aims at
constexpr int HINT_SETTLE_FRAMES = 30;  // hint targets standing this long are what a player would meet

// A speaker of the trees whose figure goes by another name in the rooms.
const std::map<std::string, std::vector<std::string>> FIGURE_ALIASES = {{"mother", {"mom"}},
                                                                        {"rerav", {"pouya"}}};

std::string num(double v) {
    return std::to_string(static_cast<long>(std::lround(v)));
}
std::string rectText(const Rect& r) {
    return "x " + num(r.x) + "-" + num(r.right()) + ", y " + num(r.y) + "-" + num(r.bottom());
}

template <class T>
T* ancestor(DisplayObject* o) {
    for (; o; o = o->parent())
        if (auto* t = dynamic_cast<T*>(o)) return t;
    return nullptr;
}

// Visible along the chain up to the stage, with an alpha product above 0.
double shownAlpha(const DisplayObject& o) {
    if (!o.stage()) return 0;
    double alpha = 1;
    for (const DisplayObject* p = &o; p; p = p->parent()) {
        if (!p->visible()) return 0;
        alpha *= p->alpha();
    }
    return alpha;
}

bool normalBlend(const DisplayObject& o) {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (p->blendMode() != eng::render::blend::AUTO) return p->blendMode() == eng::render::blend::NORMAL;
    return true;
}

DisplayObject* childNamed(DisplayObject& o, std::string_view name) {
    auto* box = dynamic_cast<DisplayObjectContainer*>(&o);
    if (!box) return nullptr;
    for (const auto& c : box->children()) {
        if (c->name() == name) return c.get();
        if (auto* inner = childNamed(*c, name)) return inner;
    }
    return nullptr;
}

// Line id -> who says it: the answerer of the tree node that lists it. Lines said by more than one
// speaker, or by none (a room's own balloon), are not in it.
const std::map<std::string, std::string>& speakers() {
    static std::map<std::string, std::string> byLine;
    static bool read = false;
    if (read || !game::Shared::assetsPrimary) return byLine;
    const auto trees = game::Shared::assetsPrimary->getObject("trees");
    if (!trees) return byLine;
    read = true;
    std::set<std::string> shared;
    for (const auto& [tree, nodes] : trees->items())
        for (const auto& [id, node] : nodes.items()) {
            const std::string who = node.value("answerer", "");
            for (const auto& line : node.value("options", nlohmann::json::array())) {
                if (!line.is_string()) continue;
                auto [it, fresh] = byLine.emplace(line.get<std::string>(), who);
                if (!fresh && it->second != who) shared.insert(it->first);
            }
        }
    for (const auto& line : shared) byLine.erase(line);
    return byLine;
}

bool namesFigureOf(const std::string& name, const std::string& speaker) {
    auto matches = [&](const std::string& n) { return name == n || name.starts_with(n + "_"); };
    if (matches(speaker)) return true;
    const auto alias = FIGURE_ALIASES.find(speaker);
    return alias != FIGURE_ALIASES.end() && std::any_of(alias->second.begin(), alias->second.end(), matches);
}

// The shown objects of the room named for the speaker (any figure at all when the speaker is unknown).
void figuresOf(DisplayObject& o, const std::string& speaker, std::vector<DisplayObject*>& out) {
    if (dynamic_cast<game::TalkBalloon*>(&o)) return;
    const bool figure = speaker.empty() ? dynamic_cast<eng::skeleton::ArmatureDisplay*>(&o) != nullptr
                                        : namesFigureOf(o.name(), speaker);
    if (figure && shownAlpha(o) > 0) {
        out.push_back(speaker.empty() && o.parent() ? o.parent() : &o);
        return;
    }
    if (auto* box = dynamic_cast<DisplayObjectContainer*>(&o))
        for (const auto& c : box->children()) figuresOf(*c, speaker, out);
}

// What is drawn after the balloon in the room and would hide it: shown leaves, not faint, drawn normally;
// of a picture only its opaque pixels (a window frame's opening hides nothing). Other balloons and markers
// come and go with the talk; particles are specks.
struct Cover {
    struct Piece {
        Rect bounds;
        const DisplayObject* object;
        std::shared_ptr<DisplayObject> picture;  // an image whose pixels are read, or null
        eng::core::Matrix toParent;              // the space's points into the picture's parent's
    };
    const DisplayObject* balloon;
    const DisplayObject* space;
    Rect area;
    bool passed = false;
    std::vector<Piece> pieces;
    // The engine tests a texture's pixels for masks: a probe masked by the picture asks it.
    std::shared_ptr<eng::display::Sprite> probe = std::make_shared<eng::display::Sprite>();

    bool hides(const Piece& p, double x, double y) const {
        if (!p.bounds.contains(x, y)) return false;
        if (!p.picture) return true;
        eng::render::MaskParams opaque;
        opaque.alphaThreshold = 0.5;
        probe->setMask(p.picture, opaque);
        const bool hit = probe->hitTestMask(p.toParent.transform(x, y));
        probe->setMask(nullptr);
        return hit;
    }

    void walk(const DisplayObject& o) {
        if (&o == balloon) {
            passed = true;
            return;
        }
        if (!o.visible()) return;
        if (dynamic_cast<const game::TalkBalloon*>(&o) || dynamic_cast<const game::HintSpot*>(&o)) return;
        if (const auto* box = dynamic_cast<const DisplayObjectContainer*>(&o)) {
            for (const auto& c : box->children()) walk(*c);
            return;
        }
        if (!passed || dynamic_cast<const eng::particles::ParticleSystem*>(&o)) return;
        if (shownAlpha(o) < COVER_ALPHA || !normalBlend(o)) return;
        const Rect r = o.getBounds(space);
        if (r.right() <= area.x || r.x >= area.right() || r.bottom() <= area.y || r.y >= area.bottom())
            return;
        Piece piece{r, &o, nullptr, {}};
        if (dynamic_cast<const eng::display::Image*>(&o) && o.parent()) {
            piece.picture = const_cast<DisplayObject&>(o).sharedFromThis();
            piece.toParent = o.parent()->getTransformationMatrix(space).inverted();
        }
        pieces.push_back(std::move(piece));
    }

    // The covered share of the area, and the object covering most of it.
    std::pair<double, const DisplayObject*> measure() const {
        int samples = 0, covered = 0;
        std::map<const DisplayObject*, int> by;
        for (double y = area.y + SAMPLE_STEP / 2; y < area.bottom(); y += SAMPLE_STEP)
            for (double x = area.x + SAMPLE_STEP / 2; x < area.right(); x += SAMPLE_STEP) {
                ++samples;
                const DisplayObject* top = nullptr;
                for (const auto& piece : pieces)
                    if (hides(piece, x, y)) top = piece.object;
                if (!top) continue;
                ++covered;
                ++by[top];
            }
        const DisplayObject* most = nullptr;
        for (const auto& [obj, n] : by)
            if (!most || n > by.at(most)) most = obj;
        return {samples ? static_cast<double>(covered) / samples : 0, most};
    }
};

std::string nameOf(const DisplayObject* o) {
    if (!o) return "?";
    std::string path = o->name().empty() ? "(unnamed)" : o->name();
    for (const DisplayObject* p = o->parent(); p && !dynamic_cast<const game::Room*>(p); p = p->parent())
        if (!p->name().empty()) path = p->name() + "/" + path;
    return "\"" + path + "\"";
}

struct Checks {
    eng::testing::Driver* driver = nullptr;
    bool balloons = false, hints = false;
    eng::core::ListenerId frame = 0;
    std::weak_ptr<eng::display::Stage> stage;
    // Balloons already seen standing, and the faults already reported, by balloon.
    std::map<const game::TalkBalloon*, std::weak_ptr<DisplayObject>> seen;
    std::set<std::pair<const game::TalkBalloon*, int>> reported;
    int balloonsChecked = 0, hintSets = 0, hintSpotsChecked = 0;
    std::vector<const DisplayObject*> lastTargets;
    int stillFrames = 0;

    void report(const std::string& what) {
        driver->errorCollector()(std::make_exception_ptr(eng::testing::DriverError(what)), "fit check");
    }

    // -- balloons

    static void collect(DisplayObject& o, std::vector<game::TalkBalloon*>& out) {
        if (auto* b = dynamic_cast<game::TalkBalloon*>(&o)) {
            out.push_back(b);
            return;
        }
        if (auto* box = dynamic_cast<DisplayObjectContainer*>(&o))
            for (const auto& c : box->children()) collect(*c, out);
    }

    static bool standing(const game::TalkBalloon& b) {
        return !b.destroyed() && b.alpha() == 1 && b.scaleX() == 1 && b.scaleY() == 1 && shownAlpha(b) > 0;
    }

    void checkBalloon(game::TalkBalloon& b, DisplayObject& space) {
        auto* room = ancestor<game::Room>(&b);
        const std::string speaker = [&] {
            const auto& by = speakers();
            const auto it = by.find(b.textID());
            return it == by.end() ? std::string() : it->second;
        }();
        const std::string who = "balloon \"" + b.textID() + "\" (" +
                                (speaker.empty() ? std::string("the room's own") : speaker + "'s line") +
                                ") in " + (room ? room->roomName() : std::string("no room"));
        auto fault = [&](int kind, const std::string& what) {
            if (reported.insert({&b, kind}).second) report(who + ": " + what);
        };

        const Rect whole = b.getBounds(&space);
        std::string edges;
        if (whole.x < -EDGE_SLACK) edges += " left edge (x " + num(whole.x) + ")";
        if (whole.right() > STAGE_W + EDGE_SLACK) edges += " right edge (x " + num(whole.right()) + ")";
        if (whole.y < -EDGE_SLACK) edges += " top edge (y " + num(whole.y) + ")";
        if (whole.bottom() > STAGE_H + EDGE_SLACK) edges += " bottom edge (y " + num(whole.bottom()) + ")";
        if (!edges.empty())
            fault(0, "it and its shaft (" + rectText(whole) + ") reach past the stage's" + edges);

        if (room) {
            Cover cover{.balloon = &b, .space = &space, .area = b.getBalloonBounds(&space)};
            cover.walk(*room);
            const auto [share, most] = cover.measure();
            if (share > SLIVER)
                fault(1, num(share * 100) +
                             "% of it lies under what the room draws later, most of it under " +
                             nameOf(most));
        }

        auto* shaft = childNamed(b, "shaft");
        if (!shaft || !room) return;
        const auto* img = dynamic_cast<const eng::display::Quad*>(shaft);
        if (!img || img->quadHeight() <= 0) return;
        const auto m = shaft->getTransformationMatrix(&space);
        const Point from = m.transform(img->quadWidth() / 2, 0);
        const Point tip = m.transform(img->quadWidth() / 2, img->quadHeight());
        const Point aim{from.x + (tip.x - from.x) / SHAFT_SHARE, from.y + (tip.y - from.y) / SHAFT_SHARE};
        std::vector<DisplayObject*> figures;
        figuresOf(*room, speaker, figures);
        if (figures.empty()) return;
        std::string missed;
        for (auto* f : figures) {
            const Rect r = f->getBounds(&space);
            // A figure on the move (a walk-off its line goes with) is not held to the point it left.
            if (r.contains(aim.x, aim.y) || eng::tween::juggler().containsTweens(f)) return;
            missed += (missed.empty() ? "" : ", ") + nameOf(f) + " (" + rectText(r) + ")";
        }
        fault(2, "its shaft points at (" + num(aim.x) + ", " + num(aim.y) + "), off " + missed);
    }

    void checkBalloons(game::Root& root) {
        std::vector<game::TalkBalloon*> shown;
        collect(root, shown);
        // Each balloon as it stands when said: figures may walk off while their line is still read.
        for (auto* b : shown) {
            if (!standing(*b) || !seen.emplace(b, b->sharedFromThis()).second) continue;
            ++balloonsChecked;
            checkBalloon(*b, root);
        }
        std::erase_if(seen, [](const auto& entry) { return entry.second.expired(); });
        std::erase_if(reported, [this](const auto& r) { return !seen.count(r.first); });
    }

    // -- hints: the room's search, as documented for rooms, and where it puts each spot

    static bool eligible(const DisplayObject& o) {
        const auto* hintable = dynamic_cast<const game::kit::Hintable*>(&o);
        return !dynamic_cast<const game::GameSimpleInteractive*>(&o) && o.name() != "cheat" &&
               o.touchable() && o.visible() && !(hintable && hintable->dontHint);
    }
    static bool listens(const DisplayObject& o) {
        return o.hasEventListener(eng::display::events::TRIGGERED) ||
               o.hasEventListener(game::MyEvent::SELECT);
    }
    static Point spotOf(const DisplayObject& o, const game::Room& room) {
        const auto* balloon = dynamic_cast<const game::SpeechBalloon*>(&o);
        const Rect r = balloon ? balloon->getBalloonBounds(&room) : o.getBounds(&room);
        const auto* placed = dynamic_cast<const game::kit::HintPlaced*>(&o);
        if (placed && placed->hintPosRatioX != 0 && placed->hintPosRatioY != 0)
            return {r.x + r.width * placed->hintPosRatioX, r.y + r.height * placed->hintPosRatioY};
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    static std::vector<std::pair<const DisplayObject*, Point>> hintTargets(game::Room& room) {
        std::vector<std::pair<const DisplayObject*, Point>> out;
        auto test = [&](const DisplayObject& o) {
            if (!eligible(o)) return false;
            if (listens(o)) out.emplace_back(&o, spotOf(o, room));
            return true;
        };
        for (const auto& child : room.children()) {
            if (!test(*child)) continue;
            if (const auto* box = dynamic_cast<const DisplayObjectContainer*>(child.get()))
                for (const auto& inner : box->children()) test(*inner);
        }
        return out;
    }

    void checkHints(game::Root& root) {
        auto* level = dynamic_cast<game::Level*>(root.activeScene());
        game::Room* room = level ? level->currentRoom() : nullptr;
        const bool quiet = room && !root.isChangingScene() &&
                           !(root.fadeQuad() && root.fadeQuad()->parent()) && !level->isChangingRoom() &&
                           !(level->capture() && level->capture()->mode() != game::LevelCapture::Mode::Off);
        const auto targets = quiet ? hintTargets(*room) : decltype(hintTargets(*room)){};
        std::vector<const DisplayObject*> set;
        for (const auto& [o, p] : targets) set.push_back(o);
        if (set != lastTargets) {
            lastTargets = std::move(set);
            stillFrames = 0;
            return;
        }
        if (lastTargets.empty() || ++stillFrames != HINT_SETTLE_FRAMES) return;
        ++hintSets;
        for (const auto& [target, at] : targets) {
            ++hintSpotsChecked;
            const Point p = room->localToGlobal(at);
            // A spot off the screen is no tap the player could make now (a room scrolled elsewhere).
            const Point onStage = root.globalToLocal(p);
            if (onStage.x < 0 || onStage.y < 0 || onStage.x > STAGE_W || onStage.y > STAGE_H) continue;
            DisplayObject* hit = driver->stage().hitTest(p);
            bool reached = false;
            for (auto* h = hit; h && !reached; h = h->parent()) reached = h == target;
            if (reached) continue;
            // A balloon of a talk under way lies over the scenery only while it is read; a popup asks first.
            if (ancestor<game::TalkBalloon>(hit) || ancestor<game::PopupAbstract>(hit)) continue;
            report("hint spot of " + nameOf(target) + " in " + room->roomName() + " at (" + num(at.x) + ", " +
                   num(at.y) + "): the tap lands on " + (hit ? nameOf(hit) : std::string("nothing")) +
                   ", not on it");
        }
    }

    void onFrame() {
        auto* root = playtest::gameRoot(driver->stage());
        if (!root) return;
        if (balloons) checkBalloons(*root);
        if (hints) checkHints(*root);
    }

    void arm(CommandContext& c) {
        driver = &c.driver;
        const auto& live = c.driver.app().stagePtr();
        if (frame && stage.lock() == live) return;
        stage = live;
        frame = live->addEventListener(eng::display::events::ENTER_FRAME,
                                       [this](eng::core::Event&) { onFrame(); });
        playtest::endHooks().push_back([this] {
            std::cout << "fit check: " << balloonsChecked << " balloons, " << hintSets << " hint settings ("
                      << hintSpotsChecked << " spots)\n";
        });
    }
};

Checks& checks() {
    static Checks c;
    return c;
}

// -- the test level: a balloon from "place" pointing at "aim", then whatever of "frame" and "blocker" the
// layout holds put on top of it; or a "door" that takes taps.
struct FitRoom : game::Room {
    using Room::Room;
    void init() override {
        Room::init();
        if (auto* door = findLayoutObject("door"))
            door->addEventListener(eng::display::events::TRIGGERED, [](eng::core::Event&) {});
        auto* place = findLayoutObject("place");
        if (!place) return;
        const auto* aim = findLayoutObject("aim");
        game::idioms::popStandaloneBalloon(*this, "ok", {place->x(), place->y()}, {aim->x(), aim->y()});
        for (const char* name : {"frame", "blocker"})
            if (auto* later = findLayoutObject(name)) addChild(later->sharedFromThis());
    }
};

const bool fitLevel = [] {
    playtest::bootHooks().push_back([] {
        game::Level::registerLevel("levelfit",
                                   {game::Level::roomClass<FitRoom>(), game::Level::roomClass<FitRoom>(),
                                    game::Level::roomClass<FitRoom>(), game::Level::roomClass<FitRoom>()});
    });
    return true;
}();

eng::testing::RegisterCommand checkBalloons{"check balloons", "", [](CommandContext& c) {
                                                c.expectArgs(0, 0);
                                                checks().balloons = true;
                                                checks().arm(c);
                                                return std::string();
                                            }};

eng::testing::RegisterCommand checkHints{"check hints", "", [](CommandContext& c) {
                                             c.expectArgs(0, 0);
                                             checks().hints = true;
                                             checks().arm(c);
                                             return std::string();
                                         }};

}  // namespace
