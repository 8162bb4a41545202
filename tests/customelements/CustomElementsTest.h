/*
 * The fixture of the custom elements tests. The program runs in a scenario
 * folder beside copies of the core library and of the plug-in, which the
 * core loads at its start and the program links for the data functions.
 * Each test starts the library, records every error and warning posted with
 * its text, and owns the objects it makes.
 */
#ifndef CE_TEST_CUSTOM_ELEMENTS_TEST_H
#define CE_TEST_CUSTOM_ELEMENTS_TEST_H

#include "VG3D.h"
#include "VgCustomElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Post {
    int32_t code;
    std::string text;
};

/* A URL element's data as the getter gives it; an empty url for none. */
struct Url {
    std::string url, description;
    bool hasDescription;
    uint32_t options;
    bool operator==(const Url &) const = default;
};

inline void PrintTo(const Url &u, std::ostream *out) {
    *out << "{\"" << u.url << "\", " << (u.hasDescription ? "\"" + u.description + "\"" : "none") << ", " << u.options
         << "}";
}

class CustomElementsTest : public ::testing::Test {
protected:
    static inline std::vector<Post> errors, warnings;
    static void OnError(int32_t code, const char *text) { errors.push_back({code, text ? text : ""}); }
    static void OnWarning(int32_t code, const char *text) { warnings.push_back({code, text ? text : ""}); }

    void SetUp() override {
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        ZiDevelopmentError_Register(OnError);
        ZiDevelopmentWarning_Register(OnWarning);
        errors.clear();
        warnings.clear();
    }
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
        owned.clear();
        ZiDevelopmentError_Register(nullptr);
        ZiDevelopmentWarning_Register(nullptr);
        while (VgIsInitialized()) VgExit();
    }

    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }

    /* The element type the core library gave a class of the plug-in. */
    static TVgElementType TypeOf(const char *className) {
        TVgObjectType type = 0;
        EXPECT_EQ(VgObjectHierarchy_GetTypeFromString(className, &type), kVgSuccess) << className;
        return (TVgElementType)type;
    }
    static TVgElementType NameType() { return TypeOf("Tavrin:NameElement"); }
    static TVgElementType UrlType() { return TypeOf("Tavrin:URLElement"); }

    /* The name an object carries, "(none)" without one, "(failed)" when the
     * getter fails. */
    static std::string NameOf(TVgObject object) {
        char *name = nullptr;
        if (CENameElement_GetData(object, &name) != kVgSuccess) return "(failed)";
        std::string out = name ? name : "(none)";
        EXPECT_EQ(CENameElement_EmptyData(&name), kVgSuccess);
        return out;
    }

    /* The URL an object carries; an empty url without one. */
    static Url UrlOf(TVgObject object) {
        TCEUrlElementData *data = nullptr;
        EXPECT_EQ(CEUrlElement_GetData(object, &data), kVgSuccess);
        Url out = {"", "", false, 0};
        if (data != nullptr) {
            out = {data->url, data->description ? data->description : "", data->description != nullptr, data->options};
        }
        EXPECT_EQ(CEUrlElement_EmptyData(&data), kVgSuccess);
        EXPECT_EQ(data, nullptr);
        return out;
    }
    static TVgStatus SetUrl(TVgObject object, const char *url, const char *description, uint32_t options) {
        TCEUrlElementData data = {const_cast<char *>(url), const_cast<char *>(description), options};
        return CEUrlElement_SetData(object, &data);
    }

    /* The codes posted since the last call, errors then warnings. */
    static std::vector<int32_t> TakeErrors() {
        std::vector<int32_t> codes;
        for (const Post &p : errors) codes.push_back(p.code);
        errors.clear();
        return codes;
    }

    std::vector<TVgObject> owned;
};

#endif
