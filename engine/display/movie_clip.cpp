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
    ++_moves;
    showFrame(frame);
    _time = _current / _fps;
}

void MovieClip::setFps(double fps) {
    if (!(fps > 0)) throw std::invalid_argument("MovieClip: fps must be greater than 0");
    _fps = fps;
    ++_moves;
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
    // Steps of 1/60 s add up with rounding errors: a hair short of a frame's start is that frame.
    constexpr double EPS = 1e-9;
    const double total = totalTime();
    if (_time >= total - EPS) return;  // a non-looping clip that has ended
    const int last = numFrames() - 1;
    // "complete" comes on the step that shows the last frame (a one-frame clip: when its time is up),
    // once a cycle: past that point this cycle, the next one counts.
    const double reach = last > 0 ? last / _fps : total;
    const double next = _time < reach - EPS ? reach : reach + total;
    _time += seconds;
    if (_time >= next - EPS) {
        showFrame(last);
        const int moves = _moves;
        dispatchEventWith(events::COMPLETE);
        // The handler may have stopped, moved, reversed or disposed the clip: then its word stands.
        if (disposed() || !_playing || moves != _moves) return;
    }
    if (_time >= total - EPS) _time = _loop ? std::fmod(std::max(0.0, _time - total), total) : total;
    if (int f = std::min(last, static_cast<int>(std::floor(_time * _fps + EPS))); f != _current) showFrame(f);
}

}  // namespace eng::display
