/*
 * Checks how assets are loaded, shared and dropped, against a real Runtime and a scratch content
 * folder. Four small data asset types give the loader something to build: a plain one, two
 * concrete effects under an abstract base, and one that nests the others. The tests write JSON or
 * sound files, or register builders and loaders, then load by key through the AssetDatabase. What
 * they look at afterwards is reference counts, object identity and captured log text. Later tests
 * cover asynchronous loads over counted frames, custom loaders, handles held by scene objects, and
 * reads shared through SharedJsonReads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MediaAssets.h"
#include "engine/audio/AudioClip.h"
#include "support/ScratchFolder.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/app/JsonText.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DataFields.h"
#include "engine/assets/Prefab.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace assets_test {

// Only "weights" must be present. The other three fields keep the defaults given here when the
// file leaves them out, so {"type": "TestWeights", "weights": [1]} is a complete file.
struct Weights : DataAsset {
    ZORBEL_DATA_ASSET(Weights, "TestWeights")
public:
    std::vector<int> weights;
    Color tint = Color::white();
    Vector2 offset;
    bool shared = false;
    void FromJson(const nlohmann::json& j, DataErrors& e) override {
        // Bad elements are reported by index: [1, 2, "x"] gives an error on 'weights[2]'. Errors
        // go into e rather than being thrown, so the reads after this one still run.
        data::ReadArray(j, "weights", weights, e);
        data::Read(j, "tint", tint, e, Need::Optional);
        data::Read(j, "offset", offset, e, Need::Optional);
        data::Read(j, "shared", shared, e, Need::Optional);
    }
};

// An effect family: an abstract base, per-play state in the concrete kinds.
struct Effect : DataAsset {
    int uses = 0;  // per-play state
    virtual int Apply(int income) = 0;
};

struct AddMoney : Effect {
    ZORBEL_DATA_ASSET(AddMoney, "TestAddMoney")
public:
    int value = 0;
    // The key is "Value" with a capital, unlike the other fields, and it is required. A fraction
    // such as 1.5 is refused because the target is an int.
    void FromJson(const nlohmann::json& j, DataErrors& e) override { data::Read(j, "Value", value, e); }
    int Apply(int income) override {
        ++uses;
        return income + value;
    }
};

struct Multiply : Effect {
    ZORBEL_DATA_ASSET(Multiply, "TestMultiply")
public:
    float factor = 1;
    void FromJson(const nlohmann::json& j, DataErrors& e) override { data::Read(j, "factor", factor, e); }
    int Apply(int income) override {
        ++uses;
        // The cast drops the fraction instead of rounding: 15 * 1.5 is 22.5 and gives 22, the
        // number the load test expects.
        return static_cast<int>(static_cast<float>(income) * factor);
    }
};

// Nests other data assets, both in a list and as a single optional one. This is what gives error
// paths such as 'effects[1].Value' and 'odds.weights[0]', and what makes a deep clone differ from
// a shallow one.
struct Trigger : DataAsset {
    ZORBEL_DATA_ASSET(Trigger, "TestTrigger")
public:
    std::string label;
    int earn = 0;
    // The elements are held through the abstract base. The "type" string in each nested object
    // picks the concrete class, and a registered type that is not an Effect is refused with an
    // error on that element's 'type'.
    std::vector<DataPtr<Effect>> effects;
    DataPtr<Weights> odds;
    void FromJson(const nlohmann::json& j, DataErrors& e) override {
        data::Read(j, "label", label, e);
        data::Read(j, "earn", earn, e, Need::Optional);
        data::ReadDataArray(j, "effects", effects, e);
        data::ReadData(j, "odds", odds, e, Need::Optional);
    }
};

}  // namespace assets_test

namespace {
using namespace assets_test;

// Each test gets its own Runtime, and with it its own database, plus its own folder on disk.
// TearDown runs before the members are destroyed, so the folder is already gone when rt shuts
// down.
class Assets : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        std::string pattern = (fs::temp_directory_path() / "zorbel-assets-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the
        // real folder name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        temp_ = pattern;
        // The content root is one level below the scratch folder. That lets a test put a file
        // outside the root and still have TearDown remove it.
        content_ = temp_ / "content";
        fs::create_directories(content_);
        db().SetContentRoot(content_.string());
    }
    void TearDown() override { fs::remove_all(temp_); }

    void Write(const std::string& key, const std::string& text) {
        fs::path p = content_ / key;
        fs::create_directories(p.parent_path());
        // Binary mode keeps the bytes of a WAV unchanged. The temporary stream closes at the end
        // of the statement, so the text is on disk before the next load, and an existing file is
        // overwritten.
        std::ofstream(p, std::ios::binary) << text;
    }
    AssetDatabase& db() { return rt.Get<AssetDatabase>(); }

    Runtime rt;
    fs::path temp_, content_;
};

TEST_F(Assets, HandlesCountPerKeyAndTheLastReleaseDropsTheAsset) {
    int built = 0;
    // The builder runs at load time, not at registration, so built counts real constructions. It
    // captures by reference, which is fine while the loads stay inside this test.
    db().RegisterPrefab("prefabs/Coin", [&] {
        ++built;
        auto* root = GameObject::CreatePrefab("Coin");
        GameObject::CreatePrefab("unused");  // builders may make scratch templates; only the root counts
        return root;
    });

    auto a = db().Load<Prefab>("prefabs/Coin");
    ASSERT_TRUE(a);
    // A Ref turns false once its object is destroyed. It lets the test ask about the template
    // after the last handle is gone, when a plain pointer would dangle.
    Ref<GameObject> tpl = a->root();
    EXPECT_EQ(tpl->name, "Coin");
    EXPECT_TRUE(tpl->isPrefab());
    {
        auto b = db().Load<Prefab>("prefabs/Coin");
        auto c = b;  // a copy counts as well
        EXPECT_EQ(b.get(), a.get());
        // Three handles are alive here: a, b and c. When the block ends b and c go, and the count
        // falls back to 1 without a rebuild.
        EXPECT_EQ(db().RefCount("prefabs/Coin"), 3);
    }
    EXPECT_EQ(db().RefCount("prefabs/Coin"), 1);
    EXPECT_EQ(built, 1);

    // A live copy made from the template is a scene object of its own.
    GameObject* coin = Instantiate(*a->root());
    EXPECT_TRUE(coin->activeInHierarchy());

    auto moved = std::move(a);
    // Moving hands over the count instead of adding to it, so it stays at 1 and a is left empty.
    EXPECT_EQ(db().RefCount("prefabs/Coin"), 1);
    moved.Release();
    EXPECT_EQ(db().RefCount("prefabs/Coin"), 0);
    EXPECT_FALSE(db().IsLoaded("prefabs/Coin"));
    EXPECT_FALSE(tpl);           // the template went with the asset
    EXPECT_TRUE(IsAlive(coin));  // its copies did not
    moved.Release();             // releasing twice changes nothing
    EXPECT_EQ(db().loadedCount(), 0u);

    // Dropping the asset does not drop its registration: the same key loads again, and the builder
    // runs a second time.
    auto again = db().Load<Prefab>("prefabs/Coin");
    EXPECT_TRUE(again);
    EXPECT_EQ(built, 2);
}

TEST_F(Assets, DataAssetsLoadIntoTheirRegisteredTypeAndShareOneInstancePerKey) {
    Write("triggers/Gold.json", R"({"type": "TestTrigger", "label": "Gold", "earn": 6,
        "effects": [{"type": "TestAddMoney", "Value": 10}, {"type": "TestMultiply", "factor": 1.5}],
        "odds": {"type": "TestWeights", "weights": [10, 10, 0], "tint": "#FF8000", "offset": [1.5, -2]}})");
    // Asking for the base type is enough, since the file's "type" decides what is built. The
    // second load, by the concrete type, finds the same instance and raises the count to 2.
    auto base = db().Load<DataAsset>("triggers/Gold.json");
    auto typed = db().Load<Trigger>("triggers/Gold.json");
    ASSERT_TRUE(typed);
    EXPECT_EQ(static_cast<DataAsset*>(typed.get()), base.get());
    EXPECT_EQ(db().RefCount("triggers/Gold.json"), 2);
    // The name is the file's name without folder or extension. That it equals the label here is a
    // coincidence of the data; "t.json" further down gives the name "t" beside the label "bell".
    EXPECT_EQ(typed->name, "Gold");
    EXPECT_STREQ(typed->typeName(), "TestTrigger");
    EXPECT_EQ(typed->earn, 6);
    ASSERT_EQ(typed->effects.size(), 2u);
    EXPECT_EQ(typed->effects[0]->Apply(5), 15);
    EXPECT_EQ(typed->effects[1]->Apply(15), 22);
    ASSERT_TRUE(typed->odds);
    EXPECT_EQ(typed->odds->weights, (std::vector<int>{10, 10, 0}));
    EXPECT_EQ(typed->odds->tint, Color::FromHex(0xFF8000));
    EXPECT_EQ(typed->odds->offset, (Vector2{1.5f, -2}));

    test::LogCapture log;
    // The key is already loaded as a Trigger. Asking for another type gives an empty handle and an
    // error naming both types, and the count stays at 2 because the failed request holds nothing.
    EXPECT_FALSE(db().Load<Weights>("triggers/Gold.json"));
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "'triggers/Gold.json' is a assets_test::Trigger, not a assets_test::Weights"));
    EXPECT_EQ(db().RefCount("triggers/Gold.json"), 2);
}

TEST_F(Assets, ClonesAreDeepAndKeepTheirType) {
    Write("t.json", R"({"type": "TestTrigger", "label": "T",
        "effects": [{"type": "TestAddMoney", "Value": 3}], "odds": {"type": "TestWeights", "weights": [1]}})");
    auto shared = db().Load<Trigger>("t.json");
    ASSERT_TRUE(shared);

    std::unique_ptr<DataAsset> copy = shared->Clone();
    auto* clone = dynamic_cast<Trigger*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // An assertion rather than an expectation: if both sides shared the effect, the calls below
    // would change the shared asset and the later checks would say little.
    ASSERT_NE(clone->effects[0].get(), shared->effects[0].get());
    // Changes the clone at three depths: a nested effect's counter, a nested asset's vector and
    // its own label. The shared original must show none of them.
    clone->effects[0]->Apply(0);
    clone->effects[0]->Apply(0);
    clone->odds->weights.push_back(9);
    clone->label = "changed";
    EXPECT_EQ(clone->effects[0]->uses, 2);
    EXPECT_EQ(shared->effects[0]->uses, 0);
    EXPECT_EQ(shared->odds->weights, (std::vector<int>{1}));
    EXPECT_EQ(shared->label, "T");

    // Cloned through the base, a nested effect stays its own kind.
    std::unique_ptr<DataAsset> effect = shared->effects[0]->Clone();
    EXPECT_NE(dynamic_cast<AddMoney*>(effect.get()), nullptr);
    EXPECT_EQ(dynamic_cast<AddMoney*>(effect.get())->value, 3);
}

TEST_F(Assets, TheRegistryMakesTypesByName) {
    EXPECT_TRUE(DataAssetRegistry::Has("TestAddMoney"));
    EXPECT_FALSE(DataAssetRegistry::Has("Effect"));  // abstract bases are not registered
    // Create makes a default object with no JSON read into it. An unknown name gives null rather
    // than an error.
    auto made = DataAssetRegistry::Create("TestMultiply");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->typeName(), "TestMultiply");
    EXPECT_EQ(DataAssetRegistry::Create("Nope"), nullptr);
    // A second type under a taken name does not replace the first.
    EXPECT_FALSE(DataAssetRegistry::Register("TestAddMoney", [] { return std::make_unique<Multiply>(); }));
    EXPECT_STREQ(DataAssetRegistry::Create("TestAddMoney")->typeName(), "TestAddMoney");
}

TEST_F(Assets, LoadErrorsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row pairs a file's text with a part of the error it must cause. The integer row uses
    // 2147483648, one more than the largest 32-bit signed value, 2147483647. The JSON syntax row
    // stops after the colon, leaving the parser's own wording open.
    const Case cases[] = {
        {R"({"type": "TestWeights", "weights": [1, 2, "x"]})",
         "content/bad.json: field 'weights[2]': expected a number"},
        {R"({"type": "TestWeights"})", "content/bad.json: field 'weights': missing"},
        {R"({"type": "TestWeights", "weights": 3})", "content/bad.json: field 'weights': expected an array"},
        {R"({"type": "TestWeights", "weights": [2147483648]})",
         "content/bad.json: field 'weights[0]': out of the 32-bit integer range"},
        {R"({"type": "TestWeights", "weights": [1], "tint": "#12345"})",
         "content/bad.json: field 'tint': expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {R"({"type": "TestWeights", "weights": [1], "offset": [1]})",
         "content/bad.json: field 'offset': expected [x, y]"},
        {R"({"type": "TestWeights", "weights": [1], "shared": 1})",
         "content/bad.json: field 'shared': expected true or false"},
        {R"({"weights": [1]})", "content/bad.json: field 'type': missing"},
        {R"({"type": "Nope"})", "content/bad.json: field 'type': unknown data asset type 'Nope'"},
        {R"([1, 2])", "content/bad.json: expected an object with a \"type\""},
        {R"({"type": "TestWeights", )", "content/bad.json: not valid JSON: "},
        {R"({"type": "TestTrigger", "label": "L", "effects": [{"type": "TestAddMoney", "Value": 1},
            {"type": "TestAddMoney", "Value": 1.5}]})",
         "content/bad.json: field 'effects[1].Value': expected a whole number"},
        {R"({"type": "TestTrigger", "label": "L", "effects": [{"type": "TestWeights", "weights": []}]})",
         "content/bad.json: field 'effects[0].type': expected a assets_test::Effect, got 'TestWeights'"},
        {R"({"type": "TestTrigger", "label": "L", "effects": [], "odds": {"type": "TestWeights", "weights": [true]}})",
         "content/bad.json: field 'odds.weights[0]': expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The same key is reused for each row. This works because a failed load is not kept, so
        // the next load reads the new text.
        Write("bad.json", c.json);
        // A fresh capture per row, so a message logged by an earlier row cannot satisfy this one.
        test::LogCapture log;
        EXPECT_FALSE(db().Load<DataAsset>("bad.json"));
        EXPECT_TRUE(log.Contains(LogType::Error, c.message))
            << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_FALSE(db().IsLoaded("bad.json"));
    }
}

TEST_F(Assets, EveryBadFieldIsReportedAtOnce) {
    DataErrors errors("content/x.json");
    nlohmann::json j = nlohmann::json::parse(R"({"type": "TestTrigger", "label": 4,
        "effects": [{"type": "TestAddMoney"}, {"type": "TestMultiply", "factor": "big"}]})");
    // One bad field makes the whole result null, yet reading goes on to the end. The label is a
    // number, the first effect lacks "Value" and the second has text for "factor", which gives
    // three messages.
    EXPECT_EQ(ParseDataAsset(j, errors), nullptr);
    // The whole list is compared, so the order counts as well: fields in the order FromJson reads
    // them, nested effects by index.
    EXPECT_EQ(errors.messages(), (std::vector<std::string>{
                                     "content/x.json: field 'label': expected a string",
                                     "content/x.json: field 'effects[0].Value': missing",
                                     "content/x.json: field 'effects[1].factor': expected a number",
                                 }));
}

TEST_F(Assets, UnknownKeysAndMissingFilesAreLogged) {
    test::LogCapture log;
    // A prefab key is looked up among the registered builders, so an unregistered one is an
    // unknown key. The data asset key below stands for a file, so its error is about opening that
    // file.
    EXPECT_FALSE(db().Load<Prefab>("prefabs/Nope"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Asset 'prefabs/Nope': unknown key"));
    EXPECT_FALSE(db().Load<DataAsset>("missing.json"));
    EXPECT_TRUE(log.Contains(LogType::Error, "content/missing.json: cannot open the file"));
    EXPECT_EQ(db().loadedCount(), 0u);
}

TEST_F(Assets, DataKeysCannotLeaveTheContentFolder) {
    // Written directly, not through Write, because it must lie beside the content folder. The file
    // exists and is valid, so a load that fails can't be blamed on its contents.
    std::ofstream(temp_ / "secret.json") << R"({"type": "TestWeights", "weights": [1]})";
    Write("ok.json", R"({"type": "TestWeights", "weights": [1]})");
    test::LogCapture log;
    // Three ways out: a parent step at the start, one hidden behind a subfolder
    // ("a/../../secret.json" comes down to "../secret.json"), and an absolute path.
    for (const std::string& key : std::vector<std::string>{"../secret.json", "a/../../secret.json",
                                                           (temp_ / "secret.json").string()}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(db().Load<Weights>(key));
    }
    EXPECT_EQ(log.Count(LogType::Error), 3);
    EXPECT_TRUE(log.Contains(LogType::Error, "not a plain path inside the content folder"));
    // A leading "./" stays inside the folder and is accepted, so the check is about where the path
    // leads and not about dots as such.
    EXPECT_TRUE(db().Load<Weights>("./ok.json"));
}

TEST_F(Assets, AsyncLoadsCompleteOnTheMainThreadInALaterFrame) {
    Write("w.json", R"({"type": "TestWeights", "weights": [4]})");
    struct Seen {
        std::int64_t frame = -1;
        bool mainThread = false;
        bool opDone = false;
        // Keeps the asset loaded once the callback has returned; this is the single reference
        // counted below.
        AssetHandle<Weights> handle;
    } seen;
    // Declared before the call so the callback can read it by reference. That relies on the
    // callback running in a later frame: if it ran inside LoadAsync, op would still be null when
    // dereferenced.
    std::shared_ptr<AsyncOperation> op;
    op = db().LoadAsync<Weights>("w.json", [&](AssetHandle<Weights> h) {
        seen.frame = Time::frameCount();
        seen.mainThread = MainThread::IsMainThread();
        seen.opDone = op->isDone();
        seen.handle = std::move(h);
    });
    rt.RunFrames(1);  // frame 0 has not run: the call was made before frame 1
    EXPECT_EQ(seen.frame, 1);
    EXPECT_TRUE(seen.mainThread);
    EXPECT_TRUE(seen.opDone);
    ASSERT_TRUE(seen.handle);
    EXPECT_EQ(seen.handle->weights, (std::vector<int>{4}));
    EXPECT_EQ(db().RefCount("w.json"), 1);

    // Asked for during a frame: it completes in the next one, never in the same.
    struct Asker : Behaviour {
        ZORBEL_COMPONENT(Asker)
    public:
        Asker() = default;
        // Copies only the base, so a cloned Asker starts again with its own -1 counters.
        Asker(const Asker& o) : Behaviour(o) {}
        std::int64_t askedIn = -1, doneIn = -1;
        bool failed = false;
        void Update() override {
            // One request until askedIn is negative again. The test resets it to -1 further down
            // to make the component ask a second time.
            if (askedIn >= 0) return;
            askedIn = Time::frameCount();
            // The last argument names this component as the callback's owner, which ties the
            // callback to the component's lifetime. The lambda writes through this, so it must not
            // run after the component is destroyed.
            AssetDatabase::Current().LoadAsync<Weights>(
                "nope.json",
                [this](AssetHandle<Weights> h) {
                    doneIn = Time::frameCount();
                    // The callback also runs when the load fails, with an empty handle, so a
                    // caller has to check h before using it.
                    failed = !h;
                },
                this);
        }
    };
    test::LogCapture log;
    auto* asker = GameObject::Create("asker")->AddComponent<Asker>();
    rt.RunFrames(1);
    // The request was made in this frame, so the callback must not have run yet.
    EXPECT_EQ(asker->doneIn, -1);
    rt.RunFrames(1);
    EXPECT_EQ(asker->doneIn, asker->askedIn + 1);
    EXPECT_TRUE(asker->failed);
    EXPECT_TRUE(log.Contains(LogType::Error, "nope.json"));
    EXPECT_EQ(db().pendingCount(), 0u);

    // Its owner destroyed before the load completes, the callback would touch a freed object: skipped.
    asker->askedIn = -1;
    asker->doneIn = -1;
    rt.RunFrames(1);
    ASSERT_GE(asker->askedIn, 0);
    // The request from the frame above is still pending here. From this line on asker dangles, so
    // the test checks only that the pending count returns to 0.
    DestroyImmediate(asker->gameObject());
    rt.RunFrames(2);
    EXPECT_EQ(db().pendingCount(), 0u);
}

TEST_F(Assets, ACoroutineCanAwaitAnAsyncLoad) {
    Write("w.json", R"({"type": "TestWeights", "weights": [1, 2]})");
    struct Waiter : Behaviour {
        ZORBEL_COMPONENT(Waiter)
    public:
        Waiter() = default;
        Waiter(const Waiter& o) : Behaviour(o) {}
        AssetHandle<Weights> got;
        bool resumed = false;
        void Start() override { StartCoroutine(Run()); }
        Coroutine Run() {
            auto op = AssetDatabase::Current().LoadAsync<Weights>(
                "w.json", [this](AssetHandle<Weights> h) { got = std::move(h); });
            // The coroutine resumes after the load's callback has filled got. The next line
            // depends on that order; with an empty got, resumed would stay false.
            co_await WaitForAsync(op);
            resumed = got && got->weights.size() == 2;
        }
    };
    auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
    rt.RunFrames(3);
    EXPECT_TRUE(w->resumed);
}

}  // namespace

namespace {
using namespace assets_test;

// A kind another module would provide (a sprite, a clip, a font).
struct Picture : Asset {
    int width = 0;
    std::string source;
};
// Adds no members. It exists to be a distinct type that is also a Picture, so that lookup by exact
// type can be told from lookup by prefix.
struct Icon : Picture {};

TEST_F(Assets, ProvidersPlugInLoadersByPrefixOrType) {
    std::vector<std::string> calls;
    // Makes loaders that note who was called with which key. The inner lambda copies who and width
    // because they end with this call, but refers to calls, which lives as long as the test.
    auto maker = [&](const char* who, int width) {
        return [&calls, who, width](const std::string& key, std::string&) -> std::shared_ptr<Asset> {
            calls.push_back(std::string(who) + " " + key);
            auto p = std::make_shared<Picture>();
            p->width = width;
            p->source = who;
            return p;
        };
    };
    db().RegisterLoader<Picture>("sprites/", maker("sprites", 1));
    db().RegisterLoader<Picture>("sprites/ui/", maker("ui", 2));
    // An empty prefix fits any key. "sprites/star.png" also fits the Picture loader for
    // "sprites/", yet a request for an Icon must come here.
    db().RegisterLoader<Icon>("", [&](const std::string& key, std::string&) -> std::shared_ptr<Asset> {
        calls.push_back("icons " + key);
        return std::make_shared<Icon>();
    });

    // The handle is a temporary that ends with the statement, so the picture is dropped at once.
    // That is why the loaded count is 0 below and why the same key can reach the replacement
    // loader later.
    EXPECT_EQ(db().Load<Picture>("sprites/coin.png")->source, "sprites");
    EXPECT_EQ(db().Load<Picture>("sprites/ui/button.png")->source, "ui");  // the longest prefix
    EXPECT_TRUE(db().Load<Icon>("sprites/star.png"));                      // the very type asked for
    EXPECT_EQ(calls, (std::vector<std::string>{"sprites sprites/coin.png", "ui sprites/ui/button.png",
                                               "icons sprites/star.png"}));
    // Nothing holds them any more, so each is gone again.
    EXPECT_EQ(db().loadedCount(), 0u);

    // A later registration replaces an earlier one for the same keys.
    db().RegisterLoader<Picture>("sprites/", maker("replacement", 3));
    EXPECT_EQ(db().Load<Picture>("sprites/coin.png")->width, 3);

    // A failing or throwing loader is logged with its reason and leaves nothing behind.
    db().RegisterLoader<Picture>("broken/",
                                 [](const std::string&, std::string& error) -> std::shared_ptr<Asset> {
                                     // The text put into the second parameter becomes the reason
                                     // at the end of the logged error.
                                     error = "decoder said no";
                                     return nullptr;
                                 });
    db().RegisterLoader<Picture>("throws/", [](const std::string&, std::string&) -> std::shared_ptr<Asset> {
        throw std::runtime_error("bad header");
    });
    test::LogCapture log;
    EXPECT_FALSE(db().Load<Picture>("broken/x.png"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Asset 'broken/x.png' failed to load: decoder said no"));
    // The exception does not reach the caller: the load returns an empty handle, and what was
    // thrown is logged as Exception rather than Error.
    EXPECT_FALSE(db().Load<Picture>("throws/x.png"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "bad header"));
    EXPECT_EQ(db().loadedCount(), 0u);
}

// Holds a prefab for as long as it lives, as a spawner would.
struct Spawner : Behaviour {
    ZORBEL_COMPONENT(Spawner)
public:
    Spawner() = default;
    // A copied spawner starts with an empty handle, because only the base is copied.
    Spawner(const Spawner& o) : Behaviour(o) {}
    AssetHandle<Prefab> prefab;
};

TEST_F(Assets, TheLastHandleMayGoWithADestroyedObjectOrTheWorld) {
    db().RegisterPrefab("prefabs/Arrow", [] {
        auto* root = GameObject::CreatePrefab("Arrow");
        // Parenting the second template to the root makes it part of the prefab, unlike a scratch
        // template that is left loose.
        GameObject::CreatePrefab("Tip")->transform()->SetParent(root->transform());
        return root;
    });
    auto* a = GameObject::Create("a")->AddComponent<Spawner>();
    a->prefab = db().Load<Prefab>("prefabs/Arrow");
    Ref<GameObject> tpl = a->prefab->root();
    ASSERT_TRUE(tpl);
    // Destroy takes effect during the next frame, so one has to run before the checks. The
    // component then goes with its object, its handle with the component, and the template with
    // that last handle.
    Destroy(a->gameObject());
    rt.RunFrames(1);
    EXPECT_FALSE(tpl);
    EXPECT_EQ(db().RefCount("prefabs/Arrow"), 0);

    // This one is still held when the runtime shuts down.
    auto* b = GameObject::Create("b")->AddComponent<Spawner>();
    // Nothing in the test lets go of this handle. It lasts until the fixture's Runtime is
    // destroyed, so the prefab must be released during shutdown.
    b->prefab = db().Load<Prefab>("prefabs/Arrow");
    EXPECT_EQ(db().RefCount("prefabs/Arrow"), 1);
}

}  // namespace

namespace {
using namespace assets_test;

TEST_F(Assets, SpritesComeFromShapeFilesAndSoundsFromTheGeneratedWavs) {
    // The size in the shape file is the pixel width of the drawn texture, hence the 24 checked
    // below.
    Write("sprites/peg.json", R"({"shape": "circle", "size": 24, "fill": "#C9D3E8"})");
    // Sounds are read from the content folder, where the build puts the ones it synthesised.
    Write("sounds/drop.wav", test::ReadFile(std::string(ZORBEL_GENERATED_CONTENT_DIR) + "/sounds/drop.wav"));
    auto peg = db().Load<SpriteAsset>("sprites/peg.json");
    ASSERT_TRUE(peg);
    ASSERT_TRUE(peg->sprite);
    EXPECT_EQ(peg->sprite->texture()->width(), 24);

    auto drop = db().Load<ClipAsset>("sounds/drop.wav");
    ASSERT_TRUE(drop);
    EXPECT_GT(drop->clip->length(), 0.f);

    test::LogCapture log;
    EXPECT_FALSE(db().Load<SpriteAsset>("sprites/none.json"));
    // The parent steps lead out of the content folder, so this key is refused. Together with the
    // absent sprite file it makes two errors, one per load.
    EXPECT_FALSE(db().Load<ClipAsset>("sounds/../../etc/passwd"));
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

// While start-up shares its reads, every load of one sound file answers the clip its first load made,
// though its handle was let go and the file changed since; a file that is no WAV fails, and is
// reported, at every load. Outside the sharing a load reads the file as it is now.
TEST_F(Assets, WhileReadsAreSharedASoundFileIsDecodedOnce) {
    const std::string wav = test::ReadFile(std::string(ZORBEL_GENERATED_CONTENT_DIR) + "/sounds/drop.wav");
    Write("sounds/drop.wav", wav);
    Write("sounds/bad.wav", "not a wave file");
    // Returns the clip without its handle. The asset is unloaded when the lambda returns, so each
    // call is a new load, while the shared_ptr keeps the clip itself alive.
    auto clipOf = [this](const char* key) {
        auto handle = db().Load<ClipAsset>(key);
        return handle ? handle->clip : nullptr;
    };
    std::shared_ptr<AudioClip> unshared = clipOf("sounds/drop.wav");
    ASSERT_TRUE(unshared);
    // unshared is still held, so a newly decoded clip can't take its address and the pointer
    // comparison means something.
    EXPECT_NE(clipOf("sounds/drop.wav"), unshared);
    {
        // Sharing lasts as long as this object, so the closing brace is what ends it.
        SharedJsonReads shared;
        std::shared_ptr<AudioClip> first = clipOf("sounds/drop.wav");
        ASSERT_TRUE(first);
        EXPECT_NE(first, unshared);
        // The file is now no WAV at all. If the next load read it again it would fail instead of
        // answering the first clip.
        Write("sounds/drop.wav", "cut");
        // The extra "./" spells the same file differently, so sharing must go by the file and not
        // by the key's text.
        EXPECT_EQ(clipOf("sounds/./drop.wav"), first);
        for (int i = 0; i < 2; ++i) {
            test::LogCapture log;
            EXPECT_FALSE(clipOf("sounds/bad.wav"));
            EXPECT_TRUE(log.Contains("not a playable WAVE file")) << i;
        }
    }
    test::LogCapture log;
    // Sharing has ended and the file still holds "cut", so the load fails; with the real bytes
    // written back, the next one succeeds.
    EXPECT_FALSE(clipOf("sounds/drop.wav"));
    Write("sounds/drop.wav", wav);
    EXPECT_TRUE(clipOf("sounds/drop.wav"));
}

// While start-up shares its reads, a file's second loader gets a copy of what the first built: its
// own object with its own nested assets and their per-play state, named like the first. A file whose
// build went wrong is built, and its errors reported, again.
TEST_F(Assets, ASharedReadGivesEachLoaderItsOwnCopyAndNeverAFailedBuild) {
    Write("t.json", R"({"type": "TestTrigger", "label": "bell", "effects": [{"type": "TestAddMoney", "Value": 5}]})");
    Write("bad.json", R"({"type": "TestTrigger", "effects": []})");
    // LoadDataAssetFile takes a path on disk, not a content key, so these are full paths and the
    // database is not involved.
    const std::string good = (content_ / "t.json").string(), bad = (content_ / "bad.json").string();
    SharedJsonReads shared;
    DataErrors firstErrors(good), secondErrors(good);
    std::unique_ptr<DataAsset> first = LoadDataAssetFile(good, firstErrors);
    auto* a = dynamic_cast<Trigger*>(first.get());
    ASSERT_TRUE(a && firstErrors.ok()) << firstErrors.Join();
    // Alters the first object after it was built, in its label here and in its nested effect's use
    // count below. The second load must show neither change.
    a->label = "changed";
    // 1 + 5 gives 6, and the call raises this effect's uses to 1, so the 0 found on the second
    // object's effect shows separate state.
    EXPECT_EQ(a->effects[0]->Apply(1), 6);
    std::unique_ptr<DataAsset> second = LoadDataAssetFile(good, secondErrors);
    auto* b = dynamic_cast<Trigger*>(second.get());
    ASSERT_TRUE(b && secondErrors.ok()) << secondErrors.Join();
    EXPECT_NE(b, a);
    EXPECT_EQ(b->name, "t");
    EXPECT_EQ(b->label, "bell");
    ASSERT_EQ(b->effects.size(), 1u);
    EXPECT_NE(b->effects[0].get(), a->effects[0].get());
    EXPECT_EQ(b->effects[0]->uses, 0);
    // The bad file has no "label". The second pass must report that again into its own empty error
    // list, which a remembered failure without its messages would not do.
    for (int i = 0; i < 2; ++i) {
        DataErrors errors(bad);
        LoadDataAssetFile(bad, errors);
        EXPECT_NE(errors.Join().find("label"), std::string::npos) << i << ": " << errors.Join();
    }
}

}  // namespace
