// Chapter 6's own pictures, a night of rain: the highway from above with its traffic, the city he runs
// across, the old house at the end of the wet street, its hall dark and lit, the window he calls from.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// ---------------------------------------------------------------------------------------------------------
// The highway

// The road seen from above: wet asphalt, three lanes between dashed lines, solid edge lines. It scrolls in
// a loop, so every mark repeats within the picture's height; `variant` changes the patches, not the lines.
void drawHighway(Paint& p, const Art& a) {
    const std::uint32_t tar = a.main("floor");
    p.rect(0, 0, a.w, a.h);
    fillHorizontal(p, 0, a.w, shade(tar, 0.8), shade(tar, 0.8));
    p.rect(a.w * 0.1, 0, a.w * 0.8, a.h);
    p.linear(a.w * 0.1, 0, a.w * 0.9, 0,
             {{0, shade(tar, 0.9)}, {0.5, mix(tar, a.pal("light"), 0.06)}, {1, shade(tar, 0.9)}});
    p.fill();
    // Patches of repair and puddles shining under the lamps.
    Rng r = a.rng(static_cast<std::uint32_t>(a.p.integer("variant", 0)) * 131 + 7);
    for (int i = 0; i < 6; ++i) {
        const double x = r.range(a.w * 0.15, a.w * 0.75), y = r.range(40, a.h - 100);
        const double w = r.range(30, 70), h = r.range(40, 90);
        p.ellipse(x, y, w, h);
        p.radial(x + w / 2, y + h / 2, std::max(w, h) / 2,
                 {{0, withAlpha(mix(tar, a.pal("glass"), 0.35), 0.4)}, {1, withAlpha(tar, 0)}});
        p.fill();
    }
    // Tyre tracks, a little darker, down the middle of each lane.
    for (double x : {a.w * 0.2, a.w * 0.5, a.w * 0.8})
        for (double dx : {-14.0, 14.0}) {
            p.rect(x + dx - 4, 0, 8, a.h);
            p.color(withAlpha(a.pal("shadow"), 0.12));
            p.fill();
        }
    const std::uint32_t paint = mix(a.pal("light"), 0xFFFFFFFFu, 0.6);
    for (double x : {a.w * 0.1, a.w * 0.9 - 4}) {
        p.rect(x, 0, 4, a.h);
        p.color(withAlpha(paint, 0.85));
        p.fill();
    }
    const double period = a.h / 8;
    for (double x : {a.w * 0.35, a.w * 0.65}) {
        for (double y = period * 0.2; y < a.h; y += period) {
            p.rect(x - 2.5, y, 5, period * 0.5);
            p.color(withAlpha(paint, 0.8));
            p.fill();
        }
    }
    // The light of the lamps along the road, in pools at the edges.
    for (double y = a.h / 4; y < a.h; y += a.h / 2) {
        glow(p, 0, y, a.w * 0.4, a.pal("light"), 0.22);
        glow(p, a.w, y + a.h / 4, a.w * 0.4, a.pal("light"), 0.22);
    }
}

// A car coming the other way, seen from above: the car turned round, its lights towards the viewer.
void drawOncomingCar(Paint& p, const Art& a) {
    cairo_save(p.cr());
    cairo_translate(p.cr(), a.w, a.h);
    cairo_rotate(p.cr(), M_PI);
    char recipe[32];
    std::snprintf(recipe, sizeof recipe, "car_top color=#%08X", a.main("accent"));
    drawInside(p, a, recipe, {0, 0, a.w, a.h});
    cairo_restore(p.cr());
}

// A car's shadow on the road, soft at its edges.
void drawCarShadow(Paint& p, const Art& a) {
    for (int i = 0; i < 4; ++i) {
        const double k = i * 3;
        p.roundRect(k, k, a.w - 2 * k, a.h - 2 * k, a.w * 0.3);
        p.color(withAlpha(a.pal("shadow"), 0.18));
        p.fill();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Across the city

// A strip of the city at night, with the street he runs along at its bottom: the river and the bridge,
// the market's awnings, or the street of houses where he lives.
void drawCityStrip(Paint& p, const Art& a) {
    const std::string kind = a.p.text("kind", "street");
    const double ground = a.h * 0.8;
    skyInto(p, a, {0, 0, a.w, ground});
    Rng r = a.rng(3);
    if (kind == "bridge") {
        drawInside(p, a, "skyline layers=2 lit=0.15 far=horizon", {0, ground * 0.3, a.w, ground * 0.5});
        // The river under the bridge, lights trembling on it.
        p.rect(0, ground * 0.78, a.w, ground * 0.22);
        fillVertical(p, ground * 0.78, ground, mix(a.pal("glass"), a.pal("shadow"), 0.5), a.pal("shadow"));
        for (int i = 0; i < 24; ++i) {
            p.rect(r.range(0, a.w), r.range(ground * 0.8, ground - 4), r.range(8, 22), 1.5);
            p.color(withAlpha(a.pal("light"), 0.5));
            p.fill();
        }
        // The deck, its railing and the arches' piers.
        p.rect(0, ground - 10, a.w, 12);
        p.color(a.pal("wall"));
        p.fill();
        for (double x = 10; x < a.w; x += 22) {
            p.rect(x, ground - 40, 3, 30);
            p.color(shade(a.pal("wall"), 1.2));
            p.fill();
        }
        p.rect(0, ground - 42, a.w, 5);
        p.color(shade(a.pal("wall"), 1.3));
        p.fill();
        for (double x : {a.w * 0.2, a.w * 0.75}) {
            glow(p, x, ground - 70, 40, a.pal("light"), 0.6);
            p.rect(x - 2, ground - 70, 4, 60);
            p.color(a.pal("shadow"));
            p.fill();
        }
    } else if (kind == "market") {
        drawInside(p, a, "skyline layers=1 lit=0.3 far=wall", {0, ground * 0.2, a.w, ground * 0.8});
        const std::uint32_t stripes[] = {a.pal("accent"), mix(a.pal("light"), a.pal("wood"), 0.3),
                                         mix(a.pal("glass"), a.pal("wall"), 0.4)};
        int i = 0;
        for (double x = 6; x < a.w; x += 118, ++i) {
            const double top = ground - 96;
            p.rect(x + 6, top + 26, 100, 70);
            p.color(shade(a.pal("wall"), 0.6));
            p.fill();
            glow(p, x + 56, top + 60, 50, a.pal("light"), 0.45);
            p.rect(x + 12, ground - 36, 88, 30);
            solid(p, a, a.pal("wood"), {x + 12, ground - 36, 88, 30});
            for (int s = 0; s < 6; ++s) {
                p.polygon({{x + s * 18.7, top},
                           {x + (s + 1) * 18.7, top},
                           {x + (s + 1) * 18.7 - 2, top + 26},
                           {x + s * 18.7 - 2, top + 26}});
                p.color(s % 2 ? stripes[i % 3] : mix(stripes[i % 3], 0xFFFFFFFFu, 0.6));
                p.fill();
            }
            p.rect(x, top + 24, 112, 4);
            p.color(a.pal("shadow"));
            p.fill();
        }
    } else {
        drawInside(p, a, "night_street ground=" + std::to_string(ground), {0, 0, a.w, ground});
    }
    // The wet street along the bottom, the lights mirrored in it.
    p.rect(0, ground, a.w, a.h - ground);
    fillVertical(p, ground, a.h, mix(a.pal("floor"), a.pal("light"), 0.12), shade(a.pal("floor"), 0.6));
    for (int i = 0; i < 10; ++i) {
        p.rect(r.range(0, a.w), r.range(ground + 4, a.h - 6), r.range(10, 40), 2);
        p.color(withAlpha(a.pal("light"), 0.35));
        p.fill();
    }
    p.rect(0, ground, a.w, 3);
    p.color(withAlpha(a.pal("light"), 0.4));
    p.fill();
}

// ---------------------------------------------------------------------------------------------------------
// The old house in the rain

// The old house: a narrow front under a steep gable, its door, a window below and one in the gable; `lit`
// lights them (he is inside, searching) and stands the door open.
void drawOldHouse(Paint& p, const Art& a) {
    const std::uint32_t wall = a.main("wall");
    const bool lit = a.p.flag("lit");
    const double eave = a.h * 0.34;
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.55, 8, 0.5);
    p.rect(a.w * 0.06, eave, a.w * 0.88, a.h - eave);
    solid(p, a, wall, {a.w * 0.06, eave, a.w * 0.88, a.h - eave});
    // Clapboards.
    for (double y = eave + 12; y < a.h; y += 12) {
        p.rect(a.w * 0.06, y, a.w * 0.88, 1.2);
        p.color(withAlpha(a.pal("shadow"), 0.3));
        p.fill();
    }
    p.polygon({{-4, eave + 4}, {a.w / 2, 0}, {a.w + 4, eave + 4}});
    solid(p, a, shade(a.pal("wood"), 0.6), {0, 0, a.w, eave});
    p.polygon({{a.w * 0.14, eave}, {a.w / 2, a.h * 0.06}, {a.w * 0.86, eave}});
    p.color(shade(wall, 0.85));
    p.fill();
    const std::string view = lit ? "window panes=2x2 sky=#F8DC98 low=#C88A50 curtains cloth=accent"
                                 : "window panes=2x2 sky=#18202C low=#2A3444";
    drawInside(p, a, view, {a.w * 0.4, a.h * 0.16, a.w * 0.2, a.h * 0.14});
    drawInside(p, a, view, {a.w * 0.58, a.h * 0.48, a.w * 0.3, a.h * 0.22});
    drawInside(p, a, lit ? "door panels=4 open=0.7 lit inside=#3A2A20" : "door panels=4",
               {a.w * 0.14, a.h * 0.5, a.w * 0.3, a.h * 0.5});
    if (lit) glow(p, a.w * 0.29, a.h * 0.8, a.w * 0.3, a.pal("light"), 0.35);
    // Rain runs off the eaves.
    for (double x = 0; x < a.w; x += 14) {
        p.rect(x, eave + 6, 1.2, 10 + std::fmod(x * 7, 13));
        p.color(withAlpha(mix(a.pal("glass"), 0xFFFFFFFFu, 0.4), 0.6));
        p.fill();
    }
}

// The street light's cone, from its lantern (`from`, the lantern's height in the picture) down.
void drawLanternCone(Paint& p, const Art& a) {
    const double from = a.p.num("from", 0);
    drawInside(p, a, "light_cone top=" + std::to_string(a.p.num("top", 0.18)), {0, from, a.w, a.h - from});
}

// The rainy street at night: houses and trees against the clouded sky, the wet pavement with the lights
// in it.
void drawRainStreet(Paint& p, const Art& a) {
    const double ground = a.p.num("ground", a.h * 0.7);
    drawInside(p, a, "night_street ground=" + std::to_string(ground), {0, 0, a.w, ground + 2});
    drawInside(p, a, "street kerb=" + std::to_string((a.h - ground) * 0.3), {0, ground, a.w, a.h - ground});
    Rng r = a.rng(9);
    for (int i = 0; i < 16; ++i) {
        const double x = r.range(0, a.w), y = r.range(ground + 30, a.h - 10);
        p.ellipse(x, y, r.range(30, 90), r.range(4, 9));
        p.color(withAlpha(mix(a.pal("light"), a.pal("glass"), 0.5), 0.25));
        p.fill();
    }
    // A veil of rain over the far houses.
    p.rect(0, 0, a.w, ground);
    fillVertical(p, 0, ground, withAlpha(a.pal("horizon"), 0.05), withAlpha(a.pal("horizon"), 0.35));
}

// ---------------------------------------------------------------------------------------------------------
// The hall

// The house's hall from inside: the front door in the far wall with the rain outside, the stairs up to
// the landing and the bathroom, the light switch (`switch=x,y`) by the stairs. Dark, only the night from the
// doorway, or `lit` by the hall's lamp.
void drawHomeHall(Paint& p, const Art& a) {
    const bool lit = a.p.flag("lit");
    const double floorY = a.p.num("floor", a.h * 0.72);
    drawInside(p, a, "wall paper=stripes step=36 dado=200 base=20", {0, 0, a.w, floorY});
    drawInside(p, a, "floor kind=planks", {0, floorY, a.w, a.h - floorY});
    if (const auto d = a.find("home_door")) {
        // The doorway behind the door: the street in the rain.
        p.rect(d->x - 8, d->y - 8, d->w + 16, d->h + 8);
        solid(p, a, a.pal("wood"), {d->x - 8, d->y - 8, d->w + 16, d->h + 8}, false);
        cairo_save(p.cr());
        p.rect(d->x, d->y, d->w, d->h);
        cairo_clip(p.cr());
        drawInside(p, a, "rain_street ground=" + std::to_string(d->h * 0.7), {d->x, d->y, d->w, d->h});
        cairo_restore(p.cr());
    }
    if (const auto b = a.find("bathroom_light1")) {
        // The stairs climb from the right to the landing under the bathroom's door.
        drawInside(p, a, "stairs steps=9 rise=left",
                   {b->x - 30, b->bottom(), a.w - b->x + 30, floorY + 40 - b->bottom()});
        p.rect(b->x - 40, b->bottom() - 4, a.w - b->x + 40, 10);
        solid(p, a, a.pal("wood"), {b->x - 40, b->bottom() - 4, a.w - b->x + 40, 10}, false);
    }
    if (const auto sw = a.p.nums("switch"); sw.size() == 2) {
        // The switch by the stairs, where he stops.
        const double x = sw[0] - a.originX, y = sw[1] - a.originY;
        p.roundRect(x - 9, y - 14, 18, 28, 3);
        solid(p, a, mix(a.pal("wall"), 0xFFFFFFFFu, 0.6), {x - 9, y - 14, 18, 28});
        p.roundRect(x - 3, y + (lit ? -8 : 0), 6, 8, 1.5);
        p.color(a.pal("shadow"));
        p.fill();
    }
    if (lit) {
        glow(p, a.w * 0.45, 30, a.w * 0.7, a.pal("light"), 0.45);
        p.ellipse(a.w * 0.45 - 24, 8, 48, 26);
        p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
        p.fill();
        vignette(p, a, 0.3);
    } else {
        p.rect(0, 0, a.w, a.h);
        p.color(withAlpha(a.pal("shadow"), 0.62));
        p.fill();
        if (const auto d = a.find("home_door")) {
            p.polygon(
                {{d->x, d->bottom()}, {d->right(), d->bottom()}, {d->right() + 140, a.h}, {d->x - 60, a.h}});
            p.color(withAlpha(mix(a.pal("glass"), a.pal("light"), 0.3), 0.12));
            p.fill();
        }
        vignette(p, a, 0.5);
    }
}

// The bathroom's door up on the landing: ajar on the dark, or lit from inside.
void drawBathroomDoor(Paint& p, const Art& a) {
    const bool lit = a.p.flag("lit");
    drawInside(p, a, lit ? "door panels=2 open=0.45 lit inside=#D8C890" : "door panels=2 open=0.2",
               {0, 0, a.w, a.h});
    if (lit) {
        glow(p, a.w * 0.6, a.h * 0.6, a.h * 0.5, a.pal("light"), 0.5);
    } else {
        p.rect(0, 0, a.w, a.h);
        p.color(withAlpha(a.pal("shadow"), 0.5));
        p.fill();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The call

// The dark room behind him: a wall lit only by the window, the sill's shadow.
void drawCallRoom(Paint& p, const Art& a) {
    drawInside(p, a, "wall paper=panels step=120 base=30 vignette=0.6", {0, 0, a.w, a.h});
    p.rect(0, 0, a.w, a.h);
    p.color(withAlpha(a.pal("shadow"), 0.45));
    p.fill();
    if (const auto w = a.find("window")) {
        glow(p, w->cx(), w->cy(), w->w * 0.9, mix(a.pal("glass"), a.pal("light"), 0.3), 0.35);
        p.rect(w->x + 10, w->bottom(), w->w - 20, 20);
        p.color(withAlpha(a.pal("shadow"), 0.5));
        p.fill();
    }
}

// The window in the rain: the city's lights blurred behind wet glass, drops and runs down the panes.
void drawRainWindow(Paint& p, const Art& a) {
    drawInside(p, a, "window panes=2x2 skyline", {0, 0, a.w, a.h});
    const Box view = windowGlass({0, 0, a.w, a.h});
    cairo_save(p.cr());
    p.rect(view.x, view.y, view.w, view.h);
    cairo_clip(p.cr());
    Rng r = a.rng(17);
    // The lights beyond, soft behind the water.
    for (int i = 0; i < 16; ++i) {
        const double x = view.x + r.range(0, view.w), y = view.y + view.h * r.range(0.45, 0.9);
        glow(p, x, y, r.range(8, 20), i % 4 ? a.pal("light") : a.pal("accent"), 0.5);
    }
    p.rect(view.x, view.y, view.w, view.h);
    p.color(withAlpha(mix(a.pal("glass"), a.pal("horizon"), 0.5), 0.25));
    p.fill();
    // Runs of water, each with its drop at the foot.
    for (int i = 0; i < 22; ++i) {
        const double x = view.x + r.range(0, view.w), y0 = view.y + r.range(0, view.h * 0.6);
        const double len = r.range(20, 90);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x, y0);
        cairo_curve_to(p.cr(), x + r.range(-4, 4), y0 + len * 0.3, x + r.range(-4, 4), y0 + len * 0.7, x,
                       y0 + len);
        p.color(withAlpha(0xFFFFFFFFu, 0.35));
        p.stroke(1.5);
        p.ellipse(x - 2.5, y0 + len - 2, 5, 6);
        p.color(withAlpha(0xFFFFFFFFu, 0.6));
        p.fill();
    }
    for (int i = 0; i < 60; ++i) {
        const double s = r.range(1.5, 3.5);
        p.ellipse(view.x + r.range(0, view.w), view.y + r.range(0, view.h), s, s * 1.2);
        p.color(withAlpha(0xFFFFFFFFu, 0.4));
        p.fill();
    }
    cairo_restore(p.cr());
}

}  // namespace

KEST_DRAWER("highway", "variant", drawHighway);
KEST_DRAWER("oncoming_car", "", drawOncomingCar);
KEST_DRAWER("car_shadow", "", drawCarShadow);
KEST_DRAWER("city_strip", "kind top low stars moon", drawCityStrip);
KEST_DRAWER("old_house", "lit", drawOldHouse);
KEST_DRAWER("rain_street", "ground top low stars moon", drawRainStreet);
KEST_DRAWER("lantern_cone", "from top", drawLanternCone);
KEST_DRAWER("home_hall", "lit floor switch", drawHomeHall);
KEST_DRAWER("bathroom_door", "lit", drawBathroomDoor);
KEST_DRAWER("call_room", "", drawCallRoom);
KEST_DRAWER("rain_window", "", drawRainWindow);

}  // namespace contentgen::art
