// The process-wide object behind Instance and DeleteInstance: one object
// until it is deleted, a new one after, the set-up step run once per object,
// a deletion that may ask for another object, and, for the locked kind, one
// object however many threads ask at once.
#include "base/Singleton.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tovarin {
namespace {

// Counts the objects alive and made; each test uses its own kind so the
// tests do not share an object.
template <int Kind> struct Counted {
    Counted() {
        ++made;
        ++alive;
    }
    ~Counted() { --alive; }
    int setUps = 0;
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> alive{0};
};

TEST(Singleton, OneObjectUntilDeletedThenANewOne) {
    using Object = Counted<1>;
    using One = Singleton<Object>;
    Object& first = One::Instance();
    EXPECT_EQ(&One::Instance(), &first);
    EXPECT_EQ(Object::made, 1);

    One::Delete();
    EXPECT_EQ(Object::alive, 0);
    One::Delete(); // nothing left to delete
    EXPECT_EQ(Object::alive, 0);

    One::Instance();
    EXPECT_EQ(Object::made, 2) << "asked for again, it is made again";
    EXPECT_EQ(Object::alive, 1);
    One::Delete();
}

TEST(Singleton, SetUpRunsOncePerObjectBeforeAnyoneSeesIt) {
    using Object = Counted<2>;
    using One = Singleton<Object>;
    auto setUp = [](Object& object) { ++object.setUps; };
    EXPECT_EQ(One::Instance(setUp).setUps, 1);
    EXPECT_EQ(One::Instance(setUp).setUps, 1) << "not again for the same object";
    EXPECT_EQ(One::Instance().setUps, 1);
    One::Delete();
    EXPECT_EQ(One::Instance(setUp).setUps, 1) << "once more for the new object";
    One::Delete();
}

// Deleting one object may ask for another of the same kind (a manager
// that closes through the shared one): neither waits on itself.
struct AsksOnDeletion;
using AskingOne = Singleton<AsksOnDeletion, SingletonThreads::kAny>;
struct AsksOnDeletion {
    ~AsksOnDeletion() {
        if (askAgain) {
            askAgain = false;
            AskingOne::Instance();
        }
    }
    static inline bool askAgain = false;
};

TEST(Singleton, DeletionMayAskForAnotherObject) {
    AskingOne::Instance();
    AsksOnDeletion::askAgain = true;
    AskingOne::Delete(); // would deadlock if destroyed under the lock
    EXPECT_FALSE(AsksOnDeletion::askAgain);
    AskingOne::Delete();
}

TEST(Singleton, LockedKindMakesOneObjectForManyThreads) {
    using Object = Counted<3>;
    using Shared = Singleton<Object, SingletonThreads::kAny>;
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> go{false};
        std::vector<Object*> seen(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] {
                while (!go)
                    std::this_thread::yield();
                seen[i] = &Shared::Instance();
            });
        go = true;
        for (auto& thread : threads)
            thread.join();
        for (Object* object : seen)
            EXPECT_EQ(object, seen.front()) << "round " << round;
        Shared::Delete();
        EXPECT_EQ(Object::alive, 0);
    }
    EXPECT_EQ(Object::made, 20) << "one object per round";
}

} // namespace
} // namespace tovarin
