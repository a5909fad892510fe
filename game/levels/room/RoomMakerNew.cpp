/*
 * Turns a room's layout JSON into a tree of display objects inside the container it was given.
 * init() reads the file and hands the root to build(), which walks the nodes through buildList()
 * and then announces the room. Each node is made, placed, added to its parent and, if it has
 * params, finished by afterAdd(). A node without params becomes a group and its children are built
 * by recursion; one with params becomes a text block or comes from the class table.
 */
#include "game/levels/room/RoomMakerNew.hpp"

#include <cmath>
#include <stdexcept>

#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/room/RoomKit.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "game/obj/Kit.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/ColorFilter.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Util.hpp"

namespace game {

using eng::display::DisplayObject;
using eng::display::DisplayObjectContainer;
using nlohmann::json;

namespace {

// The pointer leads into the caller's JSON and holds only while that object lives unchanged. A key
// whose value is JSON null still gives a pointer, which is why value() tests for null as well.
const json* find(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// An absent key and a JSON null both give the fallback, but a value of the wrong type throws from
// get() and stops the build.
template <class T>
T value(const json& object, const char* key, T fallback) {
    const json* v = find(object, key);
    if (!v || v->is_null()) return fallback;
    return v->get<T>();
}

// Read as a double so that fractional sizes are accepted, then cut toward zero: 99.9 gives 99 and
// -3.7 gives -3.
int whole(const json& object, const char* key) {
    return static_cast<int>(std::trunc(value(object, key, 0.0)));
}

// The share of the width or height at which the pivot sits. "left", "top" and unknown words give
// 0.
double alignShare(const std::string& align) {
    if (align == "center") return 0.5;
    if (align == "right" || align == "bottom") return 1;
    return 0;
}

}  // namespace

// "!=" keys may be broken over lines in hand-written files: blanks inside a key mean nothing.
std::string RoomMakerNew::localeKeyOf(std::string_view text) {
    // The first two characters are cut without checking that they are the mark; the clamp keeps
    // substr from throwing on a shorter text. "!=menu. start" gives "menu.start".
    std::string key;
    for (const char c : text.substr(std::min<std::size_t>(2, text.size())))
        if (c != '\r' && c != '\n' && c != '\b' && c != ' ') key += c;
    return key;
}

RoomMakerNew::RoomMakerNew(std::string roomName, DisplayObjectContainer& container)
    : _roomName(std::move(roomName)), _container(container) {}

void RoomMakerNew::init() {
    build(RoomLayout::read(_roomName));
}

void RoomMakerNew::build(const json& root) {
    // A root without "children" adds nothing, yet the event is still sent.
    const json* children = find(root, "children");
    if (children && !children->is_array())
        throw std::runtime_error("room layout " + _roomName + ": \"children\" is not a list");
    if (children) buildList(*children, _container);
    dispatchEventWith(MyEvent::ROOM_CREATED);
}

void RoomMakerNew::buildList(const json& nodes, DisplayObjectContainer& into) {
    for (const json& node : nodes) {
        const json* params = find(node, "params");
        // makeObject() makes the same test on className. The two must agree, because placeObject()
        // casts the object to TextBox on the strength of this flag.
        const bool isText = params && value<std::string>(*params, "className", "") == TEXT_BLOCK;
        std::shared_ptr<DisplayObject> object;
        if (params) {
            object = makeObject(node);
        } else {
            // A group's children are built into it before the group itself is placed and added, so
            // an error among them leaves the whole group out of the container.
            auto box = std::make_shared<eng::display::Sprite>();
            if (const json* kids = find(node, "children")) buildList(*kids, *box);
            object = box;
        }
        placeObject(*object, node, isText);
        into.addChild(object);
        if (params) afterAdd(*object, *params, isText);
    }
}

std::shared_ptr<DisplayObject> RoomMakerNew::makeObject(const json& node) {
    // A copy, because the node is const and "touchArea" is written into the params. The factory
    // sees the polygon next to the original "touchCords", and it replaces a "touchArea" already
    // there.
    json params = node.at("params");
    if (const json* cords = find(params, "touchCords")) params["touchArea"] = RoomLayout::polygonOf(*cords);
    const std::string className = value<std::string>(params, "className", "");
    if (className == TEXT_BLOCK) return makeTextBlock(node, params);
    const auto& classes = RoomKit::classes();
    const auto it = classes.find(className);
    if (it == classes.end())
        throw std::runtime_error("RoomMakerNew ::: unknown class \"" + className + "\" in " + _roomName);
    auto object = it->second(params);
    // buildList() dereferences the result at once, so a factory that returns null has to be
    // stopped here.
    if (!object) throw std::runtime_error("RoomMakerNew ::: class \"" + className + "\" made nothing");
    return object;
}

void RoomMakerNew::placeObject(DisplayObject& object, const json& node, bool isText) {
    object.setName(value<std::string>(node, "name", ""));
    object.setAlpha(value(node, "alpha", 1.0));
    object.setVisible(value(node, "visible", true));
    const std::string blend = value<std::string>(node, "blendMode", "");
    // Only these two blend names are applied; others are ignored without an error.
    if (blend == "overlay" || blend == "multiply") object.setBlendMode(eng::render::blend::find(blend));
    if (const json* m = find(node, "transformationMatrix"))
        object.setTransformationMatrix(Util::objectToMatrix(*m));
    // Comes after the matrix so that it shifts the position the matrix gave. The offset is zero or
    // negative, so the text moves up by the extra height.
    if (isText) object.setY(object.y() + static_cast<TextBox&>(object).offsetY());
    // 0 means no tint, so black cannot be asked for. Objects that can colour their own armature
    // take the colour directly; the others get a filter.
    const auto color = value<std::uint32_t>(node, "color", 0);
    if (color != 0) {
        if (auto* armature = dynamic_cast<kit::ArmatureColored*>(&object))
            armature->setColor(color);
        else
            object.setFilter(makeTint(color));
    }
}

void RoomMakerNew::afterAdd(DisplayObject& object, const json& params, bool isText) {
    // An explicit value wins, also over what the object's constructor chose. Without one, text
    // blocks let touches through and other objects keep their own setting.
    if (const json* t = find(params, "touchable"))
        object.setTouchable(t->get<bool>());
    else if (isText)
        object.setTouchable(false);
    // Measured in the object's own space, where the pivot lives. With bounds x -10 and width 100,
    // "center" gives -10 + 100 * 0.5 = 40; a missing hAlign or vAlign counts as left or top.
    if (const json* pivot = find(params, "pivotAlign")) {
        const auto bounds = object.getBounds(&object);
        object.setPivotX(bounds.x + bounds.width * alignShare(value<std::string>(*pivot, "hAlign", "left")));
        object.setPivotY(bounds.y + bounds.height * alignShare(value<std::string>(*pivot, "vAlign", "top")));
    }
    if (const json* d = find(params, "dontHint"))
        if (auto* hintable = dynamic_cast<kit::Hintable*>(&object)) hintable->dontHint = d->get<bool>();
}

std::shared_ptr<TextBox> RoomMakerNew::makeTextBlock(const json& node, const json& params) {
    auto format = std::make_shared<TextBoxFormat>();
    // Stands in for a missing "textFormat": the lookups below then find nothing and the defaults
    // of TextBoxFormat hold. It must outlive f, which may refer to it.
    const json empty = json::object();
    const json* tf = find(node, "textFormat");
    const json& f = tf ? *tf : empty;
    if (find(f, "color")) format->setColor(f["color"].get<std::uint32_t>());
    if (find(f, "size")) format->setSize(f["size"].get<double>());
    if (find(f, "wordWrap")) format->setWordWrap(f["wordWrap"].get<bool>());
    if (find(f, "leading")) format->setLeading(f["leading"].get<double>());
    if (!value(params, "ignoreAlign", false) && find(f, "textAlign"))
        format->setTextAlign(f["textAlign"].get<std::string>());

    // With a style given, the node's font family counts only for the static one; without a style
    // it is applied whenever it is not empty.
    const json* style = find(params, "style");
    const std::string fontFamily = value<std::string>(f, "fontFamily", "");
    if (style) {
        const std::string s = style->get<std::string>();
        format->setStyle(s);
        if (s == TextBoxFormat::FONT_STYLE_STATIC && !fontFamily.empty()) format->setFontFamily(fontFamily);
    } else if (!fontFamily.empty()) {
        format->setFontFamily(fontFamily);
    }

    std::string text = value<std::string>(node, "text", "");
    // rfind from position 0 tests only the start, so a "!=" further inside is left as plain text.
    if (text.rfind("!=", 0) == 0) text = TextManager::getString(localeKeyOf(text));

    int extra = 0;
    // Right-to-left text with a non-static style gets a taller box: size 24 gives 16.8, cut to 16.
    // The offset of -16 then lets placeObject() raise the box by as much, so the room is gained
    // above the text. Text without a style gets none.
    if (LanguageLoader::current().isRightToLeft() && style &&
        style->get<std::string>() != TextBoxFormat::FONT_STYLE_STATIC)
        extra = static_cast<int>(std::trunc(format->size() * 0.7));

    auto box = std::make_shared<TextBox>(whole(node, "width"), whole(node, "height") + extra, text, format);
    box->setOffsetY(-extra);
    return box;
}

}  // namespace game
