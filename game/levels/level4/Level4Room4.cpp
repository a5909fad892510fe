/*
 * Switches between a list and one of three messages, and moves on once each has been opened.
 * open() hides the list, shows the message and notes its row; back() undoes the switch and, when
 * enough rows are noted, schedules the next room. The pointers in _current and _read own nothing
 * and hold good only while the room's tree lives.
 */
#include "game/levels/level4/Level4Room4.hpp"

#include <algorithm>

#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/BlurTween.hpp"
#include "game/utils/ColorFilter.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {

// Has to equal the number of rows wired in init(); with a higher value back() would never lead on.
constexpr std::size_t ROWS = 3;

// The unsettling message never holds still: its blur breathes, out of step in the two directions.
void blurWobble(const std::shared_ptr<eng::display::DisplayObject>& object) {
    auto blur = std::make_shared<BlurTween>(0, 0);
    object->setFilter(blur);
    // There and back takes 3 seconds here and 1.8 below, so the two directions meet in the same
    // state only every 9 seconds.
    tw::juggler().tween(blur, 1.5, {{"blurX", 1.5}},
                        {.transition = "easeInOut", .repeatCount = 0, .repeatReverse = true});
    tw::juggler().tween(blur, 0.9, {{"blurY", 2}}, {.repeatCount = 0, .repeatReverse = true});
}

}  // namespace

void Level4Room4::init() {
    Room::init();
    _list = lookup<DisplayObjectContainer>("messaging", "container");
    _back = own(lookup<GameImage>("btn_back_to_messages"));
    for (const char* message : {"message_of_ravud", "message_of_secretary", "message_of_diviz"})
        layoutObject(message).setVisible(false);
    blurWobble(lookup("message_of_ravud"));
    blurWobble(lookup("messaging/ravud"));
    _back->setVisible(false);
    _back->addEventListener("triggered", [this](Event&) { back(); });

    // Rows and views live as long as the room's tree, so the listeners hold them by address.
    auto* ravud = &layoutObjectAs<DisplayObjectContainer>("messaging/ravud", "container");
    auto* secretary = &layoutObjectAs<DisplayObjectContainer>("messaging/secretary", "container");
    auto* diviz = &layoutObjectAs<DisplayObjectContainer>("messaging/diviz", "container");
    layoutObject("messaging/ravud/ravud_bg").addEventListener("triggered", [this, ravud](Event&) {
        open(*ravud, layoutObject("message_of_ravud"));
        objectiveDone("read_message1");
    });
    layoutObject("messaging/secretary/secretary_bg").addEventListener("triggered", [this, secretary](Event&) {
        open(*secretary, layoutObject("message_of_secretary"));
        objectiveDone("read_message2");
    });
    layoutObject("messaging/diviz/diviz_bg").addEventListener("triggered", [this, diviz](Event&) {
        open(*diviz, layoutObject("message_of_diviz"));
        objectiveDone("read_message3");
    });

    _soundModerator->tweenVolume("Sefrin2", 0, 1);  // it plays on, unheard
    _soundModerator->playAudio("Nightmare1");
}

void Level4Room4::destroy() {
    Room::destroy();
    // The sound doesn't belong to the room's tree, so it is stopped by name here; _soundModerator
    // must still be usable after the base has cleaned up.
    _soundModerator->stopAudio("Nightmare1");
}

void Level4Room4::open(DisplayObjectContainer& row, DisplayObject& message) {
    _soundModerator->playAudio("MobileBeep3");
    // The filter goes on the children, so it doesn't replace the blur set on the row of ravud.
    for (const auto& child : row.children()) {  // read rows stay grey
        auto grey = std::make_shared<ColorFilter>();
        grey->setSaturation(-1);
        child->setFilter(grey);
    }
    // A row opened again isn't counted twice: ravud, ravud, secretary leaves two entries, and the
    // room stays.
    if (std::find(_read.begin(), _read.end(), &row) == _read.end()) _read.push_back(&row);
    _current = &message;
    _current->setVisible(true);
    _back->setVisible(true);
    _list->setVisible(false);
}

void Level4Room4::back() {
    _soundModerator->playAudio("MobileBeep2");
    if (_current) _current->setVisible(false);
    _back->setVisible(false);
    _list->setVisible(true);
    // Two rows read give 2 < 3 and the list simply returns; the third lets the call through, and
    // _leaving then stops later calls from scheduling a second request.
    if (_read.size() < ROWS || _leaving) return;
    _leaving = true;  // however often the list comes back in the last second
    tw::juggler().delayedCall(1, [this] { requestNextRoom(); });
}

}  // namespace game
