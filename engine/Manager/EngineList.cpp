/*
 * The engine list: registration (a newer revision replaces an engine in
 * place), lookup by vendor and engine id, enabling and disabling, and the
 * accounting that keeps an engine's plug-in library loaded while an engine
 * or a live object still comes from it.
 */
#include "engine/Manager/Manager.h"

#include "engine/Manager/Memory.h"

#include <initializer_list>

// Static storage starts this zeroed, which means empty lists and no load under way.
KyMgrState KyMgrGlobals;

namespace {

/* The three numbers that identify a registration. */
struct KyMgrIdentity {
    uint32_t vendorID;
    uint32_t engineID;
    // Compared only between registrations whose vendor and engine ids both match.
    uint32_t revision;
};

// Stops at the first question the engine fails to answer and returns that status, so the identity
// is complete only on kKyStatusOK.
TKyStatus iEngine_Identity(TKyGestaltMethod gestalt, KyMgrIdentity *identity) {
    *identity = KyMgrIdentity{0, 0, 0};
    TKyStatus status = gestalt(kKyGestaltVendorID, &identity->vendorID);
    if (status == kKyStatusOK) status = gestalt(kKyGestaltEngineID, &identity->engineID);
    if (status == kKyStatusOK) status = gestalt(kKyGestaltRevision, &identity->revision);
    return status;
}

/* One method from the engine's callback; a callback that answers success
 * without a function has not answered. */
template <typename Method>
TKyStatus iEngine_Fetch(TKyEngineMethodCallback getMethod, uint32_t tag, Method *method) {
    TKyEngineMethod fetched = nullptr;
    TKyStatus status = getMethod(tag, &fetched);
    if (status == kKyStatusOK && !fetched) status = kKyStatusUnsupported;
    *method = status == kKyStatusOK ? reinterpret_cast<Method>(fetched) : nullptr;
    return status;
}

/* Methods 0 to 9 decide whether the engine is enabled; 10 is optional, but
 * an engine that offers it must offer 11 to 13 too. */
void iEngine_FetchMethods(TKyEngine *engine) {
    TKyEngineMethodCallback get = engine->getMethod;
    // The chain stops at the first method that is missing: without textureNew, for example,
    // methods 5 to 9 are not asked for and the engine ends up disabled.
    bool complete = iEngine_Fetch(get, kKyEngineMethodPrivateNew, &engine->privateNew) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodPrivateDelete, &engine->privateDelete) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodCheckDevice, &engine->checkDevice) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodTextureNew, &engine->textureNew) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodTextureDetach, &engine->textureDetach) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodTextureDelete, &engine->textureDelete) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodBitmapNew, &engine->bitmapNew) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodBitmapDetach, &engine->bitmapDetach) == kKyStatusOK &&
                    iEngine_Fetch(get, kKyEngineMethodBitmapDelete, &engine->bitmapDelete) == kKyStatusOK;
    engine->enabled = complete ? 1 : 0;
    // Without method 10 the engine stays enabled with a null colorTableNew, which KyTextureNew and
    // KyBitmapNew test to refuse indexed pixel types.
    if (!complete || iEngine_Fetch(get, kKyEngineMethodColorTableNew, &engine->colorTableNew) != kKyStatusOK) return;
    bool colorTables =
        iEngine_Fetch(get, kKyEngineMethodColorTableDelete, &engine->colorTableDelete) == kKyStatusOK &&
        iEngine_Fetch(get, kKyEngineMethodTextureBindColorTable, &engine->textureBindColorTable) == kKyStatusOK &&
        iEngine_Fetch(get, kKyEngineMethodBitmapBindColorTable, &engine->bitmapBindColorTable) == kKyStatusOK;
    // An engine that has 0 to 10 but lacks 12, for example, is disabled here yet keeps its place
    // in the list.
    if (!colorTables) engine->enabled = 0;
}

bool iLibrary_InUse(HMODULE library, const TKyEngine *except) {
    // Retired copies count as users too, since their live objects still call methods inside the
    // library.
    for (TKyEngine *list : {KyMgrGlobals.head, KyMgrGlobals.retired})
        for (TKyEngine *e = list; e; e = e->next)
            if (e != except && e->fromPlugin && e->library == library) return true;
    return false;
}

/* A record about to be reused for a newer registration: its live objects
 * keep a copy of it (and its library), else its library goes now. */
TKyStatus iEngine_Vacate(TKyEngine *record) {
    if (record->liveObjects > 0) {
        // Allocated before anything changes, so running out of memory leaves the old registration
        // working as it was.
        TKyEngine *copy = static_cast<TKyEngine *>(KyMgrAllocate(sizeof(TKyEngine)));
        if (!copy) return kKyStatusOutOfMemory;
        *copy = *record;
        copy->retired = 1;
        copy->next = KyMgrGlobals.retired;
        KyMgrGlobals.retired = copy;
        // Every maker pointer to this record must move to the copy, because the record is about to
        // hold another revision's methods. The copy took over the live count as well, so the
        // cleared record rightly restarts at zero.
        for (TKyDrawContext *c = KyMgrGlobals.contexts; c; c = c->next)
            if (KyMgrContextOf(c)->maker == record) KyMgrContextOf(c)->maker = copy;
        for (KyMgrObject *o = KyMgrGlobals.objects; o; o = o->next)
            if (o->maker == record) o->maker = copy;
        record->fromPlugin = 0;
        record->library = nullptr;
    } else {
        // Must come before the record is cleared, which would lose the library handle.
        KyMgrFreePlugin(record);
    }
    // Keeping the link preserves the engine's place in the list, and the tail pointer stays valid
    // if this record is the last.
    TKyEngine *next = record->next;
    *record = TKyEngine{};
    record->next = next;
    return kKyStatusOK;
}

// New engines go to the end, so list order is registration order; KyMgrChooseEngine relies on that
// order to settle equal scores.
TKyEngine *iEngine_Append(void) {
    TKyEngine *record = static_cast<TKyEngine *>(KyMgrAllocate(sizeof(TKyEngine)));
    if (!record) return nullptr;
    if (KyMgrGlobals.tail)
        KyMgrGlobals.tail->next = record;
    else
        KyMgrGlobals.head = record;
    KyMgrGlobals.tail = record;
    return record;
}

void iEngine_FreeList(TKyEngine *list) {
    // The link is read before the record that holds it is freed.
    while (list) {
        TKyEngine *next = list->next;
        KyMgrFree(list);
        list = next;
    }
}

}  // namespace

// Asks each engine for its ids through gestalt, passing over those that fail to answer. Disabled
// engines are found too, which is what lets KyEngineEnable reach them.
TKyEngine *KyMgrFindEngine(uint32_t vendorID, uint32_t engineID) {
    for (TKyEngine *e = KyMgrGlobals.head; e; e = e->next) {
        uint32_t vendor = 0, engine = 0;
        if (e->gestalt(kKyGestaltVendorID, &vendor) != kKyStatusOK) continue;
        if (e->gestalt(kKyGestaltEngineID, &engine) != kKyStatusOK) continue;
        if (vendor == vendorID && engine == engineID) return e;
    }
    return nullptr;
}

TKyStatus KyMgrCheckDevice(const TKyEngine *engine, const TKyDevice *device) {
    if (!engine->checkDevice) return kKyStatusUnsupported;
    return engine->checkDevice(device);
}

void KyMgrFreePlugin(TKyEngine *engine) {
    // The engine may still be listed during the scan, hence it is passed as the exception. With
    // two engines from one library, the first call leaves it loaded and clears that engine's
    // claim, and the second call frees it.
    if (engine->fromPlugin && engine->library && !iLibrary_InUse(engine->library, engine)) FreeLibrary(engine->library);
    engine->fromPlugin = 0;
    engine->library = nullptr;
}

void KyMgrDropLoad(uint32_t serial) {
    TKyEngine *previous = nullptr;
    TKyEngine *e = KyMgrGlobals.head;
    while (e) {
        TKyEngine *next = e->next;
        if (e->loadSerial == serial && e->liveObjects == 0) {
            if (previous)
                previous->next = next;
            else
                KyMgrGlobals.head = next;
            // Removing the last engine moves the tail back to the one before, or to null when the
            // list empties, so that iEngine_Append links correctly afterwards.
            if (KyMgrGlobals.tail == e) KyMgrGlobals.tail = previous;
            // The load state must not keep a pointer to a freed record.
            if (KyMgrGlobals.load.engine == e) KyMgrGlobals.load.engine = nullptr;
            KyMgrFree(e);
        } else {
            // Advances only past engines that stay, so several neighbours can be removed in a row.
            previous = e;
        }
        e = next;
    }
}

void KyMgrHoldMaker(TKyEngine *maker) { ++maker->liveObjects; }

void KyMgrReleaseMaker(TKyEngine *maker) {
    // A registered engine stays at a count of zero; only a retired copy goes. One holding a
    // context and a texture survives the first deletion (2 to 1) and is released on the second (1
    // to 0).
    if (--maker->liveObjects > 0 || !maker->retired) return;
    for (TKyEngine **p = &KyMgrGlobals.retired; *p; p = &(*p)->next) {
        if (*p == maker) {
            *p = maker->next;
            break;
        }
    }
    // The copy is unlinked by now, and the library is dealt with first because its handle is read
    // from the record freed next.
    KyMgrFreePlugin(maker);
    KyMgrFree(maker);
}

void KyMgrReset(void) {
    iEngine_FreeList(KyMgrGlobals.head);
    iEngine_FreeList(KyMgrGlobals.retired);
    for (TKyDrawContext *c = KyMgrGlobals.contexts; c;) {
        TKyDrawContext *next = c->next;
        KyMgrFree(KyMgrContextOf(c));
        c = next;
    }
    for (KyMgrObject *o = KyMgrGlobals.objects; o;) {
        KyMgrObject *next = o->next;
        KyMgrFree(o);
        o = next;
    }
    // The module handle is the one value carried over; all else, the load serial included, returns
    // to zero.
    HMODULE module = KyMgrGlobals.module;
    KyMgrGlobals = KyMgrState{};
    KyMgrGlobals.module = module;
}

extern "C" {

TKyStatus KyRegisterEngine(TKyEngineMethodCallback getMethod) {
    if (!getMethod) return kKyStatusBadParameter;
    TKyGestaltMethod gestalt;
    // The gestalt method comes first because the identity must be known before any record is
    // touched; a callback that fails here or below leaves the list unchanged.
    TKyStatus status = iEngine_Fetch(getMethod, kKyEngineMethodGestalt, &gestalt);
    if (status != kKyStatusOK) return status;
    KyMgrIdentity identity;
    if ((status = iEngine_Identity(gestalt, &identity)) != kKyStatusOK) return status;

    TKyEngine *record = nullptr;
    for (TKyEngine *e = KyMgrGlobals.head; e; e = e->next) {
        KyMgrIdentity known;
        if (iEngine_Identity(e->gestalt, &known) != kKyStatusOK) continue;
        if (known.vendorID != identity.vendorID || known.engineID != identity.engineID) continue;
        // Only a higher revision replaces: against a known 3, both 2 and 3 are refused and 4 goes
        // on. The refusal is also noted in the load state, which the earlier failure returns do
        // not touch.
        if (identity.revision <= known.revision) {
            KyMgrGlobals.load.result = kKyStatusOutOfDate;
            return kKyStatusOutOfDate;
        }
        record = e;
        break;
    }
    // A replacement reuses the same record, so engine pointers that clients already hold now reach
    // the newer methods.
    if (record) {
        if ((status = iEngine_Vacate(record)) != kKyStatusOK) return status;
    } else if (!(record = iEngine_Append())) {
        return kKyStatusOutOfMemory;
    }

    record->getMethod = getMethod;
    record->gestalt = gestalt;
    // Reads the callback from the record, so getMethod must be stored first; it also settles the
    // enabled flag afresh, and an earlier KyEngineDisable does not carry over to a new revision.
    iEngine_FetchMethods(record);
    record->fromPlugin = KyMgrGlobals.load.loading;
    if (KyMgrGlobals.load.loading) {
        // The serial ties the engine to this load, so that KyMgrDropLoad can find it if the load
        // fails.
        record->loadSerial = KyMgrGlobals.load.serial;
        // When one library registers several engines, the last one remains here.
        KyMgrGlobals.load.engine = record;
        KyMgrGlobals.load.result = kKyStatusOK;
    }
    return kKyStatusOK;
}

TKyStatus KyEngineEnable(uint32_t vendorID, uint32_t engineID) {
    TKyEngine *engine = KyMgrFindEngine(vendorID, engineID);
    if (!engine) return kKyStatusFailed;
    engine->enabled = 1;
    return kKyStatusOK;
}

TKyStatus KyEngineDisable(uint32_t vendorID, uint32_t engineID) {
    TKyEngine *engine = KyMgrFindEngine(vendorID, engineID);
    if (!engine) return kKyStatusFailed;
    // Stops iEngine_Eligible from accepting the engine, while contexts and objects already made
    // keep working through their maker.
    engine->enabled = 0;
    return kKyStatusOK;
}

TKyStatus KyEngineCheckDevice(TKyEngine *engine, const TKyDevice *device) { return KyMgrCheckDevice(engine, device); }

// The answer is untyped, so the caller must supply storage that fits what the selector writes.
TKyStatus KyEngineGestalt(TKyEngine *engine, uint32_t selector, void *answer) {
    return engine->gestalt(selector, answer);
}

}  // extern "C"
