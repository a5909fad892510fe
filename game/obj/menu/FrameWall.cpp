/*
 * Builds one frame per chapter once and hangs the same frames again after every tap. addFrames()
 * chooses the doubled chapter, then creates and places the frames one by one; onTapFrame() takes
 * them all down and sends the kept _built list through addFrame() again with a new doubled index.
 * _frames holds what hangs so far and is what the search for a free spot tests against, so it has
 * to be empty before a new layout. Entry k of _tapListeners belongs to entry k of _frames, and the
 * two are filled and cleared together.
 */
#include "game/obj/menu/FrameWall.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/text/text.hpp"
#include "engine/tween/tween.hpp"
#include "game/lang/TextManager.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/texts/TextBoxFormat.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Shared.hpp"
#include "game/utils/Util.hpp"

namespace game {

using eng::core::Rect;

namespace {

std::string photoFile(int chapter) {
    return "captures/level" + std::to_string(chapter) + "_capture.png";
}

// Overlap of positive width and height; frames that only touch do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    // Frames spanning x 0 to 100 and 100 to 200 share a width of 0, which is not above 1e-9, so
    // they may hang edge to edge. The small tolerance also absorbs rounding noise.
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 1e-9 &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 1e-9;
}

// A card title in the largest size up to its own that cuts no word and keeps its lines inside the card; a
// long title on a small card would otherwise break inside its words and run out below.
void fitTitle(TextBox& title) {
    constexpr double SMALLEST = 4;
    // A title of size 12 is tried at 12, 11 and so on down to 4. If none fits, it stays at the
    // last size tried.
    for (double size = title.format()->size(); size >= SMALLEST; --size) {
        title.format()->setSize(size);
        // The new size has to be applied before the measurements below mean anything.
        title.updateFormat();
        const auto format = title.layoutBlock().format();
        bool fits = title.textHeight() <= title.boxHeight();
        std::istringstream words(title.text());
        // Each word is laid out alone and compared with the box width, because the height of the
        // wrapped text does not tell whether a word was broken.
        for (std::string word; fits && words >> word;)
            fits = eng::text::layoutText(word, format).textWidth <= title.boxWidth();
        if (fits) return;
    }
}

// A frame's extent in the wall: its outer quad at its scale.
Rect boundsAt(const GalleryPhotoFrame& f, double x, double y) {
    // The position is passed in, so a spot can be tested before the frame is moved there.
    return {x, y, f.outer().quadWidth() * f.scaleX(), f.outer().quadHeight() * f.scaleY()};
}

}  // namespace

FrameWall::FrameWall(Rect area) : _area(area) {}

FrameWall::~FrameWall() {
    *_alive = false;
}

void FrameWall::addFrames() {
    // Must come first: addFrame() compares each index with _doubledIndex to decide the scale.
    getRandomImage();
    for (int n = 1; n <= CHAPTERS; ++n) {
        auto frame = createFrame(n);
        _built.push_back(frame);
        addFrame(frame, n - 1);
    }
    layoutDone();
}

// The doubled frame: a chapter drawn at random among those with a photo file.
void FrameWall::getRandomImage() {
    std::vector<int> pool;
    for (int n = 1; n <= CHAPTERS; ++n) pool.push_back(n);
    _doubledIndex = -1;
    // Each draw leaves the pool, so a chapter is tested at most once and the loop ends with -1
    // when no photo file exists.
    while (!pool.empty()) {
        const int at = Util::randomInt(0, static_cast<int>(pool.size()) - 1);
        const int chapter = pool[at];
        pool.erase(pool.begin() + at);
        if (Save::isFileSaved(photoFile(chapter))) {
            // Chapters count from 1, indexes from 0.
            _doubledIndex = chapter - 1;
            return;
        }
    }
}

std::shared_ptr<GalleryPhotoFrame> FrameWall::createFrame(int chapter) {
    const auto& scene = Shared::assetsScene;
    auto photo = scene ? scene->getTexture("level" + std::to_string(chapter) + "_capture") : nullptr;
    if (photo) {
        auto image = std::make_shared<eng::display::Image>(photo);
        // Fits the longer side and keeps the proportions: a 400 by 300 photo is scaled by 0.25 to
        // 100 by 75.
        image->setScale(PHOTO_SIDE / std::max(photo->width(), photo->height()));
        auto frame = std::make_shared<GalleryPhotoFrame>(image);
        frame->setName("frame" + std::to_string(chapter));
        return frame;
    }
    auto& random = eng::core::runtime().random();
    auto card = std::make_shared<eng::display::Quad>(CARD_SIDE, CARD_SIDE, CARD_COLOR);
    const double sx = 0.65 + random.next() * 1.3, sy = 0.65 + random.next() * 1.3;
    // Rounds to whole grid steps: sx = 1.1 gives 55, which is 2.75 steps, so the card becomes 60
    // wide.
    card->setWidth(std::round(CARD_SIDE * sx / GRID) * GRID);
    card->setHeight(std::round(CARD_SIDE * sy / GRID) * GRID);
    auto frame = std::make_shared<GalleryPhotoFrame>(card);
    frame->setName("frame" + std::to_string(chapter));
    auto format = std::make_shared<TextBoxFormat>(12, 0x9393B4, "center");
    format->setStyle("styleNormal");
    format->setWordWrap(true);
    auto title =
        std::make_shared<TextBox>(static_cast<int>(card->width() - 10), static_cast<int>(card->height() - 10),
                                  TextManager::getString("level_title" + std::to_string(chapter)), format);
    title->setName("cardTitle");
    title->setPosition(5, 10);
    fitTitle(*title);
    frame->addChild(title);
    return frame;
}

void FrameWall::addFrame(const std::shared_ptr<GalleryPhotoFrame>& frame, int index) {
    // The index is the frame's place in _built, which stays the same across layouts, so the
    // handler can use it as the new doubled index.
    _tapListeners.push_back(
        frame->addEventListener("triggered", [this, index](eng::core::Event&) { onTapFrame(index); }));
    // Scaled before the search, because boundsAt() reads the scale.
    if (index == _doubledIndex) frame->setScale(2);
    const int columns = static_cast<int>(_area.width / GRID), rows = static_cast<int>(_area.height / GRID);
    // The first frame takes the top left corner of the area without any test.
    bool placed = _frames.empty();
    if (placed) frame->setPosition(_area.x, _area.y);
    // Goes row by row from the left and stops at the first free spot, so earlier chapters get the
    // upper places and later ones fill the gaps.
    for (int r = 0; r < rows && !placed; ++r)
        for (int c = 0; c < columns && !placed; ++c) {
            const Rect at = boundsAt(*frame, _area.x + c * GRID, _area.y + r * GRID);
            if (at.x + at.width > _area.x + _area.width || at.y + at.height > _area.y + _area.height)
                continue;
            const bool free = std::none_of(_frames.begin(), _frames.end(), [&](const auto& other) {
                return overlaps(at, boundsAt(*other, other->x(), other->y()));
            });
            if (!free) continue;
            frame->setPosition(at.x, at.y);
            placed = true;
        }
    // A frame without a spot is still listed and shown, half transparent at the origin. That keeps
    // _frames in step with _tapListeners and lets the next layout try it again.
    if (!placed) {
        eng::core::log("WARNING ::: not found a place for the frame :(");
        frame->setAlpha(0.5);
        frame->setPosition(0, 0);
    }
    _frames.push_back(frame);
    addChild(frame);
}

void FrameWall::layoutDone() {
    // The callback holds a raw this. _alive is owned by the wall alone and goes with it, so an
    // expired pointer means the wall must not be touched.
    std::weak_ptr<bool> alive = _alive;
    eng::tween::juggler().delayedCall(0.2, [this, alive] {
        if (!alive.expired()) dispatchEventWith(COMPLETE);
    });
}

void FrameWall::onTapFrame(int index) {
    if (auto* s = SoundModerator::getInstance()) s->playAudio("Click");
    _doubledIndex = index;
    for (std::size_t k = 0; k < _frames.size(); ++k) {
        // Undoes the doubling and the half transparency the last layout may have left.
        _frames[k]->setScale(1);
        _frames[k]->setAlpha(1);
        _frames[k]->removeFromParent();
        _frames[k]->removeEventListener(_tapListeners[k]);
    }
    _frames.clear();
    _tapListeners.clear();
    // _built still owns the frames after _frames is cleared. The tapped one is doubled now, so
    // every spot is searched anew in chapter order.
    for (std::size_t k = 0; k < _built.size(); ++k) addFrame(_built[k], static_cast<int>(k));
    layoutDone();
}

void FrameWall::destroy() {
    for (std::size_t k = 0; k < _frames.size(); ++k) {
        _frames[k]->removeEventListener(_tapListeners[k]);
        _frames[k]->destroy();
    }
    _tapListeners.clear();
    _frames.clear();
    _built.clear();
    _area = {};
}

}  // namespace game
