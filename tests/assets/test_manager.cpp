/*
 * Checks the asset manager on small folders that the tests write themselves: which file becomes
 * which kind of asset, how atlas pages are cut into frames, and how a load runs, fails, nests or
 * is cancelled. A test queues paths with enqueue(), starts with loadQueue() and then advances the
 * shared runtime, by hand or through runLoads(), because a load goes on as frames pass. A budget
 * of one byte per step brings that down to one file a frame, which lets a test act in the middle
 * of a load. Results come back through callbacks and through lookups by kind and name.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "fixture.hpp"

using eng::assets::AssetManager;
using eng::assets::AssetManagerParams;
using eng::assets::Kind;
using eng::assets::Root;

namespace {

// Each entry is the raw attribute text of one SubTexture and goes in unescaped, so callers supply
// quoted attributes such as name="a0000" x="0" y="0".
std::string atlasXml(const std::string& image, const std::vector<std::string>& subTextures) {
    std::string xml = "<TextureAtlas imagePath=\"" + image + "\">";
    for (const auto& s : subTextures) xml += "<SubTexture " + s + "/>";
    return xml + "</TextureAtlas>";
}

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::core::runtime().reset(); }

    // Install and storage roots are both set, so either Root can be queued. Returning the
    // temporary directly builds the manager in the caller's variable, without a copy or a move.
    // With bytesPerStep 1 it loads one file a frame.
    AssetManager manager(double scale = 1, std::size_t bytesPerStep = 4u << 20) {
        AssetManagerParams p = params(scale, install.path(), bytesPerStep);
        p.storageDir = storage.path();
        return AssetManager(p);
    }

    TempDir install, storage;
};

}  // namespace

TEST_F(AssetsTest, NameSpacesPerKindAndAtlasPagesGiveWayToFrames) {
    // hero_tex.json names this PNG as its page, yet a JSON list stays a plain object and the PNG
    // stays a texture; page.png below has an XML list and is sliced.
    install.png("assets/s/hero_tex.png", 8, 8);
    install.write("assets/s/hero_tex.json", R"({"imagePath": "hero_tex.png", "SubTexture": []})");
    install.write("assets/s/particle_star.pex",
                  "<particleEmitterConfig><maxParticles value=\"40\"/></particleEmitterConfig>");
    install.write("assets/s/Click.mp3", "ID3fake");
    install.write("assets/s/notes.txt", "raw");
    install.png("assets/s/page.png", 32, 32);
    install.write("assets/s/page.xml",
                  atlasXml("page.png", {R"(name="a0000" x="0" y="0" width="8" height="8")"}));

    AssetManager m = manager();
    ASSERT_TRUE(m.enqueue("assets/s"));
    LoadLog log;
    m.loadQueue(log.callbacks());
    runLoads(m);
    ASSERT_EQ(log.completed, 1);
    EXPECT_EQ(log.failed, 0);

    // "<name>_tex" is both a texture and an object.
    EXPECT_TRUE(m.hasTexture("hero_tex"));
    EXPECT_TRUE(m.hasObject("hero_tex"));
    EXPECT_FALSE(m.hasXml("hero_tex"));
    // getXml gives the document, so the first child step is the root element.
    EXPECT_EQ(m.getXml("particle_star")
                  ->child("particleEmitterConfig")
                  .child("maxParticles")
                  .attribute("value")
                  .as_int(),
              40);
    EXPECT_EQ(m.getSound("Click")->bytes, "ID3fake");
    EXPECT_EQ(*m.getBytes("notes"), "raw");
    // The atlas page is sliced, not kept as a texture; its frame list is no XML asset.
    EXPECT_TRUE(m.hasTexture("a0000"));
    EXPECT_FALSE(m.hasTexture("page"));
    EXPECT_FALSE(m.hasXml("page"));
    EXPECT_EQ(m.names(Kind::Texture), (std::vector<std::string>{"a0000", "hero_tex"}));
    EXPECT_EQ(m.getTexture("missing"), nullptr);
    EXPECT_EQ(m.getObject("missing"), nullptr);
    EXPECT_EQ(m.getSound("missing"), nullptr);
}

TEST_F(AssetsTest, PrefixLookupGivesFramesInNameOrder) {
    install.png("assets/s/atlas.png", 64, 64);
    // Frame list order is not name order.
    install.write(
        "assets/s/atlas.xml",
        atlasXml("atlas.png", {R"(name="knife_activated0002" x="0" y="0" width="4" height="4")",
                               R"(name="knife_activated0000" x="4" y="0" width="5" height="4")",
                               R"(name="knife0000" x="8" y="0" width="6" height="4")",
                               R"(name="knife_activated0001" x="12" y="0" width="7" height="4")",
                               R"(name="knife_activated_glow0000" x="16" y="0" width="8" height="4")"}));
    AssetManager m = manager();
    m.enqueue("assets/s");
    m.loadQueue();
    runLoads(m);

    // The prefix ends in 0, which leaves out knife_activated_glow0000. Each frame has its own
    // width, so 5, 7, 4 proves the order 0000, 0001, 0002 although the list began with 0002.
    auto frames = m.getTextures("knife_activated0");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->width(), 5);
    EXPECT_EQ(frames[1]->width(), 7);
    EXPECT_EQ(frames[2]->width(), 4);
    // '0' sorts before '_', so the glow frame comes last.
    EXPECT_EQ(m.names(Kind::Texture, "knife_activated"),
              (std::vector<std::string>{"knife_activated0000", "knife_activated0001", "knife_activated0002",
                                        "knife_activated_glow0000"}));
    EXPECT_EQ(m.getTextures("knife").size(), 5u);
    EXPECT_TRUE(m.getTextures("spoon").empty());
}

TEST_F(AssetsTest, ScalePicksFolderAndTexturesComeInDesignUnits) {
    // The atlas numbers in the 2x folder are twice those of 1x: width 40, frameX -4, frameWidth
    // 48. only1 and only2 exist in one folder each and so show which folder was read.
    for (int s : {1, 2}) {
        const std::string dir = "assets/p/" + std::to_string(s) + "x/";
        install.png(dir + "atlas.png", 64 * s, 64 * s);
        install.write(
            dir + "atlas.xml",
            atlasXml("atlas.png",
                     {"name=\"btn0000\" x=\"0\" y=\"" + std::to_string(2 * s) + "\" width=\"" +
                      std::to_string(20 * s) + "\" height=\"" + std::to_string(10 * s) + "\" frameX=\"" +
                      std::to_string(-2 * s) + "\" frameY=\"0\" frameWidth=\"" + std::to_string(24 * s) +
                      "\" frameHeight=\"" + std::to_string(10 * s) + "\""}));
        install.png(dir + "only" + std::to_string(s) + ".png", 4, 4);
    }
    for (int s : {1, 2}) {
        AssetManager m = manager(s);
        m.enqueue("assets/p/{0}x");
        m.loadQueue();
        runLoads(m);
        SCOPED_TRACE(s);
        auto t = m.getTexture("btn0000");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->scale(), s);
        // Same design size at both scales: 24 x 10 untrimmed, stored 20 x 10 at y = 2.
        EXPECT_DOUBLE_EQ(t->width(), 24);
        EXPECT_DOUBLE_EQ(t->height(), 10);
        EXPECT_DOUBLE_EQ(t->region().y, 2);
        EXPECT_DOUBLE_EQ(t->region().width, 20);
        EXPECT_DOUBLE_EQ(t->frame().x, -2);
        EXPECT_TRUE(m.hasTexture("only" + std::to_string(s)));
        // 3 - s is the other scale: 2 for 1, and 1 for 2.
        EXPECT_FALSE(m.hasTexture("only" + std::to_string(3 - s)));
    }
}

TEST_F(AssetsTest, RotatedFrameKeepsItsUprightSize) {
    install.png("assets/r/atlas.png", 32, 32);
    // Stored turned: 10 wide and 20 high in the page, shown 20 x 10.
    install.write(
        "assets/r/atlas.xml",
        atlasXml("atlas.png", {R"(name="arrow" x="2" y="3" width="10" height="20" rotated="true")"}));
    AssetManager m = manager();
    m.enqueue("assets/r");
    m.loadQueue();
    runLoads(m);
    auto t = m.getTexture("arrow");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->rotated());
    EXPECT_DOUBLE_EQ(t->width(), 20);
    EXPECT_DOUBLE_EQ(t->height(), 10);
}

TEST_F(AssetsTest, LoadSpreadsOverFramesAndGoesOnPastFailures) {
    for (int i = 0; i < 6; ++i)
        install.write("assets/d/good" + std::to_string(i) + ".json", "{\"i\": " + std::to_string(i) + "}");
    install.write("assets/d/bad.json", "{\"unterminated\": ");
    install.write("assets/d/corrupt.png", "\x89PNG\r\n\x1a\nnot really");
    install.png("assets/d/page.png", 16, 16);
    install.write("assets/d/page.xml",
                  atlasXml("page.png", {R"(name="inside" x="0" y="0" width="16" height="16")",
                                        R"(name="outside" x="10" y="10" width="8" height="8")"}));
    install.write("assets/d/orphan.xml",
                  atlasXml("nowhere.png", {R"(name="o" x="0" y="0" width="1" height="1")"}));
    install.write("assets/d/broken.xml", "<TextureAtlas imagePath=\"x.png\"><SubTexture");

    AssetManager m = manager(1, 1);  // one file a frame
    m.enqueue("assets/d");
    m.enqueue("assets/missing.json");
    LoadLog log;
    m.loadQueue(log.callbacks());
    EXPECT_TRUE(m.isLoading());
    eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
    EXPECT_FALSE(m.hasObject("bad"));  // one file in, "bad.json" sorts first
    // The extra one is the frame advanced by hand above.
    const int frames = runLoads(m) + 1;
    // Twelve files in the folder and missing.json make thirteen entries, at one a frame.
    EXPECT_GE(frames, 13);
    ASSERT_EQ(log.completed, 1);
    // bad.json, corrupt.png, page.xml, orphan.xml, broken.xml and missing.json. page.xml counts as
    // one failure although its frame "inside" is still loaded; "outside" starts at 10 and is 8
    // wide, so it ends at 18 on a page of 16.
    EXPECT_EQ(log.failed, 6);

    auto has = [&](const std::string& what) {
        for (const auto& e : log.errors)
            if (e.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("assets/d/bad.json: invalid JSON"));
    EXPECT_TRUE(has("assets/d/corrupt.png:"));
    EXPECT_TRUE(has("assets/d/page.xml: frame \"outside\" lies outside its page"));
    EXPECT_TRUE(has("assets/d/orphan.xml: page \"nowhere.png\" not loaded"));
    EXPECT_TRUE(has("assets/d/broken.xml: invalid XML"));
    EXPECT_TRUE(has("assets/missing.json: cannot read"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.getObject("good" + std::to_string(i))->at("i"), i);
    EXPECT_TRUE(m.hasTexture("inside"));
    EXPECT_FALSE(m.hasTexture("outside"));
    EXPECT_FALSE(m.hasTexture("corrupt"));

    ASSERT_FALSE(log.progress.empty());
    // is_sorted allows equal neighbours, so progress may stand still but not go back.
    EXPECT_TRUE(std::is_sorted(log.progress.begin(), log.progress.end()));
    EXPECT_GT(log.progress.front(), 0);
    EXPECT_EQ(log.progress.back(), 1);
}

TEST_F(AssetsTest, ThrowingCallbacksAreReportedAndLoadingGoesOn) {
    install.write("assets/a/bad.json", "nope");
    install.write("assets/a/ok.json", "{}");
    install.write("assets/b/later.json", "{}");
    std::vector<std::string> reported;
    // The hook outlives this statement and holds a reference to the local vector, so it is cleared
    // below before the vector goes out of scope.
    eng::core::setErrorHook(
        [&](std::exception_ptr e, std::string_view) { reported.push_back(eng::core::describeError(e)); });

    AssetManager m = manager(1, 1);
    int completed = 0;
    m.enqueue("assets/a");
    m.loadQueue({.onComplete =
                     [&](int failed) {
                         ++completed;
                         EXPECT_EQ(failed, 1);
                         throw std::runtime_error("from onComplete");
                     },
                 .onError = [&](const std::string& msg) { throw std::runtime_error("Sound x Not Found."); },
                 .onProgress = [&](double) { throw std::runtime_error("from onProgress"); }});
    runLoads(m);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(m.hasObject("ok"));

    // The manager still loads afterwards.
    m.enqueue("assets/b");
    bool done = false;
    m.loadQueue({.onComplete = [&](int) { done = true; }});
    runLoads(m);
    EXPECT_TRUE(done);
    EXPECT_TRUE(m.hasObject("later"));
    eng::core::setErrorHook({});
    // Searched for rather than compared as a whole list, since the throws from onProgress may be
    // recorded as well.
    EXPECT_NE(std::find(reported.begin(), reported.end(), "Sound x Not Found."), reported.end());
    EXPECT_NE(std::find(reported.begin(), reported.end(), "from onComplete"), reported.end());
}

TEST_F(AssetsTest, LoadsRequestedDuringALoadEachComplete) {
    install.write("assets/a/a1.json", "{}");
    install.write("assets/a/a2.json", "{}");
    install.write("assets/b/b.json", "{}");
    install.write("assets/c/c.json", "{}");
    AssetManager m = manager(1, 1);
    std::vector<std::string> order;
    m.enqueue("assets/a");
    // b and the empty queue are asked for while a is still loading, c only when a completes.
    // Requests finish in the order they were made, so c ends up behind both.
    m.loadQueue({.onComplete = [&](int) {
        order.push_back("a");
        EXPECT_TRUE(m.hasObject("a2"));
        // A load asked for from a completion callback runs too.
        m.enqueue("assets/c");
        m.loadQueue({.onComplete = [&](int) { order.push_back("c"); }});
    }});
    // One of the two files of a is in now, so the next requests meet a running load.
    eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
    m.enqueue("assets/b");
    m.loadQueue({.onComplete = [&](int) {
        order.push_back("b");
        EXPECT_TRUE(m.hasObject("b"));
    }});
    // An empty queue completes too.
    m.loadQueue({.onComplete = [&](int failed) { order.push_back(failed == 0 ? "empty" : "?"); }});
    runLoads(m);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "empty", "c"}));
    EXPECT_TRUE(m.hasObject("c"));
}

TEST_F(AssetsTest, PurgeDropsEverythingAndCancelsLoads) {
    install.write("assets/a/x.json", "{}");
    install.write("assets/a/y.json", "{}");
    install.write("assets/a/z.json", "{\"bad\"");
    AssetManager m = manager(1, 1);
    m.addTexture("added", eng::render::Texture::fromBitmap(eng::image::Bitmap(2, 2)));
    m.addObject("obj", {{"k", 1}});
    m.enqueue("assets/a");
    bool completed = false;
    m.loadQueue({.onComplete = [&](int) { completed = true; }});
    // One file a frame: x.json is in, while y.json and z.json are still to come when purge() is
    // called.
    eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
    EXPECT_TRUE(m.hasObject("x"));
    EXPECT_TRUE(m.hasTexture("added"));

    m.purge();
    EXPECT_FALSE(m.isLoading());
    EXPECT_FALSE(m.hasObject("x"));
    EXPECT_FALSE(m.hasObject("obj"));
    EXPECT_FALSE(m.hasTexture("added"));
    // More frames than the two remaining files would need, so a load that had survived would have
    // completed by now.
    for (int i = 0; i < 5; ++i) eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(m.hasObject("y"));

    // A purge from an error callback ends that load on the spot.
    int errors = 0;
    // The folder is queued anew. x and y load first, then z.json fails, and the purge inside its
    // error callback takes away what this load had already added.
    m.enqueue("assets/a");
    m.loadQueue({.onComplete = [&](int) { completed = true; },
                 .onError =
                     [&](const std::string&) {
                         ++errors;
                         m.purge();
                     }});
    runLoads(m);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(m.hasObject("x"));
}

TEST_F(AssetsTest, ManagerMayBeDestroyedFromItsOwnCallback) {
    install.write("assets/a/bad.json", "{");
    install.write("assets/a/ok.json", "{}");
    // A pointer lets the callback destroy the manager. bad.json sorts first, so that happens with
    // ok.json still queued.
    auto m = std::make_unique<AssetManager>(params(1, install.path(), 1));
    m->enqueue("assets/a");
    m->loadQueue({.onError = [&](const std::string&) { m.reset(); }});
    // Advanced by hand because runLoads() would go on calling isLoading() through a reference to a
    // destroyed object.
    for (int i = 0; i < 5; ++i) eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
    EXPECT_EQ(m, nullptr);
}

TEST_F(AssetsTest, PathsFromDataStayInsideTheirRoot) {
    install.write("assets/a/x.json", "{}");
    // This file exists, so a path such as assets/../secret.json is refused for its form and not
    // because there is nothing to find.
    install.write("secret.json", "{}");
    storage.write("captures/level1_capture.png", eng::image::encodePng(eng::image::Bitmap(4, 4)));
    AssetManager m = manager();
    for (const char* bad : {"../secret.json", "assets/../secret.json", "/etc/passwd", "assets/a/..", "",
                            "a\\b", "assets//a", "./assets/a", "assets/audio/../../secret.json"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m.enqueue(bad));
        EXPECT_FALSE(m.enqueue(bad, Root::Storage));
    }
    EXPECT_EQ(m.queueLength(), 0u);
    // params() leaves storageDir unset, and without it even a well-formed storage path is refused.
    AssetManager noStorage(params(1, install.path()));
    EXPECT_FALSE(noStorage.enqueue("captures", Root::Storage));

    // A missing folder adds nothing; a missing file is queued and fails.
    EXPECT_TRUE(m.enqueue("captures_none", Root::Storage));
    EXPECT_EQ(m.queueLength(), 0u);
    EXPECT_TRUE(m.enqueue("captures", Root::Storage));
    // A trailing slash is accepted, unlike the doubled one above. With the capture this makes two
    // files in the queue.
    EXPECT_TRUE(m.enqueue("assets/a/"));
    EXPECT_EQ(m.queueLength(), 2u);
    LoadLog log;
    m.loadQueue(log.callbacks());
    runLoads(m);
    EXPECT_EQ(log.failed, 0);
    EXPECT_TRUE(m.hasTexture("level1_capture"));
    EXPECT_TRUE(m.hasObject("x"));
    EXPECT_FALSE(m.hasObject("secret"));
}

TEST_F(AssetsTest, SoundDecoderRunsAtLoadAndItsFailuresCount) {
    install.write("assets/audio/Click.mp3", "good");
    install.write("assets/audio/Broken.mp3", "bad");
    AssetManagerParams p = params(1, install.path());
    // A null pointer with a message reports a failure; the manager puts the file's path in front
    // of the message and counts the file. Any other pointer is kept in the sound without its type,
    // and as<int>() gives it back as an int.
    p.soundDecoder = [](const eng::assets::SoundData& d, std::string* error) -> std::shared_ptr<void> {
        if (d.bytes != "good") {
            *error = "no MP3 frames";
            return nullptr;
        }
        return std::make_shared<int>(42);
    };
    AssetManager m(p);
    m.enqueue("assets/audio");
    LoadLog log;
    m.loadQueue(log.callbacks());
    runLoads(m);
    EXPECT_EQ(log.failed, 1);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "assets/audio/Broken.mp3: no MP3 frames");
    ASSERT_TRUE(m.hasSound("Click"));
    EXPECT_EQ(*m.getSound("Click")->as<int>(), 42);
    // Once decoded, a sound no longer holds the file's bytes; without a decoder, as in the first
    // test, they stay.
    EXPECT_TRUE(m.getSound("Click")->bytes.empty());
    EXPECT_FALSE(m.hasSound("Broken"));
}
