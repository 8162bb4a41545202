/*
 * The engine manager with fake engines: registration and replacement,
 * optional methods, draw contexts and their slots, the forwarding of
 * textures, bitmaps and colour tables to the methods that made them, and
 * running out of memory.
 */
#include "EngineTestSupport.h"

namespace {

// Walks the singly linked list from the head, so the result is in list order. Comparing two such
// snapshots checks the record addresses as well as their number and order.
std::vector<TKyEngine *> ListedEngines() {
    std::vector<TKyEngine *> engines;
    for (TKyEngine *e = KyMgrGlobals.head; e; e = e->next) engines.push_back(e);
    return engines;
}

// The value starts as 0xDEAD, so a selector that is left unanswered also fails the caller's
// comparison with the expected number. EXPECT rather than ASSERT is used, because ASSERT cannot
// leave a function that returns a value.
uint32_t Answer(TKyEngine *engine, uint32_t selector) {
    uint32_t value = 0xDEAD;
    EXPECT_EQ(KyEngineGestalt(engine, selector, &value), kKyStatusOK) << "selector " << selector;
    return value;
}

// Counts entries equal to the whole line, not those containing it; each comparison adds 0 or 1.
// Some tests also use this function's address as a recognisable draw method, which is only
// compared and never called through.
size_t LogCount(const std::string &line) {
    size_t n = 0;
    for (const std::string &entry : gFakeLog) n += entry == line;
    return n;
}

// The first two arguments of Fake are the ids that decide whether two engines match, the third is
// the revision and the fourth the fast features. Fakes 0, 2, 3 and 4 share ids 1 and 1; fake 1
// differs, and gives the list a second record so that a change of order would show.
TEST_F(ManagerTest, ASameRevisionIsRefusedAndAHigherOneTakesTheRecordsPlace) {
    gFakes[0] = Fake(1, 1, 1, 0x1);
    gFakes[1] = Fake(2, 2, 1, 0x0);
    gFakes[2] = Fake(1, 1, 1, 0x3);
    gFakes[3] = Fake(1, 1, 2, 0x7);
    gFakes[4] = Fake(1, 1, 1, 0xF);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    ASSERT_EQ(RegisterFake(1), kKyStatusOK);
    // Holds record addresses, so the later comparisons prove that the replacement reuses the same
    // record rather than a new one at the same position.
    const std::vector<TKyEngine *> before = ListedEngines();
    EXPECT_EQ(RegisterFake(2), kKyStatusOutOfDate) << "the same revision";
    EXPECT_EQ(ListedEngines(), before) << "nothing is added";
    EXPECT_EQ(Answer(before[0], kKyGestaltFastFeatures), 0x1u) << "the first registration stays";

    EXPECT_EQ(RegisterFake(3), kKyStatusOK) << "a higher revision";
    EXPECT_EQ(ListedEngines(), before) << "it reuses the record, keeping its place";
    EXPECT_EQ(Answer(before[0], kKyGestaltFastFeatures), 0x7u) << "the record answers for the newer engine";
    EXPECT_EQ(Answer(before[0], kKyGestaltRevision), 2u);
    // Fake 4 has revision 1 and the record now answers 2: the comparison is with the engine that
    // holds the record at present, not with the one registered first.
    EXPECT_EQ(RegisterFake(4), kKyStatusOutOfDate) << "an older revision than the one registered";
}

TEST_F(ManagerTest, ARecordWhoseGestaltFailsIsPassedOverWhenIdsAreCompared) {
    gFakes[0] = Fake(1, 1, 1);
    gFakes[1] = Fake(1, 1, 2);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    // Set only after fake 0 is registered, since registration itself asks for the revision and
    // would fail. With the revision readable, fake 1 (revision 2 over 1) would have taken this
    // record and the list would hold one engine, not two.
    gFakes[0].failingSelectors = 1u << kKyGestaltRevision;
    EXPECT_EQ(RegisterFake(1), kKyStatusOK);
    EXPECT_EQ(ListedEngines().size(), 2u) << "the newer engine is appended beside it";
}

TEST_F(ManagerTest, RegistrationFailuresRegisterNothing) {
    struct Case {
        const char *what;
        uint32_t answeredMethods;
        uint32_t failingSelectors;
        uint32_t failAllocation;
        TKyStatus status;
    };
    // answeredMethods has one bit per method, 0x3FFF being methods 0 to 13; clearing bit 3 takes
    // away the gestalt method. failingSelectors has one bit per gestalt selector. A selector's
    // failure status is passed on to the caller of the registration.
    const Case cases[] = {
        {"no gestalt method", 0x3FFF & ~(1u << 3), 0, 0, kKyStatusBadParameter},
        {"vendor id not answered", 0x3FFF, 1u << kKyGestaltVendorID, 0, kKyStatusUnknownSelector},
        {"revision not answered", 0x3FFF, 1u << kKyGestaltRevision, 0, kKyStatusUnknownSelector},
        {"no memory for the record", 0x3FFF, 0, 1, kKyStatusOutOfMemory},
    };
    for (const Case &c : cases) {
        gFakes[0] = FakeEngine{};
        gFakes[0].answeredMethods = c.answeredMethods;
        gFakes[0].failingSelectors = c.failingSelectors;
        // 1 makes the next allocation fail and 0 asks for no failure. It is set in every pass,
        // just before the call under test, so that a setting from one case does not carry over to
        // the next.
        KyMgrFailAllocationAfter(c.failAllocation);
        EXPECT_EQ(RegisterFake(0), c.status) << c.what;
        EXPECT_TRUE(ListedEngines().empty()) << c.what;
        EXPECT_EQ(Leaked(), 0) << c.what;
    }
    EXPECT_EQ(KyRegisterEngine(nullptr), kKyStatusBadParameter);
}

// Methods 0 to 9 are required, while 10 to 13 come all together or not at all. 0x03FF is exactly
// methods 0 to 9 and gives an enabled engine without colour tables; 0x07FF adds method 10 alone,
// and that incomplete group disables the engine.
TEST_F(ManagerTest, OptionalMethodsDecideWhetherTheEngineIsEnabled) {
    struct Case {
        const char *what;
        uint32_t answeredMethods;
        uint32_t enabled;
        bool colorTables;
    };
    const Case cases[] = {
        {"all fourteen", 0x3FFF, 1, true},
        {"10, 11 and 13 without 12", 0x3FFF & ~(1u << 12), 0, false},
        {"10 alone", 0x07FF, 0, false},
        {"none of 10 to 13", 0x03FF, 1, false},
        {"a required method missing", 0x3FFF & ~(1u << 5), 0, false},
    };
    for (const Case &c : cases) {
        // Every pass registers an engine successfully, so the list has to be emptied first;
        // otherwise the head read below could be the record of an earlier case.
        KyMgrReset();
        gFakes[0] = FakeEngine{};
        gFakes[0].answeredMethods = c.answeredMethods;
        ASSERT_EQ(RegisterFake(0), kKyStatusOK) << c.what << ": registration succeeds even when disabled";
        TKyEngine *engine = KyMgrGlobals.head;
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->enabled, c.enabled) << c.what;
        EXPECT_EQ(engine->bitmapBindColorTable != nullptr, c.colorTables) << c.what;
        // A disabled engine stays in the list but is not offered for a device: as it is the only
        // one here, the enumeration yields null.
        EXPECT_EQ(KyDeviceGetFirstEngine(nullptr), c.enabled ? engine : nullptr) << c.what;
    }
}

TEST_F(ManagerTest, MethodsAnEngineLacksAnswerUnsupportedInsteadOfBeingCalled) {
    // Method 3, the gestalt, is still answered, so registration succeeds. The gap at method 0
    // comes first, which is why the detach below is unsupported although the fake would answer for
    // it.
    gFakes[0].answeredMethods = 0x3FFF & ~(1u << kKyEngineMethodPrivateNew) & ~(1u << kKyEngineMethodTextureNew);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    TKyEngine *engine = KyMgrGlobals.head;
    EXPECT_EQ(engine->enabled, 0u);
    // The engine's address serves only as a non-null starting value and is never used as a
    // context. It lets the null check below prove that the failed call cleared the out value.
    TKyDrawContext *context = reinterpret_cast<TKyDrawContext *>(engine);
    TKyDevice device = MemoryDevice(nullptr, 0, kKyPixelARGB32);
    TKyRect rect = Rect(0, 1, 0, 1);
    EXPECT_EQ(KyDrawContextNew(&device, &rect, nullptr, engine, 0, &context), kKyStatusUnsupported)
        << "a disabled engine may be asked, but has no method 0";
    EXPECT_EQ(context, nullptr);
    TKyTexture *texture = reinterpret_cast<TKyTexture *>(engine);
    EXPECT_EQ(KyTextureNew(engine, 0, kKyPixelARGB32, nullptr, &texture), kKyStatusUnsupported);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(KyTextureDetach(engine, texture), kKyStatusUnsupported) << "nothing is fetched after the first gap";
    EXPECT_EQ(KyEngineCheckDevice(engine, &device), kKyStatusUnsupported);
    // This engine has no method 0, yet the status is not kKyStatusUnsupported: a null out pointer
    // is rejected before the method is looked at.
    EXPECT_EQ(KyDrawContextNew(&device, &rect, nullptr, engine, 0, nullptr), kKyStatusBadParameter);
    EXPECT_EQ(KyDrawContextNew(&device, &rect, nullptr, nullptr, 0, &context), kKyStatusBadParameter);
    EXPECT_TRUE(gFakeLog.empty());
}

TEST_F(ManagerTest, AnEngineWithoutColourTablesRefusesIndexedImages) {
    gFakes[0].answeredMethods = 0x03FF;
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    TKyEngine *engine = KyMgrGlobals.head;
    for (TKyPixelType pixelType : {kKyPixelIndexed4, kKyPixelIndexed8}) {
        // Both out values start non-null to show how the two calls differ. After a refused indexed
        // image the texture pointer is null, but the bitmap pointer keeps what the caller had in
        // it, so only the status tells that no bitmap was made.
        TKyTexture *texture = reinterpret_cast<TKyTexture *>(engine);
        EXPECT_EQ(KyTextureNew(engine, 0, pixelType, nullptr, &texture), kKyStatusUnsupported) << pixelType;
        EXPECT_EQ(texture, nullptr) << "the texture out value is cleared";
        TKyBitmap *bitmap = reinterpret_cast<TKyBitmap *>(engine);
        EXPECT_EQ(KyBitmapNew(engine, 0, pixelType, nullptr, &bitmap), kKyStatusUnsupported) << pixelType;
        EXPECT_EQ(bitmap, reinterpret_cast<TKyBitmap *>(engine)) << "the bitmap out value is left alone";
    }
    TKyColorTable *table = nullptr;
    EXPECT_EQ(KyColorTableNew(engine, 0, nullptr, 0, &table), kKyStatusUnsupported);
    TKyTexture *texture = nullptr;
    ASSERT_EQ(KyTextureNew(engine, 0, kKyPixelARGB32, nullptr, &texture), kKyStatusOK) << "direct colour is fine";
    EXPECT_EQ(KyTextureBindColorTable(engine, texture, table), kKyStatusUnsupported);
    KyColorTableDelete(engine, table);
    KyTextureDelete(engine, texture);
    // The exact log shows that the refused indexed images, the bind and the colour table calls
    // never reached the engine; only the direct colour texture did.
    EXPECT_EQ(gFakeLog, (std::vector<std::string>{"0: texture new", "0: texture delete"}));
}

TEST_F(ManagerTest, ANewContextHoldsEveryMethodAndVersionThree) {
    gFakes[0].drawMethods = {{kKyDrawMethodDrawPoint, reinterpret_cast<TKyDrawMethod>(&LogCount)}};
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    TKyEngine *engine = KyMgrGlobals.head;
    TKyDrawContext *context = nullptr;
    TKyDevice device = MemoryDevice(nullptr, 0, kKyPixelARGB32);
    TKyRect rect = Rect(0, 1, 0, 1);
    ASSERT_EQ(KyDrawContextNew(&device, &rect, nullptr, engine, 0, &context), kKyStatusOK);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->version, 3u);
    EXPECT_EQ(context->engine, engine);
    EXPECT_EQ(KyMgrGlobals.contexts, context) << "the newest live context heads the list";
    for (uint32_t tag = 0; tag < kKyDrawMethodCount; ++tag) {
        if (tag == kKyDrawMethodDrawPoint)
            EXPECT_EQ(context->methods[tag], reinterpret_cast<TKyDrawMethod>(&LogCount)) << "the engine's own";
        else
            EXPECT_EQ(context->methods[tag], KyMgrDefaultMethod(tag)) << "tag " << tag << " has the default";
    }
    // Valid tags run from 0 to 23, so 24 is the first one refused. For a valid tag null is
    // accepted and stored as it is: the slot becomes empty and does not go back to the default
    // method.
    EXPECT_EQ(KyRegisterDrawMethod(context, 24, nullptr), kKyStatusBadParameter);
    EXPECT_NE(context->methods[23], nullptr) << "a refused tag changes nothing";
    EXPECT_EQ(KyRegisterDrawMethod(context, 23, nullptr), kKyStatusOK);
    EXPECT_EQ(context->methods[23], nullptr);

    KyDrawContextDelete(context);
    KyDrawContextDelete(context);
    EXPECT_EQ(LogCount("0: private delete"), 1u) << "a second delete does nothing";
    EXPECT_EQ(KyMgrGlobals.contexts, nullptr);
}

TEST_F(ManagerTest, AFailedContextKeepsNothing) {
    struct Case {
        const char *what;
        TKyStatus engineStatus;
        uint32_t failAllocation;
        TKyStatus status;
    };
    const Case cases[] = {
        {"the engine refuses", kKyStatusBadParameter, 0, kKyStatusBadParameter},
        {"the engine runs out of memory", kKyStatusOutOfMemory, 0, kKyStatusOutOfMemory},
        {"no memory for the context", kKyStatusOK, 1, kKyStatusOutOfMemory},
    };
    gFakes[0].drawMethods = {{kKyDrawMethodDrawLine, reinterpret_cast<TKyDrawMethod>(&LogCount)}};
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    TKyEngine *engine = KyMgrGlobals.head;
    // Taken after registration, so the record's own allocations are part of the baseline. Each
    // failed context must bring the count back to this number, not to zero.
    const size_t live = KyMgrLiveAllocations();
    for (const Case &c : cases) {
        gFakes[0].privateNewStatus = c.engineStatus;
        KyMgrFailAllocationAfter(c.failAllocation);
        TKyDrawContext *context = reinterpret_cast<TKyDrawContext *>(engine);
        TKyDevice device = MemoryDevice(nullptr, 0, kKyPixelARGB32);
        TKyRect rect = Rect(0, 1, 0, 1);
        EXPECT_EQ(KyDrawContextNew(&device, &rect, nullptr, engine, 0, &context), c.status) << c.what;
        EXPECT_EQ(context, nullptr) << c.what;
        EXPECT_EQ(KyMgrGlobals.contexts, nullptr) << c.what;
        EXPECT_EQ(KyMgrLiveAllocations(), live) << c.what;
        EXPECT_EQ(engine->liveObjects, 0u) << c.what;
    }
}

/* An engine replaced while objects it made live keeps its methods for them:
 * each is detached, bound and deleted by the code that made it. */
TEST_F(ManagerTest, ObjectsOfAReplacedEngineAreDeletedThroughTheMethodsThatMadeThem) {
    // Same ids with revision 2 over 1, so registering fake 1 replaces fake 0 in its record.
    gFakes[0] = Fake(1, 1, 1);
    gFakes[1] = Fake(1, 1, 2);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    TKyEngine *engine = KyMgrGlobals.head;
    TKyDevice device = MemoryDevice(nullptr, 0, kKyPixelARGB32);
    TKyRect rect = Rect(0, 1, 0, 1);
    TKyDrawContext *context = nullptr;
    TKyTexture *texture = nullptr;
    TKyBitmap *bitmap = nullptr;
    TKyColorTable *table = nullptr;
    ASSERT_EQ(KyDrawContextNew(&device, &rect, nullptr, engine, 0, &context), kKyStatusOK);
    ASSERT_EQ(KyTextureNew(engine, 0, kKyPixelARGB32, nullptr, &texture), kKyStatusOK);
    ASSERT_EQ(KyBitmapNew(engine, 0, kKyPixelARGB32, nullptr, &bitmap), kKyStatusOK);
    ASSERT_EQ(KyColorTableNew(engine, 0, nullptr, 0, &table), kKyStatusOK);
    // The context, texture, bitmap and colour table count one each.
    EXPECT_EQ(engine->liveObjects, 4u);

    ASSERT_EQ(RegisterFake(1), kKyStatusOK);
    EXPECT_EQ(KyMgrGlobals.head, engine) << "replaced in place";
    EXPECT_EQ(engine->liveObjects, 0u) << "the objects went with the old methods";
    ASSERT_NE(KyMgrGlobals.retired, nullptr);
    // Drops the lines from creating the objects, so that the log compared below holds only calls
    // made after the replacement. Those calls still pass the same engine pointer, whose record now
    // has fake 1's methods; the manager has to go by the object to reach fake 0's.
    gFakeLog.clear();
    KyTextureDetach(engine, texture);
    KyBitmapDetach(engine, bitmap);
    KyTextureBindColorTable(engine, texture, table);
    KyBitmapBindColorTable(engine, bitmap, table);
    KyDrawContextDelete(context);
    KyTextureDelete(engine, texture);
    KyBitmapDelete(engine, bitmap);
    // Three of the four objects are gone here. The retired methods are held for the last object of
    // whatever kind, not just for contexts or images.
    EXPECT_NE(KyMgrGlobals.retired, nullptr) << "kept while the colour table lives";
    KyColorTableDelete(engine, table);
    EXPECT_EQ(KyMgrGlobals.retired, nullptr) << "let go with the last object";
    EXPECT_EQ(gFakeLog, (std::vector<std::string>{"0: texture detach", "0: bitmap detach", "0: texture bind",
                                                  "0: bitmap bind", "0: private delete", "0: texture delete",
                                                  "0: bitmap delete", "0: color table delete"}));

    gFakeLog.clear();
    ASSERT_EQ(KyTextureNew(engine, 0, kKyPixelARGB32, nullptr, &texture), kKyStatusOK);
    KyTextureDelete(engine, texture);
    EXPECT_EQ(gFakeLog, (std::vector<std::string>{"1: texture new", "1: texture delete"}))
        << "new objects are the newer engine's";
}

TEST_F(ManagerTest, OutOfMemoryWhileReplacingKeepsTheOlderEngine) {
    gFakes[0] = Fake(1, 1, 1, 0x1);
    gFakes[1] = Fake(1, 1, 2, 0x3);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    TKyEngine *engine = KyMgrGlobals.head;
    TKyTexture *texture = nullptr;
    ASSERT_EQ(KyTextureNew(engine, 0, kKyPixelARGB32, nullptr, &texture), kKyStatusOK);
    // With a texture alive, the old methods must be kept aside for it, and that needs memory. When
    // it fails, the record is left as it was: features 0x1 rather than 0x3, and the texture still
    // counted.
    KyMgrFailAllocationAfter(1);
    EXPECT_EQ(RegisterFake(1), kKyStatusOutOfMemory);
    EXPECT_EQ(Answer(engine, kKyGestaltFastFeatures), 0x1u) << "the older engine stays";
    EXPECT_EQ(engine->liveObjects, 1u);

    // Here the engine makes its bitmap first and the manager's own allocation fails afterwards.
    // The bitmap is therefore handed back to the engine for deletion, and the caller gets null.
    KyMgrFailAllocationAfter(1);
    TKyBitmap *bitmap = nullptr;
    EXPECT_EQ(KyBitmapNew(engine, 0, kKyPixelARGB32, nullptr, &bitmap), kKyStatusOutOfMemory)
        << "no memory to remember the bitmap";
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(LogCount("0: bitmap delete"), 1u) << "the engine deleted it again";
    KyTextureDelete(engine, texture);
    EXPECT_EQ(engine->liveObjects, 0u);
}

TEST_F(ManagerTest, EnableAndDisableFindEnginesByTheirIds) {
    gFakes[0] = Fake(1, 1, 1);
    gFakes[1] = Fake(1, 2, 1);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    ASSERT_EQ(RegisterFake(1), kKyStatusOK);
    TKyEngine *second = KyMgrGlobals.head->next;
    EXPECT_EQ(KyEngineDisable(1, 2), kKyStatusOK);
    EXPECT_EQ(second->enabled, 0u);
    EXPECT_EQ(KyEngineEnable(1, 2), kKyStatusOK);
    EXPECT_EQ(second->enabled, 1u);
    // Fake 0 has ids 1 and 1, fake 1 has 1 and 2; the swapped pair matches neither, so the order
    // of the ids matters.
    EXPECT_EQ(KyEngineDisable(2, 1), kKyStatusFailed) << "no such engine";
    gFakes[1].failingSelectors = 1u << kKyGestaltEngineID;
    EXPECT_EQ(KyEngineDisable(1, 2), kKyStatusFailed) << "an engine whose gestalt fails is passed over";
    EXPECT_EQ(second->enabled, 1u);
}

// Fake 1 has two feature bits set (0x3) and the others one (0x1), so the choice falls on the
// middle of the list and differs from plain list order.
TEST_F(ManagerTest, EnumerationYieldsTheChosenEngineFirstThenTheOthersInOrder) {
    gFakes[0] = Fake(1, 1, 1, 0x1);
    gFakes[1] = Fake(1, 2, 1, 0x3);
    gFakes[2] = Fake(1, 3, 1, 0x1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(RegisterFake(i), kKyStatusOK);
    const std::vector<TKyEngine *> list = ListedEngines();
    TKyEngine *first = KyDeviceGetFirstEngine(nullptr);
    EXPECT_EQ(first, list[1]) << "the most fast features";
    // After the chosen engine the walk starts again at the head and leaves the chosen one out:
    // list[1], list[0], list[2], then null. The caller passes back the engine it got last to
    // obtain the following one.
    TKyEngine *next = KyDeviceGetNextEngine(nullptr, first);
    EXPECT_EQ(next, list[0]);
    next = KyDeviceGetNextEngine(nullptr, next);
    EXPECT_EQ(next, list[2]);
    EXPECT_EQ(KyDeviceGetNextEngine(nullptr, next), nullptr);
}

}  // namespace
