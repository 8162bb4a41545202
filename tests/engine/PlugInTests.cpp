/*
 * Engine plug-ins beside KYVEX, loaded while it starts: in file-name order,
 * each registering its engines; one that registers nothing or is refused is
 * unloaded, a newer revision takes an older engine's place and unloads its
 * library unless another of its engines lives, and files that are not
 * libraries are skipped.
 */
#include "EngineScenario.h"

namespace {

using PlugIns = EngineScenario;

// The positions come from the log kept while the engine started. A missing entry has a negative
// position, so each one is asserted to exist before its order is compared.
TEST_F(PlugIns, LoadInFileNameOrderAndKeepOnlyTheEnginesThatRegistered) {
    const char *order[] = {"a_first: attach 1",       "b_pair: attach 1",  "c_nothing: attach 1",
                           "d_refused: attach 1",     "e_newer: attach 1", "f_half: attach 1",
                           "g_entry_fails: attach 1", "h_late: attach 1",  "i_lower: attach 1"};
    for (size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
        ASSERT_GE(StartupPosition(order[i]), 0) << order[i];
        if (i == 0) continue;
        EXPECT_GT(StartupPosition(order[i]), StartupPosition(order[i - 1])) << order[i] << ": by file name";
    }
    // A replacement keeps the slot of the engine it displaces, which is why e_newer#0 and f_half#0
    // stand ahead of b_pair#1 although their libraries were loaded later.
    EXPECT_EQ(Engines(), (std::vector<std::string>{"Tavrin Software", "e_newer#0", "f_half#0", "b_pair#1", "h_late#0",
                                                   "i_lower#0"}))
        << "the software engine first; newer revisions in the older ones' places";
}

TEST_F(PlugIns, ALibraryIsUnloadedOnlyWhenNoRegisteredEngineComesFromIt) {
    EXPECT_EQ(StartupCount("c_nothing: detach"), 1u) << "registered nothing";
    // A register entry gives the engine's index in its library, then the result: 0 when it was
    // taken, 4 when it was refused.
    EXPECT_EQ(StartupCount("d_refused: register 0 -> 4"), 1u);
    EXPECT_EQ(StartupCount("d_refused: detach"), 1u) << "refused as out of date";
    EXPECT_GT(StartupPosition("a_first: detach"), StartupPosition("e_newer: attach 1"))
        << "its only engine was replaced by a newer revision";
    // Together with the check above, this puts the unloading inside the registration call: after
    // e_newer was attached, but before its call returned and its result was logged.
    EXPECT_LT(StartupPosition("a_first: detach"), StartupPosition("e_newer: register 0 -> 0"));
    EXPECT_EQ(StartupCount("f_half: register 0 -> 0"), 1u);
    EXPECT_EQ(StartupCount("b_pair: detach"), 0u) << "its second engine still lives";
    EXPECT_EQ(StartupCount("h_late: register 1 -> 4"), 1u);
    EXPECT_EQ(StartupCount("h_late: detach"), 0u) << "a refusal after a registration keeps the library";
    for (const char *kept : {"e_newer", "f_half", "i_lower"})
        EXPECT_EQ(StartupCount(std::string(kept) + ": detach"), 0u) << kept;

    /* a library still loaded gets no attach when it is loaded again; an unloaded one starts afresh */
    struct Case {
        const char *file;
        const char *attach;
        size_t attaches;
    };
    // Count leaves out the startup entries. Windows only raises the reference count of a loaded
    // library, so the kept ones must show 0 attaches and the unloaded ones 1.
    for (Case c : {Case{"a_first.KYV", "a_first: attach 1", 1}, Case{"c_nothing.KYV", "c_nothing: attach 1", 1},
                   Case{"b_pair.KYV", "b_pair: attach", 0}, Case{"h_late.KYV", "h_late: attach", 0}}) {
        HMODULE library = LoadLibraryA((Directory() + c.file).c_str());
        ASSERT_NE(library, nullptr) << c.file;
        EXPECT_EQ(Count(c.attach), c.attaches) << c.file;
        // This gives back only the reference taken above, so a library the engine keeps stays
        // loaded for the other tests.
        FreeLibrary(library);
    }
}

TEST_F(PlugIns, TheEnginesOfKeptLibrariesDrawAndThoseOfAFailedEntryAreGone) {
    // The registration itself succeeded, so the engine was listed for a while and had to be taken
    // out again when the entry failed.
    EXPECT_EQ(StartupCount("g_entry_fails: register 0 -> 0"), 1u);
    EXPECT_EQ(Find("g_entry_fails#0"), nullptr) << "its library was unloaded when its entry failed";
    for (const char *name : {"h_late#0", "b_pair#1", "f_half#0"}) {
        TKyEngine *engine = Find(name);
        ASSERT_NE(engine, nullptr) << name;
        TKyDevice device{};
        device.deviceType = kKyDeviceMemory;
        TKyRect rect{0, 1, 0, 1};
        TKyDrawContext *context = nullptr;
        ASSERT_EQ(ky_.DrawContextNew(&device, &rect, nullptr, engine, 0, &context), kKyStatusOK) << name;
        ky_.DrawContextDelete(context);
    }
    // These entries are written by the libraries' own code, which shows that creating and deleting
    // a context reached a library that is still loaded.
    EXPECT_EQ(Count("h_late: private new"), 1u);
    EXPECT_EQ(Count("b_pair: private delete"), 1u);
    EXPECT_EQ(Count("f_half: private delete"), 1u);
}

TEST_F(PlugIns, FilesThatAreNotLibrariesAreSkipped) {
    EXPECT_EQ(StartupCount("broken"), 0u);
    // Five plug-in engines and the software one, so the skipped files added nothing to the list.
    EXPECT_EQ(Engines().size(), 6u);
}

}  // namespace
