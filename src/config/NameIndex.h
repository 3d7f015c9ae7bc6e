// Finds records by name: open addressing over a power-of-two table, so a
// lookup is one hash, a mask and mostly one comparison, with no node to
// allocate or chase and no division. Used where hundreds of names are
// added and looked up each time a model opens. The names are views of
// texts the records own: those must neither move nor change while indexed.
// One thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tovarin {

template <class Record> class NameIndex {
public:
    // Room for count names without growing.
    void Reserve(size_t count) {
        if (count * 2 > m_slots.size())
            Rehash(count * 2);
    }

    Record* Find(std::string_view name) const {
        if (m_slots.empty())
            return nullptr;
        return m_slots[SlotOf(name, Hash(name))].record;
    }

    // Indexes the record under the name unless the name is taken; returns
    // the record the name then leads to.
    Record* Insert(std::string_view name, Record* record) {
        Reserve(m_size + 1);
        size_t hash = Hash(name);
        Slot& slot = m_slots[SlotOf(name, hash)];
        if (slot.record)
            return slot.record;
        slot = Slot{name, hash, record};
        ++m_size;
        return record;
    }

    void Clear() {
        m_slots.clear();
        m_size = 0;
    }
    size_t Size() const { return m_size; }

private:
    struct Slot {
        std::string_view name;
        size_t hash = 0;
        Record* record = nullptr;
    };

    static size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

    // The slot holding the name, or the empty slot where it would go.
    size_t SlotOf(std::string_view name, size_t hash) const {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (!slot.record || (slot.hash == hash && slot.name == name))
                return at;
        }
    }

    // At most half of the slots are used, so every probe meets an empty one.
    void Rehash(size_t atLeast) {
        size_t size = 16;
        while (size < atLeast)
            size *= 2;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.record)
                m_slots[SlotOf(slot.name, slot.hash)] = slot;
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
};

} // namespace tovarin
