#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/display/display_internal.hpp"

namespace eng::display {

namespace {
const std::shared_ptr<render::Texture>& firstFrame(
    const std::vector<std::shared_ptr<render::Texture>>& frames, double fps) {
    if (frames.empty()) throw std::invalid_argument("MovieClip: no frames");
    if (!(fps > 0)) throw std::invalid_argument("MovieClip: fps must be greater than 0");
    return frames.front();
}
}  // namespace

MovieClip::MovieClip(std::vector<std::shared_ptr<render::Texture>> frames, double fps)
    : Image(firstFrame(frames, fps)), _frames(std::move(frames)), _fps(fps) {}

void MovieClip::showFrame(int frame) {
    _current = std::clamp(frame, 0, numFrames() - 1);
    setTexture(_frames[_current]);
}

void MovieClip::setCurrentFrame(int frame) {
    showFrame(frame);
    _time = _current / _fps;
}

void MovieClip::setFps(double fps) {
    if (!(fps > 0)) throw std::invalid_argument("MovieClip: fps must be greater than 0");
    _fps = fps;
    _time = _current / _fps;
}

bool MovieClip::isComplete() const {
    return !_loop && _time >= totalTime() - 1e-9;
}

void MovieClip::stop() {
    _playing = false;
    setCurrentFrame(0);
}

void MovieClip::reverseFrames() {
    std::reverse(_frames.begin(), _frames.end());
    _reversed = !_reversed;
    // The same picture is now at the mirrored index; the playhead goes to that frame's start.
    setCurrentFrame(numFrames() - 1 - _current);
}

void MovieClip::advanceTime(double seconds) {
    if (!_playing || !(seconds > 0) || disposed()) return;
    // Steps of 1/60 s add up with rounding errors: a hair short of the end is the end.
    constexpr double EPS = 1e-9;
    const double total = totalTime();
    if (_time >= total - EPS) return;  // a non-looping clip that has ended
    _time += seconds;
    auto frameAt = [&](double t) {
        return std::min(numFrames() - 1, static_cast<int>(std::floor(t * _fps + EPS)));
    };
    if (_time < total - EPS) {
        if (int f = frameAt(_time); f != _current) showFrame(f);
        return;
    }
    const double over = std::max(0.0, _time - total);
    _time = total;
    showFrame(numFrames() - 1);
    dispatchEventWith(events::COMPLETE);
    // The handler may have stopped, moved, reversed or disposed the clip: then its word stands.
    if (disposed() || !_playing || !_loop || _time != total) return;
    _time = std::fmod(over, total);
    showFrame(frameAt(_time));
}

}  // namespace eng::display
