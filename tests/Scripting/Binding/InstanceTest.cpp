/*
 * Tests object lifetime and ownership across the binding. It covers objects scripts own that the
 * collector frees, borrowed engine objects it leaves alone, and adoption by the engine through
 * Adopt, AdoptIntoSlot and AdoptValue. It also covers shared_ptr holders, handles that detect a
 * destroyed object, release functions, and property access. CCounted counts constructions and
 * destructions, so after a collection a test can read how many objects are alive. The fixture
 * resets those counts and the adopted list, then registers the classes and helper functions. Its
 * destructor closes the state before clearing adopted.
 */
#include "BindingFixture.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using Lua::Testing::CBindingTest;

// Counts its constructions and destructions, copies included. Engine code adopts it, so its
// handles must learn when it is gone.
struct CCounted : Lua::CLiveObject {
    // Every constructor, copy included, adds to made, so Alive balances only when each made object
    // was destroyed.
    CCounted() { ++made; }
    explicit CCounted(int start) : value(start) { ++made; }
    CCounted(const CCounted& other) : Lua::CLiveObject(other), value(other.value) { ++made; }
    CCounted& operator=(const CCounted&) = default;
    ~CCounted() { ++destroyed; }
    int Value() const { return value; }
    int value = 0;

    static inline int made = 0;
    static inline int destroyed = 0;
    // Zero after a collection means every object made along the way was destroyed once.
    static int Alive() { return made - destroyed; }
};

// A plain struct with no liveness of its own, used as a nested property of larger objects.
struct CRect {
    float x1 = 0;
    float y1 = 0;
};

// An engine object: it may be destroyed while scripts hold it.
struct CTracked : Lua::CLiveObject {
    virtual ~CTracked() = default;
    virtual std::string Name() const { return "tracked"; }
    CRect& Rect() { return rect; }
    CRect rect;
};

// The rule for handles the engine's objects may outlive: polymorphic classes and adopted ones
// track their liveness or opt out in so many words.
struct SPlainValue {
    int x = 0;
};
struct CPolymorphicWithoutLiveness {
    virtual ~CPolymorphicWithoutLiveness() = default;
};
struct CInterfaceOptedOut {
    virtual ~CInterfaceOptedOut() = default;
};
} // namespace
template <>
inline constexpr bool ZAV::Lua::kWithoutLiveness<CInterfaceOptedOut> = true;
namespace {
// Checked at compile time: borrowing is allowed for a CLiveObject-derived class and for an
// opted-out interface, and refused for a polymorphic class with neither and for a plain struct.
static_assert(Lua::CanBeBorrowed<CCounted>);
static_assert(Lua::CanBeBorrowed<CInterfaceOptedOut>);
static_assert(!Lua::CanBeBorrowed<CPolymorphicWithoutLiveness>);
static_assert(!Lua::CanBeBorrowed<SPlainValue>);

// Owns what the script hands over.
std::vector<std::unique_ptr<CCounted>> adopted;

class InstanceTest : public CBindingTest {
protected:
    InstanceTest()
    {
        // The counters and adopted are shared by all tests, so each fixture starts them from zero.
        CCounted::made = 0;
        CCounted::destroyed = 0;
        adopted.clear();

        Lua::CClass<CCounted>(L, "Counted")
            .Constructor<>()
            .Constructor<int>()
            .Def("Value", &CCounted::Value)
            .Property("value", &CCounted::value);
        Lua::CClass<CRect>(L, "Rect").Property("x1", &CRect::x1).Property("y1", &CRect::y1);
        Lua::CClass<CTracked>(L, "Tracked")
            .Def("Name", &CTracked::Name)
            .Def("Rect", &CTracked::Rect)
            .Property("rect", &CTracked::rect);

        // MakeCopy returns by value, MakeOwned a raw pointer marked Owned, and MakeUnique a
        // unique_ptr; all three give the script ownership. Adopt<1> moves the first argument into
        // adopted.
        Lua::Function(L, "MakeCopy", [] { return CCounted(5); });
        Lua::Function(
            L, "MakeOwned", [] { return new CCounted(6); }, Lua::Owned());
        Lua::Function(L, "MakeUnique", [] { return std::make_unique<CCounted>(7); });
        Lua::Function(L, "MakeNull", []() -> CCounted* { return nullptr; });
        Lua::Function(
            L, "Adopt", [](CCounted* counted) { adopted.emplace_back(counted); }, Lua::Adopt<1>());
        Lua::Function(L, "ReadTracked", [](const CTracked& tracked) { return tracked.Name(); });
    }

    ~InstanceTest() override
    {
        // The state is closed before adopted is cleared, in that order.
        Lua::Close(L);
        L = nullptr;
        adopted.clear();
    }
};

TEST_F(InstanceTest, ScriptOwnedObjectsAreDestroyedByTheCollector)
{
    struct SCase {
        const char* make;
    };
    // Five ways of making an object the script owns. Each must be freed once its only global is
    // cleared and collected.
    const SCase cases[] = {{"Counted()"}, {"Counted(3)"}, {"MakeCopy()"}, {"MakeOwned()"}, {"MakeUnique()"}};
    for (const SCase& c : cases) {
        ASSERT_EQ(Run(std::string("held = ") + c.make), "");
        const int aliveBefore = CCounted::Alive();
        EXPECT_GE(aliveBefore, 1) << c.make;
        ASSERT_EQ(Run("held = nil"), "");
        CollectGarbage();
        // Back to zero, so every object made for this case, copies and temporaries included, was
        // destroyed.
        EXPECT_EQ(CCounted::Alive(), 0) << c.make;
    }
}

TEST_F(InstanceTest, ConstructorsAreOverloadedByTheirArguments)
{
    EXPECT_EQ(Eval<int>("Counted():Value()"), 0);
    EXPECT_EQ(Eval<int>("Counted(3):Value()"), 3);
    // A string matches no constructor, and the error lists the int overload.
    EXPECT_NE(Run("Counted('3')").find("Counted(int)"), std::string::npos);
}

TEST_F(InstanceTest, BorrowedObjectsSurviveTheCollector)
{
    // Lives on the C++ stack; the script only borrows it.
    CCounted engineOwned(1);
    Lua::SetGlobal(L, "borrowed", &engineOwned);
    EXPECT_EQ(Eval<int>("borrowed:Value()"), 1);
    ASSERT_EQ(Run("borrowed = nil"), "");
    CollectGarbage();
    // Collecting a borrowed handle never deletes the object.
    EXPECT_EQ(CCounted::destroyed, 0);
}

TEST_F(InstanceTest, NullPointerBecomesNil)
{
    EXPECT_TRUE(Eval<bool>("MakeNull() == nil"));
}

TEST_F(InstanceTest, AdoptedObjectIsNoLongerOwnedByItsScriptHandle)
{
    // After Adopt the handle still works but no longer owns the object. It is destroyed only when
    // adopted is cleared.
    ASSERT_EQ(Run("made = Counted(9); Adopt(made)"), "");
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(Eval<int>("made:Value()"), 9);
    ASSERT_EQ(Run("made = nil"), "");
    CollectGarbage();
    EXPECT_EQ(CCounted::destroyed, 0);
    adopted.clear();
    EXPECT_EQ(CCounted::destroyed, 1);
}

// One object, one engine owner: whichever taker adopted it first is named in the refusal of
// every later one, and the object is freed once.
TEST_F(InstanceTest, AnObjectTheEngineAdoptedIsRefusedToEveryLaterTaker)
{
    // A second taker, so the refusal is checked against one other than the first.
    Lua::Function(
        L, "AdoptElsewhere", [](CCounted* counted) { adopted.emplace_back(counted); }, Lua::Adopt<1>());
    // The new object is set as borrowed. Once Adopt takes it, adopted owns it and clearing adopted
    // frees it.
    Lua::SetGlobal(L, "borrowed", new CCounted(3));
    struct SCase {
        const char* make;
    };
    const SCase cases[] = {{"Counted(9)"}, {"borrowed"}};
    for (const SCase& c : cases) {
        ASSERT_EQ(Run(std::string("made = ") + c.make + "; Adopt(made)"), "") << c.make;
        for (const char* again : {"Adopt(made)", "AdoptElsewhere(made)"}) {
            EXPECT_NE(Run(again).find("this Counted belongs to Adopt already"), std::string::npos) << again;
        }
        EXPECT_EQ(adopted.size(), 1u) << c.make;
        adopted.clear();
        // Once adopted is cleared, the handle reports the object as destroyed.
        EXPECT_NE(Run("made:Value()").find("Counted has been destroyed"), std::string::npos) << c.make;
    }
}

// Keeps one object in a slot of its own (Keep), or hands each one to a new owner it makes (Spawn).
struct CKeeper : Lua::CLiveObject {
    void Keep(CCounted* counted)
    {
        // Skipping reset for the object already held keeps a repeated Keep from deleting what the
        // slot holds.
        if (counted != slot.get())
            slot.reset(counted);
    }
    // Every call makes a new owner of the object in adopted.
    void Spawn(CCounted* counted) { adopted.emplace_back(counted); }
    std::unique_ptr<CCounted> slot;
};

class KeeperTest : public InstanceTest {
protected:
    KeeperTest()
    {
        // Index 2, because the keeper is argument 1.
        Lua::CClass<CKeeper>(L, "Keeper")
            .Constructor<>()
            .Def("Keep", &CKeeper::Keep, Lua::AdoptIntoSlot<2>())
            .Def("Spawn", &CKeeper::Spawn, Lua::Adopt<2>());
    }
};

// Only an owner that keeps the object in a slot of its own may be handed it again; one whose
// every call makes a new owner, another object of the same class, and any other taker are
// refused with the first owner named.
TEST_F(KeeperTest, TheSameObjectIsTakenAgainOnlyByTheKeeperOfItsSlot)
{
    struct SCase {
        const char* first;
        const char* second;
        const char* refusal; // empty: taken again
    };
    // Only Keep followed by Keep on the same keeper is accepted; every other second taker is
    // refused, naming the first.
    const SCase cases[] = {
        {"keeper:Keep(made)", "keeper:Keep(made)", ""},
        {"keeper:Keep(made)", "other:Keep(made)", "belongs to Keeper:Keep already"},
        {"keeper:Keep(made)", "keeper:Spawn(made)", "belongs to Keeper:Keep already"},
        {"keeper:Keep(made)", "Adopt(made)", "belongs to Keeper:Keep already"},
        {"keeper:Spawn(made)", "keeper:Spawn(made)", "belongs to Keeper:Spawn already"},
        {"keeper:Spawn(made)", "keeper:Keep(made)", "belongs to Keeper:Spawn already"},
        {"Adopt(made)", "keeper:Keep(made)", "belongs to Adopt already"},
    };
    for (const SCase& c : cases) {
        const std::string code = std::string(c.first) + "; " + c.second;
        ASSERT_EQ(Run(std::string("keeper = Keeper(); other = Keeper(); made = Counted(1); ") + c.first), "")
            << code;
        const std::string error = Run(c.second);
        // An empty refusal means the second call must succeed.
        if (*c.refusal == '\0')
            EXPECT_EQ(error, "") << code;
        else
            EXPECT_NE(error.find(c.refusal), std::string::npos) << code << ": " << error;
        // Collecting frees the keepers, and with them their slots. Clearing adopted frees what
        // Spawn or Adopt took.
        ASSERT_EQ(Run("keeper = nil; other = nil; made = nil"), "");
        CollectGarbage();
        adopted.clear();
        // Freed once, whoever holds it.
        EXPECT_EQ(CCounted::Alive(), 0) << code;
    }
}

// An owner is recognised by its life token, not by its address: a keeper made where a gone one
// was is another owner, and the object the gone one left behind stays refused.
TEST_F(KeeperTest, AKeeperMadeAtTheAddressOfAGoneOneIsAnotherOwner)
{
    // Placement new into one buffer makes the second keeper sit at exactly the first one's
    // address.
    alignas(CKeeper) unsigned char place[sizeof(CKeeper)];
    auto* first = new (place) CKeeper;
    Lua::SetGlobal(L, "first", first);
    ASSERT_EQ(Run("made = Counted(2); first:Keep(made)"), "");
    // What the keeper held outlives it, as a game object's particle systems outlive it by a frame.
    CCounted* leftBehind = first->slot.release();
    first->~CKeeper();
    auto* second = new (place) CKeeper;
    Lua::SetGlobal(L, "second", second);
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    // The new keeper at the same address is another owner, so it is refused, its slot stays empty
    // and the object lives on.
    EXPECT_NE(Run("second:Keep(made)").find("belongs to Keeper:Keep already"), std::string::npos);
    EXPECT_EQ(second->slot, nullptr);
    EXPECT_EQ(Eval<int>("made:Value()"), 2);
    second->~CKeeper();
    delete leftBehind;
    // Deleting the left-behind object makes its handle report destroyed.
    EXPECT_NE(Run("made:Value()").find("Counted has been destroyed"), std::string::npos);
}

// A taker that declines the object after all leaves it as it was: the script's, free for
// another taker, and the call returns nothing.
TEST_F(InstanceTest, ATakerThatDeclinesLeavesTheObjectWithTheScript)
{
    Lua::Function(
        L, "TakeIf",
        [](CCounted* counted, bool keep) {
            // Throwing CNotTaken declines the object, and the call returns nothing.
            if (!keep)
                throw Lua::CNotTaken();
            adopted.emplace_back(counted);
            return 1;
        },
        Lua::Adopt<1>());
    // The declined object stays the script's, with nothing added to adopted, so a later Adopt
    // succeeds.
    ASSERT_EQ(Run("made = Counted(4); result = TakeIf(made, false)"), "");
    EXPECT_TRUE(Eval<bool>("result == nil"));
    EXPECT_TRUE(adopted.empty());
    ASSERT_EQ(Run("Adopt(made)"), "");
    ASSERT_EQ(adopted.size(), 1u);
    adopted.clear();

    // A declined object is still owned by its handle, so collection frees it.
    ASSERT_EQ(Run("declined = Counted(5); TakeIf(declined, false); declined = nil"), "");
    CollectGarbage();
    EXPECT_EQ(CCounted::Alive(), 0);
}

// An object that a script owns goes to its class's release function (or its nearest base's)
// when the handle is collected, instead of being deleted at once.
TEST_F(InstanceTest, ACollectedObjectGoesToTheReleaseFunctionOfItsClass)
{
    struct CBase : Lua::CLiveObject {
        virtual ~CBase() = default;
    };
    struct CDerived : CBase {};
    static std::vector<std::unique_ptr<CBase>> released;
    released.clear();
    // The release function receives the pointer instead of it being deleted. Storing it as
    // unique_ptr<CBase> is enough because CBase's destructor is virtual.
    Lua::CClass<CBase>(L, "Base").ReleasedBy([](CBase* object) { released.emplace_back(object); });
    Lua::CClass<CDerived>(L, "Derived").Base<CBase>().Constructor<>();
    Lua::Function(
        L, "MakeBase", [] { return new CBase; }, Lua::Owned());
    // One object comes from an Owned result and one from a script constructor, and both reach the
    // release function.
    ASSERT_EQ(Run("a = MakeBase(); b = Derived(); a = nil; b = nil"), "");
    CollectGarbage();
    ASSERT_EQ(released.size(), 2u);
    // One of the two is a CDerived, which has no release function of its own and went through its
    // base's.
    const auto derived = std::count_if(released.begin(), released.end(),
                                       [](const auto& object) { return dynamic_cast<CDerived*>(object.get()); });
    EXPECT_EQ(derived, 1);
    // Cleared so the static vector's objects are destroyed before the test ends.
    released.clear();
}

// The engine takes an object it got from a call's result under the same rule: the keeper may be
// handed it again, any other taker is refused naming it, and the script's handle lets go.
TEST_F(KeeperTest, AResultTheEngineAdoptsFollowsTheRuleOfEveryTaker)
{
    CKeeper keeper;
    CKeeper other;
    // owned belongs to the script, copy lives inside its handle, and adoptedElsewhere was already
    // taken by Adopt.
    ASSERT_EQ(Run("owned = Counted(3); copy = MakeCopy(); adoptedElsewhere = Counted(4); Adopt(adoptedElsewhere)"),
              "");
    const auto adopt = [this](const char* name, const CKeeper& by) {
        // Takes the global's value for the given owner object, labelled "the keeper" in refusals.
        return Lua::AdoptValue<CCounted>(Lua::Global(L, name), name, "the keeper", by);
    };
    CCounted* taken = adopt("owned", keeper);
    ASSERT_NE(taken, nullptr);
    // The same keeper may take it again and gets the same pointer. A different keeper is refused.
    EXPECT_EQ(adopt("owned", keeper), taken);
    EXPECT_THROW(adopt("owned", other), Lua::COwnershipError);
    // The script's own Adopt is now refused, naming the keeper.
    EXPECT_NE(Run("Adopt(owned)").find("belongs to the keeper already"), std::string::npos);
    EXPECT_THROW(adopt("copy", keeper), Lua::COwnershipError);
    EXPECT_THROW(adopt("adoptedElsewhere", keeper), Lua::COwnershipError);
    // A nil global gives a null pointer, not an error. A string gives a cast error.
    EXPECT_EQ(adopt("nothing", keeper), nullptr);
    ASSERT_EQ(Run("text = 'text'"), "");
    EXPECT_THROW(adopt("text", keeper), Lua::CCastError);

    // The script's handle no longer deletes what the keeper took.
    ASSERT_EQ(Run("owned = nil"), "");
    CollectGarbage();
    // The object survives its handle's collection, so the test deletes it itself.
    EXPECT_EQ(taken->Value(), 3);
    delete taken;
}

TEST_F(InstanceTest, ValueLivingInsideItsHandleCannotBeAdopted)
{
    // MakeCopy's value lives inside its handle's memory, so it cannot be handed to the engine.
    EXPECT_NE(Run("Adopt(MakeCopy())").find("cannot be handed to the engine"), std::string::npos);
    EXPECT_TRUE(adopted.empty());
}

TEST_F(InstanceTest, SharedHolderKeepsTheObjectUntilBothSidesLetGo)
{
    auto shared = std::make_shared<CCounted>(4);
    std::weak_ptr<CCounted> watch = shared;
    Lua::Function(L, "GetShared", [&shared] { return shared; });
    Lua::Function(L, "UseCount", [](std::shared_ptr<CCounted> held) { return held.use_count(); });

    ASSERT_EQ(Run("held = GetShared()"), "");
    // Pushing the same shared object again gives the same handle.
    EXPECT_TRUE(Eval<bool>("rawequal(held, GetShared())"));
    EXPECT_EQ(Eval<int>("UseCount(held)"), 3); // ours, the handle's, the argument's
    shared.reset();
    // After C++ drops its reference, the handle's copy of the shared_ptr keeps the object alive.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(Eval<int>("held:Value()"), 4);
    ASSERT_EQ(Run("held = nil"), "");
    CollectGarbage();
    EXPECT_TRUE(watch.expired());
}

TEST_F(InstanceTest, SameObjectPushedTwiceIsTheSameScriptValue)
{
    CCounted engineOwned;
    Lua::Function(L, "Get", [&engineOwned] { return &engineOwned; });
    EXPECT_TRUE(Eval<bool>("rawequal(Get(), Get())"));
}

TEST_F(InstanceTest, CallOnADestroyedObjectIsAScriptError)
{
    auto tracked = std::make_unique<CTracked>();
    Lua::SetGlobal(L, "tracked", tracked.get());
    // The property and the method reach the same CRect inside tracked, so both give one handle.
    ASSERT_EQ(Run("rect = tracked.rect; returned = tracked:Rect()"), "");
    EXPECT_TRUE(Eval<bool>("rawequal(rect, returned)"));
    // The object is destroyed while the script still holds handles to it and into it.
    tracked.reset();

    struct SCase {
        const char* code;
    };
    const SCase cases[] = {{"tracked:Name()"}, {"local r = tracked.rect"}, {"ReadTracked(tracked)"}};
    for (const SCase& c : cases) {
        EXPECT_NE(Run(c.code).find("Tracked has been destroyed"), std::string::npos) << c.code;
    }
    // Handles to the nested rect report destroyed too, once their owner is gone.
    EXPECT_NE(Run("rect.x1 = 3").find("Rect has been destroyed"), std::string::npos);
    EXPECT_NE(Run("local x = returned.x1").find("Rect has been destroyed"), std::string::npos);
    EXPECT_EQ(Eval<std::string>("tostring(tracked)"), "Tracked (destroyed)");
}

TEST_F(InstanceTest, NewObjectGetsALiveHandleAfterTheOldOneDied)
{
    auto first = std::make_unique<CTracked>();
    Lua::SetGlobal(L, "old", first.get());
    // The first object is gone before the second is made, even though the second may sit at the
    // freed address.
    first.reset();
    auto second = std::make_unique<CTracked>();
    Lua::SetGlobal(L, "new", second.get());
    EXPECT_EQ(Eval<std::string>("new:Name()"), "tracked");
    // The dead handle is not reused for the new object, so the two are neither the same nor equal.
    EXPECT_FALSE(Eval<bool>("rawequal(old, new)"));
    EXPECT_FALSE(Eval<bool>("old == new"));
}

TEST_F(InstanceTest, NestedStructPropertyWritesThroughAndKeepsItsOwnerAlive)
{
    struct SBox {
        CCounted counted;
        CRect rect;
    };
    Lua::CClass<SBox>(L, "Box").Constructor<>().Property("rect", &SBox::rect).Property("counted", &SBox::counted);
    // Writes through box.rect and through a kept nested handle both reach the box's own CRect.
    ASSERT_EQ(Run("box = Box(); box.rect.x1 = 5; inner = box.rect; inner.y1 = 2"), "");
    EXPECT_EQ(Eval<double>("box.rect.x1"), 5.0);
    EXPECT_EQ(Eval<double>("box.rect.y1"), 2.0);

    // The nested handles keep the box alive after its global is cleared, so its CCounted member is
    // not destroyed.
    ASSERT_EQ(Run("counted = box.counted; box = nil"), "");
    CollectGarbage();
    EXPECT_EQ(CCounted::destroyed, 0);
    EXPECT_EQ(Eval<double>("inner.x1"), 5.0);
    ASSERT_EQ(Run("inner = nil; counted = nil"), "");
    CollectGarbage();
    // With the last nested handle gone, the box and its member are freed once.
    EXPECT_EQ(CCounted::destroyed, 1);
}

TEST_F(InstanceTest, PropertiesReadWriteAndRefuseWhatTheyCannotTake)
{
    struct SSettings {
        int volume = 3;
        const int version = 2;
        std::string title = "menu";
        int Doubled() const { return volume * 2; }
        void SetDoubled(int value) { volume = value / 2; }
    };
    Lua::CClass<SSettings>(L, "Settings")
        .Constructor<>()
        .Property("volume", &SSettings::volume)
        .Property("version", &SSettings::version)
        .Property("title", &SSettings::title)
        .Property("doubled", &SSettings::Doubled, &SSettings::SetDoubled)
        .ReadOnly("readDoubled", &SSettings::Doubled);
    ASSERT_EQ(Run("s = Settings(); s.volume = 8; s.title = 'options'"), "");
    EXPECT_EQ(Eval<int>("s.volume"), 8);
    EXPECT_EQ(Eval<std::string>("s.title"), "options");
    EXPECT_EQ(Eval<int>("s.doubled"), 16);
    ASSERT_EQ(Run("s.doubled = 6"), "");
    EXPECT_EQ(Eval<int>("s.volume"), 3);
    EXPECT_EQ(Eval<int>("s.readDoubled"), 6);

    // A const member and a ReadOnly property both refuse writes. Writing an unknown name is an
    // error, but reading it gives nil. A value of the wrong type finds no overload.
    EXPECT_NE(Run("s.version = 3").find("property 'version' of Settings is read-only"), std::string::npos);
    EXPECT_NE(Run("s.readDoubled = 3").find("read-only"), std::string::npos);
    EXPECT_NE(Run("s.unknown = 1").find("Settings has no property 'unknown'"), std::string::npos);
    EXPECT_NE(Run("s.volume = 'loud'").find("no overload"), std::string::npos);
    EXPECT_TRUE(Eval<bool>("s.unknown == nil"));
}

TEST_F(InstanceTest, AdoptionTakesEffectOnlyWhenTheCallReturns)
{
    Lua::Function(
        L, "AdoptOrFail",
        [](CCounted* counted, const std::string& how, lua_State* state) {
            // Covers a C++ exception and a script error raised from inside the taker.
            if (how == "throw") {
                throw std::runtime_error("engine refused");
            }
            if (how == "raise") {
                luaL_error(state, "script refused");
            }
            adopted.emplace_back(counted);
        },
        Lua::Adopt<1>());
    struct SCase {
        const char* how;
        bool fails;
    };
    const SCase cases[] = {{"keep", false}, {"throw", true}, {"raise", true}};
    for (const SCase& c : cases) {
        // Reset per case, so Alive counts only this case's object.
        CCounted::made = 0;
        CCounted::destroyed = 0;
        // pcall inside the script catches the failures, so Run itself reports no error.
        ASSERT_EQ(Run(std::string("made = Counted(9); ok = pcall(AdoptOrFail, made, '") + c.how + "')"), "");
        EXPECT_EQ(Eval<bool>("ok"), !c.fails) << c.how;
        ASSERT_EQ(Run("made = nil"), "");
        CollectGarbage();
        // A failed call leaves the object with its handle, which deletes it: nothing leaks.
        EXPECT_EQ(CCounted::Alive(), c.fails ? 0 : 1) << c.how;
        // Only the successful call leaves the object in adopted.
        EXPECT_EQ(adopted.size(), c.fails ? 0u : 1u) << c.how;
        adopted.clear();
        EXPECT_EQ(CCounted::Alive(), 0) << c.how;
    }
}

TEST_F(InstanceTest, OwnedResultOfAnObjectAScriptValueOwnsIsRefused)
{
    auto shared = std::make_shared<CCounted>(4);
    Lua::Function(L, "GetShared", [&shared] { return shared; });
    Lua::Function(
        L, "GiveBack", [](CCounted* counted) { return counted; }, Lua::Owned());
    Lua::Function(L, "GiveBackUnique", [](CCounted* counted) { return std::unique_ptr<CCounted>(counted); });
    struct SCase {
        const char* make;
        const char* giveBack;
    };
    // Each object already has a script owner: a constructor, a unique_ptr result, a copy or a
    // shared holder. Giving it back as Owned or as a unique_ptr would make a second owner, so it
    // is refused.
    const SCase cases[] = {
        {"Counted()", "GiveBack"},   {"MakeUnique()", "GiveBack"},    {"MakeCopy()", "GiveBack"},
        {"GetShared()", "GiveBack"}, {"Counted()", "GiveBackUnique"},
    };
    for (const SCase& c : cases) {
        const std::string code = std::string("held = ") + c.make + "; again = " + c.giveBack + "(held)";
        EXPECT_NE(Run(code).find("already belongs to a script value"), std::string::npos) << code;
        // After the refusal the original handle still works.
        EXPECT_EQ(Run("local value = held:Value()"), "") << code;
        ASSERT_EQ(Run("held = nil; again = nil"), "");
        CollectGarbage();
        EXPECT_EQ(CCounted::Alive(), 1) << code; // the shared one only
    }
}

TEST_F(InstanceTest, OwnedResultOfAnObjectTheEngineOwnedMovesToTheScript)
{
    Lua::Function(
        L, "GiveBack", [](CCounted* counted) { return counted; }, Lua::Owned());
    // A borrowed object returned as Owned becomes the script's. Collecting the new handle deletes
    // it, and the old handle then reports destroyed.
    Lua::SetGlobal(L, "borrowed", new CCounted(3));
    ASSERT_EQ(Run("owned = GiveBack(borrowed)"), "");
    EXPECT_EQ(Eval<int>("owned:Value()"), 3);
    ASSERT_EQ(Run("owned = nil"), "");
    CollectGarbage();
    EXPECT_EQ(CCounted::Alive(), 0);
    EXPECT_NE(Run("borrowed:Value()").find("Counted has been destroyed"), std::string::npos);
}

TEST_F(InstanceTest, ClassMetatablesAreHiddenFromScripts)
{
    // getmetatable yields nothing usable for an instance or for a class table.
    EXPECT_FALSE(Eval<bool>("getmetatable(Counted(1))"));
    EXPECT_FALSE(Eval<bool>("getmetatable(Counted)"));
    // Without the metatable, a script cannot reach __gc to call it by hand.
    EXPECT_NE(Run("local h = Counted(1); getmetatable(h).__gc(h)"), "");
    EXPECT_NE(Run("setmetatable(Counted, nil)").find("protected metatable"), std::string::npos);
    // The refused setmetatable leaves the class working.
    EXPECT_EQ(Eval<int>("Counted(2):Value()"), 2);
}

TEST_F(InstanceTest, HandleFinalizedBeforeItsTimeCannotBeUsedNorDeleteAgain)
{
    // The debug library still reaches the metatable; the handle itself must not be fooled.
    ASSERT_EQ(Run("h = Counted(3); debug.getmetatable(h).__gc(h)"), "");
    // Calling __gc directly destroys the object once.
    EXPECT_EQ(CCounted::destroyed, 1);
    EXPECT_NE(Run("h:Value()"), "");
    // The finalized handle refuses both calls and adoption.
    EXPECT_NE(Run("Adopt(h)"), "");
    ASSERT_EQ(Run("h = nil"), "");
    CollectGarbage();
    // Collecting that handle later does not destroy the object a second time.
    EXPECT_EQ(CCounted::destroyed, 1);
    EXPECT_TRUE(adopted.empty());
}

} // namespace
