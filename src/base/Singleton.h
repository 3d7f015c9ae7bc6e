// One process-wide object of a class, made on first use and deleted on
// request: what stands behind every Instance/GetInstance and DeleteInstance
// pair. With SingletonThreads::kOne the object is made, used and deleted by
// one thread at a time (the ui thread, or the wait dialog's worker while the
// ui thread waits for it); with kAny, Instance and Delete may be called from
// any thread. Either way a reference taken before Delete must not be used
// after it.
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>

namespace tovarin {

enum class SingletonThreads { kOne, kAny };

template <class T, SingletonThreads Threads = SingletonThreads::kOne> class Singleton {
public:
    // The object, made on the first call after start or after Delete.
    static T& Instance() {
        return Instance([](T&) {});
    }

    // The same; made(object) runs once, right after the object is made, so
    // no caller sees it before it is complete.
    template <class Made> static T& Instance(Made&& made) {
        Guard guard(Mutex());
        std::unique_ptr<T>& slot = Slot();
        if (!slot) {
            slot = std::make_unique<T>();
            made(*slot);
        }
        return *slot;
    }

    // Deletes the object if there is one; the next Instance makes a new one.
    static void Delete() {
        std::unique_ptr<T> gone;
        {
            Guard guard(Mutex());
            gone = std::move(Slot());
        }
        // Destroyed outside the lock: a destructor that asks for another
        // object of the kind must not wait on itself.
    }

private:
    struct NoLock {
        explicit NoLock(std::mutex&) {}
    };
    using Guard =
        std::conditional_t<Threads == SingletonThreads::kAny, std::lock_guard<std::mutex>, NoLock>;

    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> object;
        return object;
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
};

} // namespace tovarin
