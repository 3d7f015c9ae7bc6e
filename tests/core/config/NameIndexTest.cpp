// The flat name index of the registries: every name added is found, names
// never added are not, a name is indexed once, and nothing is lost when
// names share a slot or the table grows.
#include "config/NameIndex.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovarin {
namespace {

struct Record {
    std::string name;
};

// Records that keep their addresses (the index holds views of their names).
class Records {
public:
    Record* Add(const std::string& name) { return &m_records.emplace_back(Record{name}); }
    std::deque<Record>& All() { return m_records; }

private:
    std::deque<Record> m_records;
};

Record* Insert(NameIndex<Record>& index, Record* record) {
    return index.Insert(record->name, record);
}

TEST(NameIndex, FindsWhatWasAddedAndNothingElse) {
    NameIndex<Record> index;
    EXPECT_EQ(index.Find("232BAD"), nullptr) << "an empty index";
    Records records;
    for (const char* name : {"232BAD", "232PAR", "C39ENA", "QRYSYS", "A", ""}) {
        Record* record = records.Add(name);
        ASSERT_EQ(Insert(index, record), record) << name;
    }
    EXPECT_EQ(index.Size(), 6u);
    for (Record& record : records.All())
        EXPECT_EQ(index.Find(record.name), &record) << record.name;
    // A name is looked up by its text, not by the address of the text.
    EXPECT_EQ(index.Find(std::string("232") + "BAD"), &records.All()[0]);
    for (const char* missing : {"232BA", "232BADX", "232bad", "C39EN", "B", "QRYSYS "})
        EXPECT_EQ(index.Find(missing), nullptr) << missing;
}

TEST(NameIndex, ANameIsIndexedOnce) {
    NameIndex<Record> index;
    Records records;
    Record* first = Insert(index, records.Add("C39ENA"));
    Record* second = records.Add("C39ENA");
    EXPECT_EQ(Insert(index, second), first) << "the name leads to the record that has it";
    EXPECT_EQ(index.Size(), 1u);
    EXPECT_EQ(index.Find("C39ENA"), first);
}

// Names whose hashes meet in the last slot of the starting table: each is
// put in the next free slot, wrapping round to the first.
TEST(NameIndex, NamesSharingASlotAreAllFound) {
    constexpr size_t kSlots = 16; // the starting table, kept while at most half full
    std::vector<std::string> names;
    for (int i = 0; names.size() < kSlots / 2 + 1; ++i) {
        std::string name = "CMD" + std::to_string(i);
        if ((std::hash<std::string_view>{}(name) & (kSlots - 1)) == kSlots - 1)
            names.push_back(name);
    }
    const std::string missing = names.back(); // of the same slot, never added
    names.pop_back();
    NameIndex<Record> index;
    Records records;
    for (const std::string& name : names)
        Insert(index, records.Add(name));
    for (Record& record : records.All())
        EXPECT_EQ(index.Find(record.name), &record) << record.name;
    EXPECT_EQ(index.Find(missing), nullptr);
    EXPECT_EQ(index.Size(), names.size());
}

TEST(NameIndex, GrowsWithoutLosingNames) {
    for (bool reserved : {false, true}) {
        NameIndex<Record> index;
        if (reserved)
            index.Reserve(3000);
        Records records;
        for (int i = 0; i < 3000; ++i) {
            Record* record = records.Add("S" + std::to_string(i * 7919));
            ASSERT_EQ(Insert(index, record), record);
            // Every growth moves all slots: check the earliest names too.
            ASSERT_EQ(index.Find(records.All().front().name), &records.All().front()) << i;
        }
        EXPECT_EQ(index.Size(), 3000u);
        for (Record& record : records.All())
            ASSERT_EQ(index.Find(record.name), &record) << record.name << " reserved " << reserved;
        EXPECT_EQ(index.Find("S1"), nullptr);

        index.Clear();
        EXPECT_EQ(index.Size(), 0u);
        EXPECT_EQ(index.Find(records.All().front().name), nullptr);
        Record* again = &records.All()[5];
        EXPECT_EQ(Insert(index, again), again) << "usable after Clear";
        EXPECT_EQ(index.Find(again->name), again);
    }
}

} // namespace
} // namespace tovarin
