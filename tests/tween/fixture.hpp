/*
 * Lets tween tests run frame by frame against a target whose properties live in a map. A tween
 * reads and writes through Props, which also names the kind of each property, while frames() steps
 * the clock before the shared juggler so that a callback asking for the frame number sees the step
 * being run. The runtime, juggler and error hook are shared by the tests, so SetUp and TearDown
 * clear what an earlier one left.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"

namespace tween_test {

// A target with a handful of named properties: "color" is a colour, "rotation" an angle.
class Props : public eng::core::PropertyTarget {
  public:
    // std::less<> lets find() look up a string_view without building a std::string first.
    std::map<std::string, double, std::less<>> values{
        {"x", 0}, {"y", 0}, {"alpha", 1}, {"color", 0}, {"rotation", 0}};

    eng::core::PropertyKind propertyKind(std::string_view name) const override {
        if (name == "color") return eng::core::PropertyKind::Color;
        if (name == "rotation") return eng::core::PropertyKind::Angle;
        return eng::core::PropertyKind::Number;
    }
    bool getProperty(std::string_view name, double& value) const override {
        auto it = values.find(name);
        if (it == values.end()) return false;
        value = it->second;
        return true;
    }
    bool setProperty(std::string_view name, double value) override {
        auto it = values.find(name);
        if (it == values.end()) return false;
        it->second = value;
        return true;
    }
    double operator[](const std::string& name) const { return values.at(name); }
};

class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::core::runtime().reset();
        eng::tween::juggler().purge();
    }
    // Jobs and the error hook may hold references to locals of the finished test body, so both are
    // dropped here.
    void TearDown() override {
        eng::tween::juggler().purge();
        eng::core::setErrorHook({});
    }
    // One app step as the loop makes it: the clock, then the shared scheduler.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
            eng::tween::juggler().advanceTime(eng::core::Clock::FRAME_SECONDS);
        }
    }
};

}  // namespace tween_test
