/*
 * Names and URLs on shapes and sets through the plug-in's data functions:
 * set, replaced, read back and removed, what the elements hold checked
 * through the core library's own element functions and reference counts,
 * copies made with duplicated objects, and objects that carry no elements.
 */
#include "CustomElementsTest.h"

#include <stdlib.h>

#include <algorithm>

namespace {

class ElementDataTest : public CustomElementsTest {
protected:
    /* One of every kind of object that carries elements: a set, an
     * attribute set, a shape (a box) and the box's own attribute set. */
    struct Carriers {
        TVgObject set, attributeSet, box, boxSet;
    };
    Carriers MakeCarriers() {
        Carriers c = {Own(VgSet_New()), Own(VgAttributeSet_New()), nullptr, Own(VgAttributeSet_New())};
        TVgBoxData box = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, c.boxSet};
        c.box = Own(VgBox_New(&box));
        EXPECT_TRUE(c.set && c.attributeSet && c.box && c.boxSet);
        return c;
    }
    static std::vector<std::pair<const char *, TVgObject>> Each(const Carriers &c) {
        return {{"set", c.set}, {"attribute set", c.attributeSet}, {"box", c.box}, {"box's set", c.boxSet}};
    }

    /* The string object a name element holds, as a new reference. */
    static TVgObject HeldName(TVgObject object) {
        TVgObject string = nullptr;
        EXPECT_EQ(VgShape_GetElement(object, NameType(), &string), kVgSuccess);
        return string;
    }
    /* The description object a URL element holds, as a new reference. */
    static TVgObject HeldDescription(TVgObject object) {
        TCEUrlElementPrivateView held = {nullptr, nullptr, 0};
        EXPECT_EQ(VgShape_GetElement(object, UrlType(), &held), kVgSuccess);
        free(held.url); /* the plug-in's heap is the C runtime's */
        return held.description;
    }
    /* The element's data as the core library copies it out. */
    struct TCEUrlElementPrivateView {
        char *url;
        TVgObject description;
        TVgUns32 options;
    };
};

TEST_F(ElementDataTest, EachCarrierKeepsItsOwnNameUntilItIsReplacedOrRemoved) {
    Carriers c = MakeCarriers();
    for (auto [what, object] : Each(c)) {
        EXPECT_EQ(NameOf(object), "(none)") << what;
        EXPECT_EQ(CENameElement_SetData(object, what), kVgSuccess) << what;
    }
    /* The box and its attribute set are two carriers, not one. */
    for (auto [what, object] : Each(c)) EXPECT_EQ(NameOf(object), what) << what;

    for (auto [what, object] : Each(c)) {
        EXPECT_EQ(CENameElement_SetData(object, "second"), kVgSuccess) << what;
        EXPECT_EQ(NameOf(object), "second") << what;
        EXPECT_EQ(CENameElement_SetData(object, nullptr), kVgSuccess) << what;
        EXPECT_FALSE(VgShape_ContainsElement(object, NameType())) << what;
        EXPECT_EQ(NameOf(object), "(none)") << what;
        EXPECT_EQ(CENameElement_SetData(object, nullptr), kVgSuccess) << what << ": removing no name";
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ElementDataTest, ANameIsTheOnlyHolderOfItsStringAndLetsItGoWhenReplaced) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(CENameElement_SetData(set, "first"), kVgSuccess);
    TVgObject first = HeldName(set);
    ASSERT_NE(first, nullptr);
    /* The element and this test hold it: the setter kept no reference. */
    EXPECT_TRUE(VgShared_IsReferenced(first));
    char *text = nullptr;
    ASSERT_EQ(VgCString_GetString(first, &text), kVgSuccess);
    EXPECT_STREQ(text, "first");
    VgCString_EmptyData(&text);

    ASSERT_EQ(CENameElement_SetData(set, "second"), kVgSuccess);
    EXPECT_FALSE(VgShared_IsReferenced(first)) << "the element let the first string go";
    VgObject_Dispose(first);

    /* The caller's text is copied, not kept. */
    char name[] = "mutable";
    ASSERT_EQ(CENameElement_SetData(set, name), kVgSuccess);
    name[0] = 'X';
    EXPECT_EQ(NameOf(set), "mutable");
}

TEST_F(ElementDataTest, AUrlIsSetReplacedAndRemovedWithItsDescriptionAndOptions) {
    Carriers c = MakeCarriers();
    for (auto [what, object] : Each(c)) {
        EXPECT_EQ(UrlOf(object), (Url{"", "", false, 0})) << what;
        ASSERT_EQ(SetUrl(object, "http://a.example/", "home", 0xFFFFFFFFu), kVgSuccess) << what;
        EXPECT_EQ(UrlOf(object), (Url{"http://a.example/", "home", true, 0xFFFFFFFFu})) << what;
        ASSERT_EQ(SetUrl(object, "b", nullptr, 7), kVgSuccess) << what;
        EXPECT_EQ(UrlOf(object), (Url{"b", "", false, 7})) << what << ": the description went";
        ASSERT_EQ(SetUrl(object, "c", "", 0), kVgSuccess) << what;
        EXPECT_EQ(UrlOf(object), (Url{"c", "", true, 0})) << what << ": an empty description is one";
        EXPECT_EQ(CEUrlElement_SetData(object, nullptr), kVgSuccess) << what;
        EXPECT_FALSE(VgShape_ContainsElement(object, UrlType())) << what;
        EXPECT_EQ(CEUrlElement_SetData(object, nullptr), kVgSuccess) << what << ": removing no URL";
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ElementDataTest, AUrlWithoutDescriptionReleasesTheOldOne) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(SetUrl(set, "a", "described", 1), kVgSuccess);
    TVgObject description = HeldDescription(set);
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(VgShared_IsReferenced(description));
    ASSERT_EQ(SetUrl(set, "a longer url than before", nullptr, 2), kVgSuccess);
    EXPECT_FALSE(VgShared_IsReferenced(description));
    VgObject_Dispose(description);
    EXPECT_EQ(UrlOf(set), (Url{"a longer url than before", "", false, 2}));
}

TEST_F(ElementDataTest, ARefusedUrlLeavesTheElementAsItWas) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(SetUrl(set, "kept", "its description", 3), kVgSuccess);
    EXPECT_EQ(SetUrl(set, "", "other", 4), kVgFailure) << "an empty url";
    EXPECT_EQ(SetUrl(set, nullptr, "other", 4), kVgFailure) << "no url";
    EXPECT_EQ(UrlOf(set), (Url{"kept", "its description", true, 3}));

    TVgObject empty = Own(VgSet_New());
    EXPECT_EQ(SetUrl(empty, "", nullptr, 0), kVgFailure);
    EXPECT_FALSE(VgShape_ContainsElement(empty, UrlType())) << "a set never gets a URL element without a url";
}

/* Without its description a URL would change meaning: when the string
 * object cannot be made (here: its class is gone), the setter fails and
 * the element stays as it was; the library posts its own error. */
TEST_F(ElementDataTest, AUrlWhoseDescriptionCannotBeMadeIsRefusedWhole) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(SetUrl(set, "kept", nullptr, 3), kVgSuccess);
    TVgXObjectClass strings = VgXObjectHierarchy_FindClassByType('strc');
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(VgXObjectHierarchy_UnregisterClass(strings), kVgSuccess);
    errors.clear();
    EXPECT_EQ(SetUrl(set, "other", "a description", 4), kVgFailure);
    EXPECT_EQ(UrlOf(set), (Url{"kept", "", false, 3}));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, kVgErrorInvalidObjectClass) << "the string's own error, nothing of the plug-in";
}

/* The element methods reached through the core's own set functions, with
 * data the plug-in's setters would never give them. */
TEST_F(ElementDataTest, ElementDataFromOutsideIsCheckedByTheElementMethods) {
    TVgObject set = Own(VgSet_New());
    TVgObject view = Own(VgView_New());
    char emptyUrl[] = "";
    const TCEUrlElementPrivateView badUrls[] = {{nullptr, nullptr, 0}, {emptyUrl, nullptr, 0}};
    for (const TCEUrlElementPrivateView &bad : badUrls) {
        EXPECT_EQ(VgSet_Add(set, UrlType(), &bad), kVgFailure);
        /* the plug-in posts nothing of its own; the core says the class
         * refused the data, once */
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, kVgErrorInvalidData);
        EXPECT_NE(errors[0].text.find("Element \"Tavrin:URLElement\" refused its data"), std::string::npos)
            << errors[0].text;
        errors.clear();
        VgError_Get(nullptr);
    }
    EXPECT_FALSE(VgSet_Contains(set, UrlType()));
    /* the same over a URL the set holds, which stays */
    char kept[] = "kept";
    const TCEUrlElementPrivateView good = {kept, nullptr, 1};
    ASSERT_EQ(VgSet_Add(set, UrlType(), &good), kVgSuccess);
    for (const TCEUrlElementPrivateView &bad : badUrls) EXPECT_EQ(VgSet_Add(set, UrlType(), &bad), kVgFailure);
    EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{kVgErrorInvalidData, kVgErrorInvalidData}));
    VgError_Get(nullptr);
    EXPECT_EQ(UrlOf(set), (Url{"kept", "", false, 1}));
    ASSERT_EQ(VgSet_Clear(set, UrlType()), kVgSuccess);

    /* A description that is no shared object: the core's reference posts. */
    char url[] = "u";
    const TCEUrlElementPrivateView unshared = {url, view, 0};
    EXPECT_EQ(VgSet_Add(set, UrlType(), &unshared), kVgFailure);
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{kVgErrorInvalidObject});
    EXPECT_FALSE(VgSet_Contains(set, UrlType()));

    TVgObject none = nullptr;
    EXPECT_EQ(VgSet_Add(set, NameType(), &none), kVgFailure);
    EXPECT_EQ(VgSet_Add(set, NameType(), &view), kVgFailure);
    EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{kVgErrorInvalidObject, kVgErrorInvalidObject}));
    EXPECT_FALSE(VgSet_Contains(set, NameType()));

    /* A replace that is refused keeps what the element held. */
    ASSERT_EQ(CENameElement_SetData(set, "kept"), kVgSuccess);
    EXPECT_EQ(VgSet_Add(set, NameType(), &view), kVgFailure);
    EXPECT_EQ(NameOf(set), "kept");
    ASSERT_EQ(SetUrl(set, "kept", nullptr, 5), kVgSuccess);
    for (const TCEUrlElementPrivateView &bad : badUrls) EXPECT_EQ(VgSet_Add(set, UrlType(), &bad), kVgFailure);
    EXPECT_EQ(UrlOf(set), (Url{"kept", "", false, 5}));
}

TEST_F(ElementDataTest, DuplicatesOwnTheirUrlTextAndShareTheStrings) {
    Carriers c = MakeCarriers();
    for (TVgObject object : {c.set, c.attributeSet, c.box}) {
        ASSERT_EQ(CENameElement_SetData(object, "named"), kVgSuccess);
        ASSERT_EQ(SetUrl(object, "http://original/", "about", 9), kVgSuccess);
    }
    ASSERT_EQ(CENameElement_SetData(c.boxSet, "box set"), kVgSuccess);
    for (TVgObject object : {c.set, c.attributeSet, c.box}) {
        TVgObject copy = VgObject_Duplicate(object);
        ASSERT_NE(copy, nullptr);
        TVgObject name = HeldName(object), copiedName = HeldName(copy);
        TVgObject description = HeldDescription(object), copiedDescription = HeldDescription(copy);
        EXPECT_EQ(copiedName, name) << "the copy shares the name's string";
        EXPECT_EQ(copiedDescription, description) << "and the description's";
        for (TVgObject held : {name, copiedName, description, copiedDescription}) VgObject_Dispose(held);

        /* Changing, then disposing the original leaves the copy whole. */
        ASSERT_EQ(SetUrl(object, "http://changed/", nullptr, 1), kVgSuccess);
        EXPECT_EQ(UrlOf(copy), (Url{"http://original/", "about", true, 9}));
        ASSERT_EQ(SetUrl(object, "http://original/", "about", 9), kVgSuccess);
        if (object == c.box) {
            TVgObject copiedSet = nullptr;
            ASSERT_EQ(VgGeometry_GetAttributeSet(copy, &copiedSet), kVgSuccess);
            ASSERT_NE(copiedSet, nullptr);
            EXPECT_EQ(NameOf(copiedSet), "box set") << "the box's own set came along";
            VgObject_Dispose(copiedSet);
        }
        VgObject_Dispose(copy);
    }
    /* A copy outlives its original. */
    TVgObject copy = Own(VgObject_Duplicate(c.set));
    TVgObject original = c.set;
    owned.erase(std::find(owned.begin(), owned.end(), original));
    VgObject_Dispose(original);
    EXPECT_EQ(NameOf(copy), "named");
    EXPECT_EQ(UrlOf(copy), (Url{"http://original/", "about", true, 9}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ElementDataTest, ObjectsThatCarryNoElementsAreRefusedByTheSettersAndHaveNothingToGet) {
    TVgObject string = Own(VgCString_New("not a carrier"));
    TVgObject view = Own(VgView_New());
    struct Case {
        const char *what;
        TVgObject object;
        size_t posts; /* -28474 from each of the two type tests */
    };
    for (const Case &k : {Case{"a string", string, 0}, Case{"a view", view, 0}, Case{"no object", nullptr, 2}}) {
        errors.clear();
        EXPECT_EQ(CENameElement_SetData(k.object, "n"), kVgFailure) << k.what;
        EXPECT_EQ(CENameElement_SetData(k.object, nullptr), kVgFailure) << k.what;
        EXPECT_EQ(SetUrl(k.object, "u", "d", 0), kVgFailure) << k.what;
        EXPECT_EQ(CEUrlElement_SetData(k.object, nullptr), kVgFailure) << k.what;
        char *name = const_cast<char *>("untouched");
        EXPECT_EQ(CENameElement_GetData(k.object, &name), kVgSuccess) << k.what;
        EXPECT_EQ(name, nullptr) << k.what;
        TCEUrlElementData *url = reinterpret_cast<TCEUrlElementData *>(&name);
        EXPECT_EQ(CEUrlElement_GetData(k.object, &url), kVgSuccess) << k.what;
        EXPECT_EQ(url, nullptr) << k.what;
        EXPECT_EQ(errors.size(), 6 * k.posts) << k.what;
        for (const Post &p : errors) EXPECT_EQ(p.code, kVgErrorInvalidObject) << k.what << ": " << p.text;
    }
}

TEST_F(ElementDataTest, NullResultPointersAreRefusedAndEmptyingTwiceIsHarmless) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(CENameElement_SetData(set, "n"), kVgSuccess);
    ASSERT_EQ(SetUrl(set, "u", nullptr, 0), kVgSuccess);
    EXPECT_EQ(CENameElement_GetData(set, nullptr), kVgFailure);
    EXPECT_EQ(CEUrlElement_GetData(set, nullptr), kVgFailure);
    EXPECT_EQ(CENameElement_EmptyData(nullptr), kVgFailure);
    EXPECT_EQ(CEUrlElement_EmptyData(nullptr), kVgFailure);

    char *name = nullptr;
    TCEUrlElementData *url = nullptr;
    ASSERT_EQ(CENameElement_GetData(set, &name), kVgSuccess);
    ASSERT_EQ(CEUrlElement_GetData(set, &url), kVgSuccess);
    ASSERT_TRUE(name && url);
    EXPECT_EQ(url->description, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(CENameElement_EmptyData(&name), kVgSuccess);
        EXPECT_EQ(CEUrlElement_EmptyData(&url), kVgSuccess);
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(url, nullptr);
    }
}

/* A name element may hold an object of any class (a file can give it
 * one); only a C string makes a name. */
TEST_F(ElementDataTest, ANameHeldAsSomethingOtherThanACStringCannotBeRead) {
    TVgObject set = Own(VgSet_New());
    TVgObject group = Own(VgDisplayGroup_New());
    ASSERT_EQ(VgSet_Add(set, NameType(), &group), kVgSuccess);
    char *name = const_cast<char *>("untouched");
    char *const before = name;
    EXPECT_EQ(CENameElement_GetData(set, &name), kVgFailure);
    EXPECT_EQ(name, before) << "the caller's pointer is left alone";
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{kVgErrorInvalidObject});
}

}  // namespace
